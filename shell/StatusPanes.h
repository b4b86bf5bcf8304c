#pragma once
#include "shell/MarqueeTrack.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class QTimer;

// The main window's status bar panes whose text changes while the window stands idle. They paint
// themselves: a change repaints the pane alone and never asks the status bar to lay out its panes again,
// as a label's new text does.

// A pane of one line of text and a fixed width (the clock, the greeting).
class TStatusPane : public QWidget
{
    Q_OBJECT
public:
    TStatusPane(int width, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// The scrolling text at the right end of the bar. The text is drawn once into a picture; a step moves it
// and repaints only where the text was and is, with no text layout. It moves in glides (see MarqueeRhythm).
class TMarqueePane : public QWidget
{
    Q_OBJECT
public:
    // A glide: ten steps of four pixels 100 ms apart, a second of even movement over 40 pixels. Then the
    // text holds still for six seconds. Fewer than two steps a second on average, where an endless crawl
    // took ten: each step wakes the program and sends the pane to the display, and that, not the
    // painting, is what an idle window spends.
    static constexpr int kStepMs = 100;
    static constexpr int kStepPixels = 4;
    static constexpr int kGlideSteps = 10;
    static constexpr int kHoldMs = 6000;

    explicit TMarqueePane(QWidget *parent = nullptr);
    void setMarqueeText(const QString &text);
    QString marqueeText() const { return m_text; }
    // One step of the scroll (the timer's tick; tests call it). Sets the timer to the wait before the next.
    void step();
    const MarqueeTrack &track() const { return m_track; }
    const MarqueeRhythm &rhythm() const { return m_rhythm; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Fits the track to the text's width and the pane's.
    void fitTrack();
    // Draws the text into m_picture for the current font, colours and screen, and fits the track to it.
    void drawPicture();
    // Where the text shows now.
    QRegion textArea() const;
    void runWhileShown();
    void waitBeforeNextStep(int ms);

    QString m_text;
    QPixmap m_picture;
    MarqueeTrack m_track;
    MarqueeRhythm m_rhythm{kGlideSteps, kStepMs, kHoldMs};
    QTimer *m_timer;
};
