/*
 * Tracks a circular scrolling text as an offset into a strip of text plus gap, at least one pane
 * wide, and paces its steps as short even glides separated by a longer hold.
 */
#include "shell/MarqueeTrack.h"

#include <algorithm>

void MarqueeTrack::setWidths(int textWidth, int gap, int paneWidth)
{
    m_textWidth = std::max(0, textWidth);
    m_paneWidth = std::max(0, paneWidth);
    // The floor of 1 keeps the modulo from dividing by zero; text 80, gap 20 and pane 300 give a
    // strip of 300.
    m_period = std::max({1, m_textWidth + std::max(0, gap), m_paneWidth});
    m_offset %= m_period;
}

void MarqueeTrack::advance(int pixels) { m_offset = (m_offset + std::max(0, pixels)) % m_period; }

QList<int> MarqueeTrack::textLefts() const
{
    QList<int> lefts;
    // The copy that started at the pane's left edge, then every copy after it that still starts inside.
    for (int left = -m_offset; left < m_paneWidth; left += m_period)
        if (left + m_textWidth > 0)
            lefts << left;
    return lefts;
}

MarqueeRhythm::MarqueeRhythm(int glideSteps, int stepMs, int holdMs)
    : m_glideSteps(std::max(1, glideSteps))
    , m_stepMs(std::max(1, stepMs))
    , m_holdMs(std::max(0, holdMs))
{}

int MarqueeRhythm::waitAfterStep()
{
    if (++m_stepsTaken < m_glideSteps)
        return m_stepMs;
    m_stepsTaken = 0;
    return std::max(m_stepMs, m_holdMs);
}

int MarqueeRhythm::restart()
{
    m_stepsTaken = 0;
    return std::max(m_stepMs, m_holdMs);
}
