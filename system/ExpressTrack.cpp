/*
 * Builds a read-only tracking window for one delivery note. The constructor lays out a toolbar,
 * five frameless read-only fields, a copy button and a text browser, and loads the tracking page
 * from the program folder. setNote fills the fields and must run before the window is shown, which
 * is how showForNote uses it. The refresh action re-reads the page in the browser, and the copy
 * button puts the waybill box's text on the clipboard.
 */
#include "system/ExpressTrack.h"

#include "platform/os/AppPaths.h"
#include "platform/widgets/MessageService.h"
#include "shell/DisplayFormats.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TFrmExpressTrack::TFrmExpressTrack(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmExpressTrack"));
    setWindowTitle(kCaption);
    setFont(QFont(QStringLiteral("宋体"), 9));
    resize(700, 520);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *refresh = bar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("刷新物流"));
    refresh->setObjectName(QStringLiteral("RzToolButton9"));
    // Carriers' sites and the SMS hand-off are not wired to a note yet: shown, but plainly unavailable.
    QAction *site = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("访问网站"));
    site->setObjectName(QStringLiteral("RzToolButton1"));
    site->setEnabled(false);
    site->setToolTip(QStringLiteral("暂未提供"));
    QAction *sms = bar->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("发送短信"));
    sms->setObjectName(QStringLiteral("RzToolButton2"));
    sms->setEnabled(false);
    sms->setToolTip(QStringLiteral("暂未提供"));
    bar->addSeparator();
    QAction *back = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("返回(Esc)"));
    back->setObjectName(QStringLiteral("RzToolButton4"));
    connect(refresh, &QAction::triggered, this, &TFrmExpressTrack::RzToolButton9Click);
    // Esc is also handled by QDialog itself as reject, so the button and the key end the dialog
    // the same way.
    connect(back, &QAction::triggered, this, &QDialog::reject);

    // Every field is read-only and frameless, and is painted in the button colour, so it reads
    // like a label while its text can still be selected.
    auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFrame(false);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
        return e;
    };
    m_noteCodeBox = field("Edit3");
    m_customerBox = field("Edit2");
    m_carrierBox = field("Edit4");
    m_waybillBox = field("Edit1");
    m_dateBox = field("Edit5");
    auto *copy = new QToolButton(this);
    copy->setObjectName(QStringLiteral("SpeedButton1"));
    copy->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    copy->setToolTip(QStringLiteral("复制"));
    connect(copy, &QToolButton::clicked, this, &TFrmExpressTrack::SpeedButton1Click);

    // The customer box spans columns 3 and 4 so that its right edge lines up with the waybill box
    // plus the copy button in the row below.
    auto *panel = new QGridLayout;
    panel->addWidget(new QLabel(QStringLiteral("送货单号：")), 0, 0);
    panel->addWidget(m_noteCodeBox, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("客户名称：")), 0, 2);
    panel->addWidget(m_customerBox, 0, 3, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("快递物流：")), 1, 0);
    panel->addWidget(m_carrierBox, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("货运单号：")), 1, 2);
    panel->addWidget(m_waybillBox, 1, 3);
    panel->addWidget(copy, 1, 4);
    panel->addWidget(new QLabel(QStringLiteral("送货日期：")), 2, 0);
    panel->addWidget(m_dateBox, 2, 1);
    panel->setColumnStretch(1, 1);
    panel->setColumnStretch(3, 1);

    m_trackingPage = new QTextBrowser(this);
    m_trackingPage->setObjectName(QStringLiteral("WebBrowser1"));
    // Links on the tracking page open outside this window rather than inside the QTextBrowser.
    m_trackingPage->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(panel);
    layout->addWidget(m_trackingPage, 1);

    const QString page = AppPaths::programFile(kPageFile);
    // When the page file is missing, the browser shows the full path it looked for, so the clerk
    // can tell which file is absent.
    if (QFileInfo::exists(page))
        m_trackingPage->setSource(QUrl::fromLocalFile(page));
    else
        m_trackingPage->setPlainText(QStringLiteral("找不到物流查询页面：") + page);
}

void TFrmExpressTrack::setNote(const Note &note)
{
    m_noteCodeBox->setText(note.code);
    m_customerBox->setText(note.clientName);
    m_carrierBox->setText(note.carrier);
    m_waybillBox->setText(note.waybill);
    // The date goes through DisplayFormats::date so it matches how dates look elsewhere.
    m_dateBox->setText(DisplayFormats::date(note.date));
}

int TFrmExpressTrack::showForNote(QWidget *owner, const Note &note)
{
    // The window lives on the stack and is destroyed when showForNote returns. The owner is only
    // its parent while it is open.
    TFrmExpressTrack w(owner);
    w.setNote(note);
    return MessageService::modal(&w);
}

void TFrmExpressTrack::RzToolButton9Click() { m_trackingPage->reload(); }

// Copies what setNote last put in the waybill box, or an empty string if setNote was never called.
void TFrmExpressTrack::SpeedButton1Click() { QApplication::clipboard()->setText(m_waybillBox->text()); }
