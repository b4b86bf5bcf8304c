/*
 * Hooks SQLite's progress handler on the connection for as long as the guard lives. Every
 * `kStepsPerLook` VM steps, the callback compares the elapsed time with the delay; after the delay
 * it opens the wait box once, and on later looks it keeps the box painted through the pump. The
 * destructor removes the handler and closes the box.
 */
#include "delivery/SaleReportWait.h"

#include "shell/WaitWindow.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace {
// Virtual machine steps between two looks at the clock: a few hundred microseconds of work.
constexpr int kStepsPerLook = 20000;
} // namespace

SlowQueryWait::SlowQueryWait(QWidget *owner, const QSqlDatabase &db, int delayMs) : m_owner(owner), m_delayMs(delayMs)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.data());
    m_since.start();
    // On a non-SQLite connection `m_handle` stays null, no handler is set and the box never shows.
    if (m_handle)
        sqlite3_progress_handler(m_handle, kStepsPerLook, &SlowQueryWait::progress, this);
}

SlowQueryWait::~SlowQueryWait()
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    if (m_box)
        m_box->close();
}

int SlowQueryWait::progress(void *self)
{
    static_cast<SlowQueryWait *>(self)->tick();
    return 0; // never interrupts the statement
}

void SlowQueryWait::tick()
{
    if (m_since.elapsed() < m_delayMs)
        return;
    if (!m_shown) {
        m_shown = true;
        m_box = TFrmWaitShow::showWait(m_owner, kText);
        // The look that opens the box does not pump; painting starts on the next look.
        return;
    }
    m_pump.tick();
}
