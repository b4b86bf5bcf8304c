#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <functional>

// What the window system shows of a window while work runs: the pixels painted and flushed into it, not a
// fresh rendering. A window that was shown but never painted gives an empty (or undefined) frame.
namespace WindowGrab {

inline QImage shown(QWidget *window)
{
    if (!window || !window->isVisible() || !window->screen())
        return {};
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// True when `area` (in window coordinates) of the shown frame holds what the widget draws there now: the
// pixels that differ from the area's first pixel in a fresh rendering (the ink of text and pictures) are
// at least 20, and at least 90 % of them are in the shown frame too.
inline bool showsDrawn(QWidget *window, const QRect &area)
{
    const QImage frame = shown(window);
    const QImage fresh = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (frame.isNull() || frame.size() != fresh.size())
        return false;
    const QRect r = area.intersected(fresh.rect());
    if (r.isEmpty())
        return false;
    const QRgb background = fresh.pixel(r.topLeft());
    int ink = 0, matching = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (fresh.pixel(x, y) == background)
                continue;
            ++ink;
            if (frame.pixel(x, y) == fresh.pixel(x, y))
                ++matching;
        }
    }
    return ink >= 20 && matching * 10 >= ink * 9;
}

// Looks at a window while work that the test holds up runs: every 50 ms `look` is called (a look before
// the first paint may find the frame still empty) until it returns true or two seconds have passed; then
// `release` lets the work go on. Only an event loop running during the work gives it the chance.
class LookWhileHeld
{
public:
    LookWhileHeld(std::function<bool()> look, std::function<void()> release)
        : m_look(std::move(look))
        , m_release(std::move(release))
    {
        m_since.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_look() || m_since.elapsed() > 2000)
                done();
        });
        m_timer.start(50);
    }
    ~LookWhileHeld() { done(); }

private:
    void done()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        m_release();
    }
    std::function<bool()> m_look;
    std::function<void()> m_release;
    QElapsedTimer m_since;
    QTimer m_timer;
};

} // namespace WindowGrab
