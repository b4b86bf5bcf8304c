#include "shell/Startup.h"

#include "platform/os/AppPaths.h"
#include "platform/os/Launcher.h"
#include "platform/widgets/MessageService.h"
#include "shell/AboutBox.h"
#include "shell/AppTitle.h"
#include "shell/DataModule.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/UpdateCheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {
// Milliseconds of the monotonic clock, which counts from the machine's start. Pauses end at its next
// multiple of 500 ms, so they last a quarter of a second on average; a clock started by the first
// pause would make that one always a full half second.
qint64 msecsSinceBoot()
{
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}
} // namespace

StartupSequence::StartupSequence(ReachabilityProbe &probe, HttpFetcher &http)
    : m_probe(probe)
    , m_http(http)
    , m_pause(&StartupSequence::pauseUntilNextTick)
{}

StartupSequence::~StartupSequence() = default;

void StartupSequence::pauseUntilNextTick()
{
    const qint64 t0 = msecsSinceBoot() / 500;
    while (msecsSinceBoot() / 500 < t0 + 1) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void StartupSequence::setStatus(const QString &text)
{
    m_status << text;
    if (m_splash)
        m_splash->setStatus(text);
}

void StartupSequence::closeSplash()
{
    if (!m_splash)
        return;
    m_splash->unsetCursor();
    m_splash->hide();
    m_splash.reset();
}

StartupSequence::Outcome StartupSequence::run()
{
    // The name only: a display name would be appended to every window and message caption.
    QCoreApplication::setApplicationName(kAppTitle);

    if (m_showSplash) {
        m_splash = std::make_unique<TFrmAbout>();
        m_splash->setCursor(Qt::WaitCursor);
        m_splash->show();
    }
    setStatus(QStringLiteral("正在尝试连接数据库....."));
    m_pause();

    // The data module belongs to the application and lives until the program ends.
    auto *dm = new TDM1(qApp);
    if (!dm->isCon1Connected()) {
        closeSplash();
        return Outcome::NoDatabase;
    }

    setStatus(QStringLiteral("连接数据库成功，正在登陆....."));
    m_pause();

    if (checkForUpdate()) {
        delete dm;
        closeSplash();
        return Outcome::UpdateStarted;
    }

    setStatus(QStringLiteral("系统即将启动....."));
    m_pause();

    m_main = std::make_unique<TFMain>();
    closeSplash();
    return Outcome::MainWindowReady;
}

bool StartupSequence::checkForUpdate()
{
    const QHash<int, QString> rows = DataBaseInfo::read(
        TDM1::instance()->con1(), {UpdateCheck::kRowEnabled, UpdateCheck::kRowServer, UpdateCheck::kRowPort});
    if (!UpdateCheck::isEnabled(rows))
        return false;

    setStatus(QStringLiteral("正在检测版本更新，请稍后..."));
    m_pause();

    const QString base = UpdateCheck::baseAddress(rows);
    if (!m_probe.isReachable(UpdateCheck::kProbeSite1) && !m_probe.isReachable(UpdateCheck::kProbeSite2))
        return false;

    // Any failure of the request counts as "no newer version": the start goes on.
    if (TDM1::instance()->IsLatestVersion(UpdateCheck::versionFileUrl(base), m_http) != TDM1::VersionState::NewVersion)
        return false;
    if (!MessageService::askYesNo(nullptr, QStringLiteral("发现新版本，是否立即更新？")))
        return false;

    // Whether it started is not examined: the program ends either way, as the user chose.
    Launcher::instance().startDetached(AppPaths::programFile(QStringLiteral("Update")), {}, AppPaths::programDir());
    return true;
}

std::unique_ptr<TFMain> StartupSequence::takeMainWindow() { return std::move(m_main); }
