#include "shell/MainWindow.h"

#include "platform/db/Database.h"
#include "platform/os/AppPaths.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/LiveWork.h"
#include "platform/widgets/MessageService.h"
#include "shell/AboutBox.h"
#include "shell/Compaction.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindowShell.h"
#include "shell/UserActions.h"
#include "shell/OperationLog.h"
#include "shell/ReportDbProvisioning.h"
#include "shell/ReportServices.h"
#include "shell/RightsTree.h"
#include "shell/SettingsEncoding.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {
TFMain *g_fmain = nullptr;

struct ActionDef
{
    const char *name;
    const char *caption;
};

// Every action of the main window with its caption; menus and tool bar are laid out elsewhere.
const ActionDef kActions[] = {
    {"Act_CoInfo", "公司信息"},         {"Act_SysSet", "系统参数设置"},   {"Act_PrintStyle", "打印样式设计"},
    {"Act_SysLog", "系统日志查询"},     {"Act_ChangePWD", "更改密码"},     {"Act_User", "用户管理"},
    {"Act_UserRight", "用户授权"},      {"Act_DataBackup", "数据备份"},    {"Act_DataRecovery", "数据恢复"},
    {"Act_SysInit", "系统初始化"},      {"Act_Compression", "压缩整理数据库"}, {"Act_LogOut", "重新登录"},
    {"Act_Exit", "退出系统"},           {"Act_Class", "产品类别"},         {"Act_Product", "产品资料"},
    {"Act_Client", "客户资料"},         {"Act_Options", "其他资料"},       {"Act_BaseSMS", "短信常用短语"},
    {"Act_Sales", "送货开单"},          {"Act_BatchBack", "批量签回"},     {"Act_SalesParam", "送货单参数设置"},
    {"Act_SMSSend", "短信发送"},        {"Act_SMSInfo", "短信功能设置"},   {"Act_SMSSendQuery", "短信发送查询"},
    {"Act_SaleReport", "送货报表"},     {"Action13", "常用导航"},          {"Act_Word", "&Office Word"},
    {"Act_Excel", "O&ffice Excel"},     {"Act_Calc", "计算器"},            {"Act_Note", "记事本"},
    {"Act_Calendar", "万年历"},         {"Act_Screencap", "快速截图"},     {"Act_Lock", "系统锁屏"},
    {"Act_Mobile", "手机话费充值"},     {"Act_Show", "屏幕分辨率设置"},    {"Act_ZipCode", "邮政编码查询"},
    {"Act_CardNO", "身份证号查询"},     {"Act_Desktop", "创建桌面快捷方式"}, {"Action16", "使用帮助"},
    {"Action17", "在线升级"},           {"Action20", "关于本软件"},        {"Action19", "与开发者QQ交谈"},
};
} // namespace

TBackgroundPicture::TBackgroundPicture(QWidget *parent)
    : QWidget(parent)
{
}

void TBackgroundPicture::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TBackgroundPicture::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

QRect TBackgroundPicture::targetRect(const QSize &size) const
{
    if (m_picture.isNull() || size.isEmpty())
        return QRect();
    if (m_stretch)
        return QRect(QPoint(0, 0), size);
    QSize s = m_picture.size();
    if (s.width() > size.width() || s.height() > size.height())
        s.scale(size, Qt::KeepAspectRatio);
    return QRect(QPoint((size.width() - s.width()) / 2, (size.height() - s.height()) / 2), s);
}

void TBackgroundPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(targetRect(size()), m_picture);
}

TFMain::TFMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    g_fmain = this;
    setFont(QFont(QStringLiteral("宋体"), 9));

    Image1 = new TBackgroundPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    setCentralWidget(Image1);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);

    createActions();

    writeLogHook = [](const QString &act, const QString &text) { OperationLog::write(act, text); };
    // The log's trimming limits come from this window's settings cache.
    OperationLog::setSettingLookup([this](int row) { return m_sysParams.value(row); });
    RMReport1 = new ReportEngine(this);
    RMReport1->setObjectName(QStringLiteral("RMReport1"));
    RMReport1->setSaveToExcelButton(true);
    RMReportAll = new ReportEngine(this);
    RMReportAll->setObjectName(QStringLiteral("RMReportAll"));
    ReportServices::install();
    runLoginHook = [](TFMain *main) {
        TFrmLogin login(main);
        MessageService::modal(&login);
        return login.loginSucceeded();
    };
    FormCreate();
    m_shell = new TMainWindowShell(this);
    // The user, rights, password and screen-lock windows wire their actions themselves.
    UserActions::wire(this, Image1);
    for (const char *name : {"Act_User", "Act_UserRight", "Act_ChangePWD", "Act_Lock"})
        m_shell->markWired(QLatin1String(name));
}

