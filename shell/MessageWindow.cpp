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

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(QFont(QStringLiteral("宋体"), 9));
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Text, Qt::red);
    Memo1->setPalette(pal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

TFrmMessage *TFrmMessage::obtain(QWidget *owner)
{
    if (!FrmMessage)
        FrmMessage = new TFrmMessage(owner);
    FrmMessage->Memo1->clear();
    return FrmMessage;
}

void TFrmMessage::addLine(const QString &line) { Memo1->appendPlainText(line); }

bool TFrmMessage::hasText() const { return !Memo1->toPlainText().isEmpty(); }

void TFrmMessage::showIfText()
{
    if (hasText()) {
        show();
        bringToFront();
    }
}

void TFrmMessage::bringToFront()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
}
