/*
 * Builds the fixed-size "系统信息" dialog with a read-only red text box and reuses one open instance
 * through obtain, which clears it for each new batch; callers add lines, then showIfText shows it
 * only when something was added.
 */
#include "shell/MessageWindow.h"

#include "platform/widgets/TitleBar.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFrmMessage::TFrmMessage(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmMessage"));
    setWindowTitle(QStringLiteral("系统信息"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    TitleBar::setButtons(this, TitleBar::Close); // the system menu only
    setFixedSize(550, 341);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Memo1"));
    m_text->setReadOnly(true);
    m_text->setFont(QFont(QStringLiteral("宋体"), 9));
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Text, Qt::red);
    m_text->setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
}

TFrmMessage *TFrmMessage::obtain(QWidget *owner)
{
    // Only a missing window is created; an open one keeps its first owner even when `owner`
    // differs.
    if (!FrmMessage)
        FrmMessage = new TFrmMessage(owner);
    FrmMessage->m_text->clear();
    return FrmMessage;
}

void TFrmMessage::addLine(const QString &line) { m_text->appendPlainText(line); }

bool TFrmMessage::hasText() const { return !m_text->toPlainText().isEmpty(); }

void TFrmMessage::showIfText()
{
    if (hasText()) {
        show();
        bringToFront();
    }
}

void TFrmMessage::bringToFront()
{
    // A hidden window stays hidden, so raising never shows one.
    if (!isVisible())
        return;
    raise();
    activateWindow();
}
