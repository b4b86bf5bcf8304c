/*
 * Builds the main window: a background picture widget, the actions from MainActions, two report
 * engines and a hook that runs the login dialog. The first show runs that hook. A failed login
 * makes the window transparent and quits; a successful one hands over to the shell's afterLogin,
 * then to the optional clock sync and the report database provisioning. Closing, activation and
 * window registration go through the shell, and a global pointer lets other code reach the main
 * window through instance().
 */
#include "shell/MainWindow.h"

#include "shell/ActionIcons.h"

#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/os/AppPaths.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/widgets/LiveWork.h"
#include "platform/widgets/MessageService.h"
#include "shell/AboutBox.h"
#include "shell/Compaction.h"
#include "shell/DatabaseUpgrade.h"
#include "shell/LoginWindow.h"
#include "shell/MainActions.h"
#include "shell/MainWindowShell.h"
#include "shell/OperationLog.h"
#include "shell/PrintServices.h"
#include "shell/RecordToolBar.h"
#include "shell/ReportDbProvisioning.h"
#include "shell/ReportServices.h"
#include "shell/RightsTree.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace {
// Set by the constructor and cleared by the destructor, but only while it still points at the
// window being destroyed.
TFMain *g_fmain = nullptr;

} // namespace

TBackgroundPicture::TBackgroundPicture(QWidget *parent) : QWidget(parent) {}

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

// Example: an 800x600 picture in a 400x400 area shrinks to 400x300 and sits at (0,50); a smaller
// picture keeps its size and is centred, never enlarged.
QRect TBackgroundPicture::targetRect(const QSize &size) const
{
    // An empty rect when there is no picture or the widget has no area.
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

TFMain::TFMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    g_fmain = this;
    setFont(QFont(QStringLiteral("宋体"), 9));

    m_background = new TBackgroundPicture(this);
    m_background->setObjectName(QStringLiteral("Image1"));
    setCentralWidget(m_background);

    m_greetingTimer = new QTimer(this);
    m_greetingTimer->setObjectName(QStringLiteral("Timer2"));
    m_greetingTimer->setInterval(1000);
    // On the whole second, as the status bar's clock: both share one wake-up of the idle program.
    m_greetingTimer->setTimerType(Qt::VeryCoarseTimer);

    createActions();
    // Record windows show the same images as this window.
    RecordToolBar::setImageSource(&ActionIcons::actionIcon);

    // The log's trimming limits come from this window's settings cache.
    OperationLog::setSettingLookup([this](int row) { return m_sysParams.value(row); });
    RMReport1 = new ReportEngine(this);
    RMReport1->setObjectName(QStringLiteral("RMReport1"));
    RMReport1->setSaveToExcelButton(true);
    RMReportAll = new ReportEngine(this);
    RMReportAll->setObjectName(QStringLiteral("RMReportAll"));
    ReportServices::install();
    PrintServices::install(*this);
    // Replaceable hook; the default runs the login dialog modally and reports whether it ended in
    // a successful login.
    runLoginHook = [](TFMain *main) {
        TFrmLogin login(main);
        MessageService::modal(&login);
        return login.loginSucceeded();
    };
    // FormCreate stores the context's AppParmFile, which the login dialog reads; the shell is
    // created after it.
    FormCreate();
    m_shell = new TMainWindowShell(this);
}

TFMain::~TFMain()
{
    // Only the window that set the global pointer clears it, together with the log's setting
    // lookup, whose lambda captures this window.
    if (g_fmain == this) {
        g_fmain = nullptr;
        OperationLog::setSettingLookup({});
    }
}

TFMain *TFMain::instance() { return g_fmain; }

void TFMain::createActions()
{
    // The one place the main window's actions are made, all from the actions table. They start disabled:
    // the main window's shell and the registrations enable those that have their work.
    for (const MainActions::ActionInfo &info : MainActions::table()) {
        // Actions are direct children of the window, which is how action() finds them by
        // objectName.
        auto *a = new QAction(info.caption, this);
        a->setObjectName(info.name);
        if (!info.shortcut.isEmpty())
            a->setShortcut(QKeySequence::fromString(info.shortcut, QKeySequence::PortableText));
        if (info.checkable) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        a->setIcon(ActionIcons::actionIcon(info.name));
        // Icon text is set only when the tool bar caption differs, as for Act_Compression with its
        // shorter tool bar caption.
        const QString barCaption = MainActions::toolBarCaption(info.name);
        if (barCaption != info.caption)
            a->setIconText(barCaption);
        a->setEnabled(false);
        addAction(a);
    }
    // The screen capture key works wherever the program has the focus.
    action(QStringLiteral("Act_Screencap"))->setShortcutContext(Qt::ApplicationShortcut);
    connect(action(QStringLiteral("Action20")), &QAction::triggered, this, &TFMain::showAboutBox);
}