TFMain::~TFMain()
{
    if (g_fmain == this) {
        g_fmain = nullptr;
        OperationLog::setSettingLookup({});
    }
}

TFMain *TFMain::instance() { return g_fmain; }

void TFMain::createActions()
{
    for (const ActionDef &def : kActions) {
        auto *a = new QAction(QString::fromUtf8(def.caption), this);
        a->setObjectName(QString::fromLatin1(def.name));
        addAction(a);
    }
    action(QStringLiteral("Action13"))->setCheckable(true);
    action(QStringLiteral("Action13"))->setChecked(true);
    connect(action(QStringLiteral("Action20")), &QAction::triggered, this, &TFMain::showAboutBox);
}

void TFMain::showAboutBox()
{
    TFrmAbout about(this);
    MessageService::modal(&about);
}

QAction *TFMain::action(const QString &name) const { return findChild<QAction *>(name, Qt::FindDirectChildrenOnly); }

void TFMain::FormCreate()
{
    LoginContext &ctx = context();
    ctx.SkipCloseConfirm = true;
    setReportVariable(QStringLiteral("公司名称"), ctx.CurCompanyName);
    setWindowTitle(ctx.CurCompanyName + QLatin1Char(' ') + kCaption);
    ctx.AppParmFile = AppPaths::programFile(QStringLiteral("AppParm.ini"));
}

void TFMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFMain::FormShow()
{
    const bool ok = runLoginHook ? runLoginHook(this) : false;
    if (!ok) {
        // Cancelled: the window must never become visible, and the program ends without the exit
        // question, backup or log entry.
        setWindowOpacity(0.0);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    m_shell->afterLogin();
    if (SysParam(1124) == QLatin1String("Y") && startClockSyncHook)
        startClockSyncHook();
    QString error;
    if (ReportDbProvisioning::ensure(&error) == ReportDbProvisioning::Outcome::Failed)
        MessageService::error(this, error);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    if (!m_shell->FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_shell->FormClose();
    event->accept();
}

bool TFMain::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && m_loginDone)
        m_shell->FormActivate();
    return handled;
}

void TFMain::registerWindow(const QString &actionName, std::function<QWidget *(QWidget *owner)> factory)
{
    m_shell->registerWindow(actionName, std::move(factory));
}

void TFMain::ApplyRights()
{
    const QHash<QString, bool> visible = Rights::actionVisibility(context());
    for (auto it = visible.cbegin(); it != visible.cend(); ++it) {
        if (QAction *a = action(it.key()))
            a->setVisible(it.value());
    }
    if (tidyMenusHook)
        tidyMenusHook();
}

void TFMain::WriteLog(const QString &action, const QString &text)
{
    if (writeLogHook)
        writeLogHook(action, text);
}

void TFMain::setReportVariable(const QString &name, const QString &value)
{
    ReportVariables::global().set(name, value);
}

QString TFMain::reportVariable(const QString &name) const { return ReportVariables::global().value(name).toString(); }

void TFMain::ApplyLabelStyle(QLabel *label) const
{
    if (!label)
        return;
    const auto style = SettingsEncoding::labelStyle(SysParam(1126));
    QFont f = label->font();
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    label->setFont(f);
    QPalette pal = label->palette();
    const auto c = SettingsEncoding::colour(SysParam(1127));
    pal.setColor(QPalette::WindowText, c ? *c : QApplication::palette(label).color(QPalette::WindowText));
    label->setPalette(pal);
}

bool TFMain::CompactDatabase(const QString &fileName, QString *error)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Database::close(Database::kCon1);
    Database::close(Database::kCon2);
    const bool ok = LiveWork::runOffUiThread([&] { return Compaction::compactFile(fileName, error); });
    QApplication::restoreOverrideCursor();
    return ok;
}

void TFMain::loadBackground(const QString &pictureFile, bool proportional)
{
    QImage picture;
    if (!pictureFile.isEmpty() && QFileInfo(pictureFile).isFile())
        picture = QImageReader(pictureFile).read();
    if (picture.isNull()) {
        const QString fallback = AppPaths::programFile(QStringLiteral("Background.jpg"));
        if (QFileInfo(fallback).isFile())
            picture = QImageReader(fallback).read();
    }
    Image1->setStretch(!proportional);
    Image1->setPicture(picture);
}
