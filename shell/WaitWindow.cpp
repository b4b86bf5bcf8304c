#include "shell/WaitWindow.h"

#include "platform/widgets/LiveWork.h"
#include "platform/widgets/TitleBar.h"

#include <QLabel>
#include <QStyle>

TFrmWaitShow::TFrmWaitShow(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmWaitShow"));
    setWindowTitle(QStringLiteral("请稍后"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint);
    TitleBar::setButtons(this, TitleBar::Close); // the system menu only
    setFixedSize(222, 41);

    Panel1 = new QLabel(kDefaultText, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 222, 41);
    Panel1->setAlignment(Qt::AlignCenter);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(9, 4, 32, 32);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
}

TFrmWaitShow *TFrmWaitShow::showWait(QWidget *owner, const QString &text)
{
    auto *box = new TFrmWaitShow(owner);
    FrmWaitShow = box;
    if (!text.isEmpty())
        box->Panel1->setText(text);
    LiveWork::showPainted(box);
    return box;
}
