#pragma once
#include <QList>

// Where a circular scrolling text stands. The text and the gap after it form a strip that moves left a few
// pixels at a step; as it leaves the pane on the left it comes in again from the right. The strip is
// never shorter than the pane, so a short text crosses the whole pane before it shows again.
class MarqueeTrack
{
public:
    // The text's width and the gap after it, and the width of the pane it runs in (pixels). Keeps the
    // position as far as the new strip allows.
    void setWidths(int textWidth, int gap, int paneWidth);
    // The strip's length: the text and its gap, at least the pane's width.
    int period() const { return m_period; }
    // How far the strip has moved left from its start (0 <= offset < period).
    int offset() const { return m_offset; }
    int textWidth() const { return m_textWidth; }
    void advance(int pixels);
    void restart() { m_offset = 0; }
    // The left edges of the copies of the text that show in a pane of the width given last, left to right.
    QList<int> textLefts() const;

private:
    int m_textWidth = 0;
    int m_paneWidth = 0;
    int m_period = 1;
    int m_offset = 0;
};

// When the strip moves. Each step of the scroll costs the program a wake-up and a trip to the display
// whatever it paints, so the strip does not creep on without end: it glides a few steps at an even pace,
// then holds still for a while, where the text is read. The eye still sees a moving text, and an idle
// window wakes a few times a second instead of ten or more.
class MarqueeRhythm
{
public:
    // `glideSteps` steps `stepMs` apart, then a hold of `holdMs` before the next glide.
    MarqueeRhythm(int glideSteps, int stepMs, int holdMs);
    // The wait after the step just taken, before the next one (ms).
    int waitAfterStep();
    // The wait before the first step of a text just shown: it holds first, so it is read where it starts.
    int restart();
    // How many steps of the current glide have been taken (0 while holding before it).
    int stepsTaken() const { return m_stepsTaken; }

private:
    int m_glideSteps;
    int m_stepMs;
    int m_holdMs;
    int m_stepsTaken = 0;
};
