#pragma once
#include <QElapsedTimer>
#include <functional>

class QWidget;

// Keeping a progress or wait window drawn while long work runs. A window shown just before the work and
// never given back to the event loop is an empty frame: it must be exposed, painted and repainted.
namespace LiveWork {

// Shows `window` and lets it be exposed and painted before the work starts (waiting at most a moment for
// the window system).
void showPainted(QWidget *window);

// Runs `work` on a worker thread and keeps the user interface drawn (paints, timers) until it returns;
// the user's input waits until then. The work must touch no widget and none of the connections of the
// user-interface thread: it opens its own. Returns the work's result.
bool runOffUiThread(const std::function<bool()> &work);

// For work that must stay on the user-interface thread and goes step by step: tick() between steps lets
// pending paints through (user input still waits), at most every few hundredths of a second.
class PaintPump
{
public:
    PaintPump();
    void tick();

private:
    QElapsedTimer m_since;
};

} // namespace LiveWork
