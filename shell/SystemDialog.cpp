#include "shell/SystemDialog.h"

#include "shell/OperationLog.h"

TSystemDialog::TSystemDialog(QWidget *owner, const QString &actionCaption)
    : QDialog(owner)
    , m_actionCaption(actionCaption)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
}

void TSystemDialog::done(int result)
{
    if (!m_logged) {
        m_logged = true;
        OperationLog::write(OperationLog::kExit, m_actionCaption);
    }
    QDialog::done(result);
}
