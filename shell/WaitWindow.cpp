/*
 * Builds a small, fixed-size, always-on-top box with a centred message and an icon at its left.
 * showWait creates it, records it in FrmWaitShow and shows it painted before returning.
 */
#include "shell/WaitWindow.h"

#include "platform/widgets/LiveWork.h"
#include "platform/widgets/TitleBar.h"

#include <QLabel>
#include <QStyle>

TFrmWaitShow::TFrmWaitShow(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmWaitShow"));
    setWindowTitle(QStringLiteral("请稍后"));
    // Closing frees the box, and that clears the guarded FrmWaitShow pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint);
    TitleBar::setButtons(this, TitleBar::Close); // the system menu only
    setFixedSize(222, 41);

    m_message = new QLabel(kDefaultText, this);
    m_message->setObjectName(QStringLiteral("Panel1"));
    m_message->setGeometry(0, 0, 222, 41);
    m_message->setAlignment(Qt::AlignCenter);

    // Created after the message label, which covers the whole box, so the 32×32 icon is drawn on
    // top of its left part.
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(9, 4, 32, 32);
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
}

TFrmWaitShow *TFrmWaitShow::showWait(QWidget *owner, const QString &text)
{
    auto *box = new TFrmWaitShow(owner);
    // Stored before showing, so FrmWaitShow already points to the box while it paints.
    FrmWaitShow = box;
    if (!text.isEmpty())
        box->m_message->setText(text);
    LiveWork::showPainted(box);
    return box;
}
