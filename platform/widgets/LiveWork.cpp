/*
 * Keeps windows painted around long work while processing only events that are not user input, so
 * clicks and keys wait until the work is done.
 */
#include "platform/widgets/LiveWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <atomic>

namespace LiveWork {

namespace {
constexpr int kPaintIntervalMs = 40;
constexpr int kExposeWaitMs = 500;

void letPaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
} // namespace

void showPainted(QWidget *window)
{
    if (!window)
        return;
    window->show();
    QElapsedTimer waited;
    waited.start();
    letPaint();
    // The wait ends once the window is exposed, hidden or without a native window, or after 500
    // ms. Each pass waits up to 10 ms for events.
    while (window->isVisible() && window->windowHandle() && !window->windowHandle()->isExposed()
           && waited.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    // repaint() paints at once instead of queuing an update, so the window shows its content
    // before the caller's work holds the thread.
    window->repaint();
    letPaint();
}

bool runOffUiThread(const std::function<bool()> &work)
{
    std::atomic<bool> result{false};
    QEventLoop loop;
    // The lambda takes locals by reference; wait() below keeps them alive until the thread has
    // ended, and the atomic carries the result across threads.
    QThread *worker = QThread::create([&] { result = work(); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    // The loop ends through the queued quit even when the work is over before it starts.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    return result;
}

PaintPump::PaintPump() { m_since.start(); }

void PaintPump::tick()
{
    // This allows at most one paint pass per 40 ms. The first tick paints only if 40 ms have
    // passed since construction.
    if (m_since.elapsed() < kPaintIntervalMs)
        return;
    letPaint();
    m_since.restart();
}

} // namespace LiveWork