void TFMain::showAboutBox()
{
    TFrmAbout about(this);
    MessageService::modal(&about);
}

// Searches direct children only, so an action of the same name inside a child widget is not
// returned; an unknown name gives null.
QAction *TFMain::action(const QString &name) const { return findChild<QAction *>(name, Qt::FindDirectChildrenOnly); }

void TFMain::FormCreate()
{
    LoginContext &ctx = context();
    // No close question before login; LoginSession::apply clears this flag after a successful
    // login.
    ctx.SkipCloseConfirm = true;
    setReportVariable(QStringLiteral("公司名称"), ctx.CurCompanyName);
    setWindowTitle(captionFor(ctx.CurCompanyName));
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
    // With no hook set, the login counts as failed.
    const bool ok = runLoginHook ? runLoginHook(this) : false;
    if (!ok) {
        // Cancelled: the window must never become visible, and the program ends without the exit
        // question, backup or log entry.
        setWindowOpacity(0.0);
        // Queued, so quit runs from the event loop after this show handling has returned.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    m_shell->afterLogin();
    // Clock sync starts only when its settings row is on and a hook is installed.
    if (Sql::isFlagOn(SysParam(SettingsRow::kClockSync)) && startClockSyncHook)
        startClockSyncHook();
    QString error;
    // An error is shown when provisioning failed, or when an existing Report.db was kept but its
    // upgrade failed; any other outcome skips the upgrade.
    const auto reportDb = ReportDbProvisioning::ensure(&error);
    // A Report.db kept from an earlier version gets the layouts and changes of this one.
    if (reportDb == ReportDbProvisioning::Outcome::Failed
        || (reportDb == ReportDbProvisioning::Outcome::Kept
            && !DatabaseUpgrade::prepareFile(Database::reportDbPath(), DatabaseUpgrade::Kind::Report, &error)))
        MessageService::error(this, error);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    // The shell decides whether closing may go ahead; FormClose runs only when it agreed.
    if (!m_shell->FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_shell->FormClose();
    event->accept();
}

bool TFMain::event(QEvent *event)
{
    // The base class handles the event first; the shell's activation step runs only once
    // m_loginDone is set.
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
        // Sets the visibility of each listed action; names without an action are skipped, and
        // actions not in the map keep their visibility.
        if (QAction *a = action(it.key()))
            a->setVisible(it.value());
    }
    if (tidyMenusHook)
        tidyMenusHook();
}

bool TFMain::WriteLog(const QString &action, const QString &text, QString *error)
{
    // With a hook installed, the entry goes to the hook and counts as written; otherwise the
    // operation log is written and its result returned.
    if (writeLogHook) {
        writeLogHook(action, text);
        return true;
    }
    return OperationLog::write(action, text, error);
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
    const auto style = SettingsEncoding::labelStyle(SysParam(SettingsRow::kLabelStyle));
    QFont f = label->font();
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    label->setFont(f);
    QPalette pal = label->palette();
    const auto c = SettingsEncoding::colour(SysParam(SettingsRow::kLabelColour));
    // Without a usable colour value, the label takes the application palette's text colour,
    // replacing any colour set earlier.
    pal.setColor(QPalette::WindowText, c ? *c : QApplication::palette(label).color(QPalette::WindowText));
    label->setPalette(pal);
}

bool TFMain::CompactDatabase(const QString &fileName, QString *error)
{
    // Both connections are closed before compaction works on the file and are not reopened here;
    // the work runs off the UI thread while the wait cursor shows.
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
    // Falls back to Background.jpg in the program folder when the given file is empty, missing or
    // does not decode; if that fails too, the picture stays null and nothing is drawn.
    if (picture.isNull()) {
        const QString fallback = AppPaths::programFile(QStringLiteral("Background.jpg"));
        if (QFileInfo(fallback).isFile())
            picture = QImageReader(fallback).read();
    }
    // With proportional false the picture is stretched over the window; with true it keeps its
    // aspect ratio and is centred.
    m_background->setStretch(!proportional);
    m_background->setPicture(picture);
}
