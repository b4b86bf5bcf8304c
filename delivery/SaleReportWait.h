#pragma once
#include "platform/widgets/LiveWork.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSqlDatabase>

class QWidget;
class TFrmWaitShow;
struct sqlite3;

// The wait box of a statement that runs long: while the guard lives, a statement on `db` that is still
// running after `delayMs` shows "请稍后" over `owner` and keeps it drawn until the statement ends. Short
// statements show nothing. The box closes with the guard.
class SlowQueryWait
{
public:
    SlowQueryWait(QWidget *owner, const QSqlDatabase &db, int delayMs = 500);
    ~SlowQueryWait();
    SlowQueryWait(const SlowQueryWait &) = delete;
    SlowQueryWait &operator=(const SlowQueryWait &) = delete;

    bool shown() const { return m_shown; }

    static inline const QString kText = QStringLiteral(" 正在统计，请稍后...");

private:
    static int progress(void *self);
    void tick();

    QWidget *m_owner;
    sqlite3 *m_handle = nullptr;
    int m_delayMs;
    QElapsedTimer m_since;
    QPointer<TFrmWaitShow> m_box;
    LiveWork::PaintPump m_pump;
    bool m_shown = false;
};
