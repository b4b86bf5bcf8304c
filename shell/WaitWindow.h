#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;

// "请稍后": a small box asking the user to wait while a long file operation runs (compaction, backup,
// restore, the backup on exit). Shown without waiting; it frees itself when closed, and goes with its owner
// when the owner is destroyed first.
class TFrmWaitShow : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmWaitShow(QWidget *owner = nullptr);

    static inline const QString kDefaultText = QStringLiteral(" 压缩处理中，请稍后...");

    // Creates the box (owner: `owner`), sets its text when `text` is not empty, shows it and lets it paint.
    // The box is also reachable through FrmWaitShow until it closes.
    static TFrmWaitShow *showWait(QWidget *owner, const QString &text = QString());

private:
    QLabel *m_message = nullptr;
    QLabel *m_picture = nullptr;
};

// The open wait box, or null; cleared when the box closes or is destroyed with its owner.
inline QPointer<TFrmWaitShow> FrmWaitShow;

// Shows a wait box for the life of the guard and closes it on every way out of the scope. The box is
// painted before the work starts; it stays drawn while the work runs only when the work goes through
// LiveWork::runOffUiThread (file work with its own connection) or lets paints through between its steps
// (LiveWork::PaintPump).
class WaitBox
{
public:
    explicit WaitBox(QWidget *owner, const QString &text = QString()) : m_box(TFrmWaitShow::showWait(owner, text)) {}
    ~WaitBox() { close(); }
    WaitBox(const WaitBox &) = delete;
    WaitBox &operator=(const WaitBox &) = delete;
    void close()
    {
        if (m_box)
            m_box->close();
    }
    TFrmWaitShow *box() const { return m_box; }

private:
    QPointer<TFrmWaitShow> m_box;
};
