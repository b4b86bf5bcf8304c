#include "shell/SystemDialog.h"

#include "platform/widgets/TitleBar.h"
#include "shell/OperationLog.h"

#include <QShowEvent>

TSystemDialog::TSystemDialog(QWidget *owner, const QString &actionCaption)
    : QDialog(owner)
    , m_actionCaption(actionCaption)
{
    // A dialog's title bar has the close button only: without saying so exactly, the window system may add
    // minimise and maximise buttons of its own.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    TitleBar::setButtons(this, TitleBar::Close);
    setFont(QFont(QStringLiteral("宋体"), 9));
}

void TSystemDialog::showEvent(QShowEvent *event)
{
    // A fixed border: the size the contents asked for, kept (a window that cannot change its size also
    // gets no maximise button from the window system).
    if (!event->spontaneous() && minimumSize() != maximumSize())
        setFixedSize(size());
    QDialog::showEvent(event);
}

void TSystemDialog::done(int result)
{
    if (!m_logged) {
        m_logged = true;
        OperationLog::write(OperationLog::kExit, m_actionCaption);
    }
    QDialog::done(result);
}
