/*
 * Exercises the main window and the helpers around it. Value helpers (greeting, clock text,
 * marquee track and rhythm, caption stripping, desktop-shortcut text) are checked directly. Window
 * tests build a TestFixture and open TFMain through openMain, which logs in the fixture's
 * administrator and applies cached settings before the first show. Each window test then triggers
 * actions and reads back what happened. Answers are queued on the fixture's message service before
 * a trigger, and boxes, modal dialogs, SysLog rows, backups and launcher calls are inspected after
 * it. A RecordingLauncher is installed before the trigger and Launcher::install(nullptr)
 * afterwards.
 */
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/os/IniFile.h"
#include "platform/os/Launcher.h"
#include "platform/widgets/MessageService.h"
#include "shell/AppTitle.h"
#include "shell/ChangePassword.h"
#include "shell/DesktopShortcut.h"
#include "shell/LoginContext.h"
#include "shell/LoginWindow.h"
#include "shell/MainActions.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowLayout.h"
#include "shell/MainWindowShell.h"
#include "shell/MarqueeTrack.h"
#include "shell/MessageWindow.h"
#include "shell/OnlineHelpWindow.h"
#include "shell/ShellWindows.h"
#include "shell/SupportContact.h"
#include "shell/WaitWindow.h"
#include "shell/WindowOpener.h"
#include "sms/SendLogWindow.h"
#include "sms/SmsSendLog.h"
#include "sms/SmsWindows.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {
// One call of the opener's log callback: the action word and the logged text.
struct LogEntry
{
    QString action, text;
};

using Answer = MessageService::Answer;

// The main window after a login of the delivered administrator, with the given cached settings.
// `beforeShow` runs before the first show (registrations are made there, as the program makes them).
std::unique_ptr<TFMain> openMain(TestFixture &fx, QHash<int, QString> params = {},
                                 const std::function<void(TFMain &)> &beforeShow = {})
{
    // Shell windows are registered before the login hook is set and before the first show, the
    // order in which the window expects them.
    auto main = std::make_unique<TFMain>();
    Shell::registerWindows(*main);
    // fx is captured by reference, so the fixture must outlive the returned window. A failed
    // administrator login makes the hook return false before any setting is written.
    main->runLoginHook = [&fx, params](TFMain *w) {
        if (!fx.loginAdmin())
            return false;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            w->SysParams().set(it.key(), it.value());
        w->markLoggedIn();
        // Timer2 is started by hand here, as part of what the hook does after marking the login.
        w->findChild<QTimer *>("Timer2")->start();
        // Cleared, so closing goes through the exit question that closeQuestion and keysAfterMenus
        // expect.
        LoginContext::instance().SkipCloseConfirm = false;
        return true;
    };
    if (beforeShow)
        beforeShow(*main);
    main->show();
    return main;
}

// Separators become "-", so a menu's layout compares as one string list.
QStringList itemTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Counts SysLog rows whose action word and text both match.
int logRows(TestFixture &fx, const QString &act, const QString &text)
{
    return fx.scalar("Select Count(*) From SysLog Where A_Act = ? And A_ActLog = ?", {act, text}).toInt();
}

// Backups are the Sys_*.dat files in the program's Backup folder.
QStringList backups(TestFixture &fx) { return QDir(fx.programFile("Backup")).entryList({"Sys_*.dat"}, QDir::Files); }
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void greeting_data();
    void greeting();
    void clockText();
    void marqueeTrack_data();
    void marqueeTrack();
    void marqueeRhythm_data();
    void marqueeRhythm();
    void idleStatusBar();
    void marqueeGlidesThenHolds();
    void plainCaption_data();
    void plainCaption();
    void openerModal_data();
    void openerModal();
    void openerSingleInstance();
    void desktopShortcut();
    void execQuoting_data();
    void execQuoting();

    void windowLayout();
    void keysAfterMenus();
    void configuredContactOnly();
    void titleBarButtons_data();
    void titleBarButtons();
    void rightsOnTheWindow_data();
    void rightsOnTheWindow();
    void laterWindowsJoinDisabled();
    void closeQuestion_data();
    void closeQuestion();
    void restartPaths_data();
    void restartPaths();
    void firstActivation_data();
    void firstActivation();
    void compaction_data();
    void compaction();
    void deskTools_data();
    void deskTools();
    void navigationBand();
    void screenLock();
    void trayBlinksOnlyWhileLocked();
    void sendLog_data();
    void sendLog();
    void calendarSingleInstance();
};

void TestMainWindow::greeting_data()
{
    // Each pair of rows is the first and last hour of a band: 0–6, 7–11, 12–17, 18–23.
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "淩晨好，尊敬的张三！";
    QTest::newRow("6") << 6 << "淩晨好，尊敬的张三！";
    QTest::newRow("7") << 7 << "上午好，尊敬的张三！";
    QTest::newRow("11") << 11 << "上午好，尊敬的张三！";
    QTest::newRow("12") << 12 << "下午好，尊敬的张三！";
    QTest::newRow("17") << 17 << "下午好，尊敬的张三！";
    QTest::newRow("18") << 18 << "晚上好，尊敬的张三！";
    QTest::newRow("23") << 23 << "晚上好，尊敬的张三！";
}

void TestMainWindow::greeting()
{
    QFETCH(int, hour);
    QFETCH(QString, text);
    QCOMPARE(MainWindowLayout::greeting(hour, QStringLiteral("张三")), text);
}

void TestMainWindow::clockText()
{
    // The hour has no leading zero, while minutes and seconds keep theirs; the weekday is written
    // out.
    QCOMPARE(MainWindowLayout::clockText(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3))),
             QStringLiteral("2026年12月14日 星期一 9:05:03"));
}

void TestMainWindow::marqueeTrack_data()
{
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("paneWidth");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QList<int>>("lefts");
    // A text shorter than its pane crosses the whole pane: its tail leaves on the left while its head
    // comes in on the right.
    QTest::newRow("short text at rest") << 540 << 950 << 0 << 0 << QList<int>{0};
    QTest::newRow("short text leaving and coming in") << 540 << 950 << 500 << 500 << QList<int>{-500, 450};
    QTest::newRow("short text gone on the left") << 540 << 950 << 949 << 949 << QList<int>{1};
    QTest::newRow("short text round once") << 540 << 950 << 950 << 0 << QList<int>{0};
    // A text longer than its pane follows itself after the gap of 40.
    QTest::newRow("long text moved") << 1200 << 950 << 300 << 300 << QList<int>{-300, 940};
    QTest::newRow("long text's gap at the left") << 1200 << 950 << 1210 << 1210 << QList<int>{30};
    // Offset 2 * 1240 + 7 reduces to 7. The following copy would start at 1233, past the 950-wide
    // pane, so only -7 is listed.
    QTest::newRow("long text round twice and a bit") << 1200 << 950 << 2 * 1240 + 7 << 7 << QList<int>{-7};
}

void TestMainWindow::marqueeTrack()
{
    QFETCH(int, textWidth);
    QFETCH(int, paneWidth);
    QFETCH(int, moved);
    QFETCH(int, offset);
    QFETCH(QList<int>, lefts);
    MarqueeTrack track;
    // The arguments are text width, gap and pane width.
    track.setWidths(textWidth, 40, paneWidth);
    // In steps of three pixels and one last step of the rest, as the pane's timer moves it.
    for (int done = 0; done < moved; done += 3)
        track.advance(qMin(3, moved - done));
    QCOMPARE(track.offset(), offset);
    QCOMPARE(track.textLefts(), lefts);
}

void TestMainWindow::marqueeRhythm_data()
{
    // The first wait is the larger of hold and step. Within a glide the wait is the step; after
    // the glide's last step it is the hold again. With one-step glides every wait is the hold.
    // With a hold of 30 and a step of 100 the larger value, 100, wins everywhere. A hold of 0 does
    // the same.
    QTest::addColumn<int>("glideSteps");
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<QList<int>>("waits");
    // The wait before the first step, then the wait after each step.
    QTest::newRow("glide of three, hold") << 3 << 100 << 4000 << QList<int>{4000, 100, 100, 4000, 100, 100, 4000, 100};
    QTest::newRow("one-step glides") << 1 << 250 << 1500 << QList<int>{1500, 1500, 1500, 1500};
    QTest::newRow("hold shorter than a step: an even crawl") << 4 << 100 << 30 << QList<int>{100, 100, 100, 100, 100};
    QTest::newRow("no hold") << 2 << 100 << 0 << QList<int>{100, 100, 100, 100};
}

void TestMainWindow::marqueeRhythm()
{
    QFETCH(int, glideSteps);
    QFETCH(int, stepMs);
    QFETCH(int, holdMs);
    QFETCH(QList<int>, waits);
    MarqueeRhythm rhythm(glideSteps, stepMs, holdMs);
    // restart() gives the wait before the first step and starts counting the glide from zero.
    QList<int> got{rhythm.restart()};
    while (got.size() < waits.size())
        got << rhythm.waitAfterStep();
    QCOMPARE(got, waits);
    // A new text starts with its hold again, wherever the glide stood.
    rhythm.waitAfterStep();
    // Restarting mid-glide resets both the wait and the count of steps taken.
    QCOMPARE(rhythm.restart(), qMax(stepMs, holdMs));
    QCOMPARE(rhythm.stepsTaken(), 0);
}

// The idle main window: the marquee moves by repainting where its text is, and neither it nor the clock
// makes the status bar lay out its panes or repaint the others.
void TestMainWindow::idleStatusBar()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = openMain(fx);
    main->resize(1600, 1000);
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    const auto &parts = main->shell()->parts();
    TMarqueePane *marquee = parts.marquee;
    QVERIFY(marquee->findChild<QTimer *>("MarqueeTimer")->isActive());
    QTimer *const stepTimer = marquee->findChild<QTimer *>("MarqueeTimer");
    // The marquee steps at most thirty times a second.
    QVERIFY(stepTimer->interval() >= 1000 / 30);
    // The steps are taken by hand below: a loaded machine could let the timer add one in between.
    stepTimer->stop();
    QApplication::processEvents();

    // Counts paint events and layout requests per watched object. It returns false, so the events
    // still reach their widgets.
    struct Counter : QObject
    {
        QHash<QObject *, int> paints, layouts;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints[o];
            if (e->type() == QEvent::LayoutRequest)
                ++layouts[o];
            return false;
        }
    } counter;
    // These widgets must receive no paint at all while the window idles.
    const QList<QWidget *> others{parts.glyph,   parts.version,   parts.capsLock,
                                  parts.numLock, parts.statusBar, main->centralWidget()};
    // The clock, the marquee and the window itself are watched too: the first two must be painted,
    // and layout requests are counted on all of them.
    for (QWidget *w : others + QList<QWidget *>{parts.clock, marquee, main.get()})
        w->installEventFilter(&counter);

    const QImage before = marquee->grab().toImage();
    const int steps = 5;
    for (int i = 0; i < steps; ++i)
        marquee->step();
    // The fixture's clock moves one second, and both second ticks are driven by hand instead of by
    // their timers.
    fx.clock().advanceSecs(1);
    main->shell()->updateClock();
    main->shell()->Timer2Timer();
    QApplication::processEvents();
    const QImage after = marquee->grab().toImage();

    // Five manual steps move the offset by five step widths.
    QCOMPARE(marquee->track().offset(), steps * TMarqueePane::kStepPixels);
    QCOMPARE(parts.clock->text(), MainWindowLayout::clockText(fx.clock().now()));
    QVERIFY(counter.paints.value(marquee) > 0);
    QVERIFY(counter.paints.value(parts.clock) > 0);
    for (QWidget *w : others)
        QVERIFY2(!counter.paints.contains(w), qPrintable(w->objectName()));
    // No watched widget asked for a layout, so moving text and ticking clock never resize the
    // status bar's panes.
    QVERIFY(counter.layouts.isEmpty());

    // The text moved left by the steps' pixels, and it is there (not a blank pane).
    const int moved = steps * TMarqueePane::kStepPixels * qRound(before.devicePixelRatio());
    // The part of the text still on screen after the shift must be wider than 100 pixels, so the
    // comparison below covers real text.
    const int shown = qMin(marquee->track().textWidth(), marquee->width()) - moved;
    QVERIFY(shown > 100);
    // The left columns after the steps must equal the old image shifted left by the moved
    // distance.
    QCOMPARE(after.copy(0, 0, shown, after.height()), before.copy(moved, 0, shown, before.height()));
    // The same columns must differ from before, proving the text moved rather than the pane
    // staying blank.
    QVERIFY(before.copy(0, 0, shown, before.height()) != after.copy(0, 0, shown, after.height()));

    // A hidden window moves nothing.
    stepTimer->start();
    main->hide();
    QVERIFY(!marquee->findChild<QTimer *>("MarqueeTimer")->isActive());
}

// The marquee holds still where it starts, glides a few steps, and holds again: its timer's interval is
// the hold between glides and the step within one. A step repaints the text's old and new place, not
// the pane.
void TestMainWindow::marqueeGlidesThenHolds()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = openMain(fx);
    main->resize(1600, 1000);
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    TMarqueePane *marquee = main->shell()->parts().marquee;
    QTimer *const stepTimer = marquee->findChild<QTimer *>("MarqueeTimer");
    QVERIFY(stepTimer->isActive());
    // At rest the timer waits the hold, which is at least one second.
    QCOMPARE(stepTimer->interval(), TMarqueePane::kHoldMs);
    QVERIFY(TMarqueePane::kHoldMs >= 1000);
    stepTimer->stop();
    QApplication::processEvents();

    const int textWidth = marquee->track().textWidth();
    // The text must be narrower than the pane with at least 100 pixels to spare, so the repaint
    // strips on the left and right do not meet.
    QVERIFY(textWidth > 100 && textWidth + 100 < marquee->width());
    struct PaintedArea : QObject
    {
        // The union of every paint region the marquee received.
        QRegion area;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                area += static_cast<QPaintEvent *>(e)->region();
            return false;
        }
    } painted;
    marquee->installEventFilter(&painted);

    // The holds end on the whole second, where the clock and the greeting tick: the glide's first step
    // shares their wake-up.
    for (const char *name : {"ClockTimer", "Timer2"}) {
        QTimer *secondTimer = main->findChild<QTimer *>(name);
        QVERIFY2(secondTimer && secondTimer->isActive(), name);
        QCOMPARE(secondTimer->interval(), 1000);
        QCOMPARE(secondTimer->timerType(), Qt::VeryCoarseTimer);
    }
    QCOMPARE(stepTimer->timerType(), Qt::VeryCoarseTimer);

    QList<int> waits;
    QList<Qt::TimerType> types;
    // After each manual step, the interval and timer type hold the wait that step chose for the
    // next one.
    for (int i = 0; i < TMarqueePane::kGlideSteps; ++i) {
        marquee->step();
        waits << stepTimer->interval();
        types << stepTimer->timerType();
        QApplication::processEvents();
    }
    // Expected: step waits on coarse timers through the glide, then the hold on a very coarse
    // timer after its last step.
    QList<int> expected(TMarqueePane::kGlideSteps - 1, TMarqueePane::kStepMs);
    expected << TMarqueePane::kHoldMs;
    QCOMPARE(waits, expected);
    QList<Qt::TimerType> expectedTypes(TMarqueePane::kGlideSteps - 1, Qt::CoarseTimer);
    expectedTypes << Qt::VeryCoarseTimer;
    QCOMPARE(types, expectedTypes);
    // step() changes the interval but does not start a timer that was stopped by hand.
    QVERIFY(!stepTimer->isActive());
    QCOMPARE(marquee->track().offset(), TMarqueePane::kGlideSteps * TMarqueePane::kStepPixels);

    // What the glide repainted: where the text was and is on the left, and the strip where its head came
    // in again on the right. The pane between them was left alone.
    const int moved = TMarqueePane::kGlideSteps * TMarqueePane::kStepPixels;
    const int h = marquee->height();
    // Painted region: the text's width on the left, plus a strip as wide as the distance moved at
    // the right edge.
    QCOMPARE(painted.area, QRegion(0, 0, textWidth, h) + QRegion(marquee->width() - moved, 0, moved, h));
}

void TestMainWindow::plainCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    // Both forms of accelerator are removed: a bracketed "(&X)" suffix and an inline '&'.
    QTest::newRow("accelerator in brackets") << "客户资料(&X)"
                                             << "客户资料";
    QTest::newRow("plain") << "客户资料"
                           << "客户资料";
    QTest::newRow("inline accelerator") << "O&ffice Excel"
                                        << "Office Excel";
    QTest::newRow("renamed") << "往来单位资料(&X)"
                             << "往来单位资料";
}

void TestMainWindow::plainCaption()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(WindowOpener::plainCaption(text), plain);
}

void TestMainWindow::openerModal_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("logged");
    QTest::addColumn<QString>("title");
    // A logged action writes one entry, and a titled action puts the plain caption on the dialog;
    // otherwise the dialog keeps its own title.
    QTest::newRow("logged and titled") << "Act_Client"
                                       << "往来单位资料(&X)" << true << "往来单位资料";
    QTest::newRow("logged, own title") << "Act_SysSet"
                                       << "系统参数设置(&V)" << true << "own title";
    QTest::newRow("neither") << "Act_ChangePWD"
                             << "更改密码(&Y)" << false << "own title";
}

void TestMainWindow::openerModal()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(bool, logged);
    QFETCH(QString, title);

    ScriptedMessageService &messages = ScriptedMessageService::installNew();
    QWidget owner;
    QList<LogEntry> log;
    QPointer<QDialog> made;
    QWidget *ownerSeen = nullptr;
    int logCountWhenShown = -1;
    // Records how many log entries existed when the dialog was shown, and answers 7 as the modal
    // result.
    messages.setModalHandler([&](QDialog *d) {
        logCountWhenShown = log.size();
        return 7;
    });
    WindowOpener opener(&owner, [&](const QString &a, const QString &t) { log.append({a, t}); });
    // The factory receives the opener's owner and must parent the dialog to it.
    const int result = opener.open(*MainActions::find(action), caption, [&](QWidget *o) {
        ownerSeen = o;
        made = new QDialog(o);
        made->setWindowTitle(QStringLiteral("own title"));
        return made.data();
    });
    // open() passes the modal result through unchanged.
    QCOMPARE(result, 7);
    QCOMPARE(ownerSeen, &owner);
    // The guarded pointer is null, so the dialog was deleted once its modal run returned.
    QVERIFY(made.isNull()); // freed after closing
    QCOMPARE(messages.modals().size(), 1);
    QCOMPARE(messages.modals().first().title, title);
    QCOMPARE(log.size(), logged ? 1 : 0);
    if (logged) {
        QCOMPARE(log.first().action, QStringLiteral("进入"));
        QCOMPARE(log.first().text, WindowOpener::plainCaption(caption));
        QCOMPARE(logCountWhenShown, 1); // written before the window opens
    }
    // Uninstalls the scripted service so later tests start without it.
    MessageService::install(nullptr);
}

void TestMainWindow::openerSingleInstance()
{
    QWidget owner;
    QList<LogEntry> log;
    int created = 0;
    WindowOpener opener(&owner, [&](const QString &a, const QString &t) { log.append({a, t}); });
    auto factory = [&](QWidget *o) {
        ++created;
        auto *w = new QWidget(o);
        // The object name is set by the factory.
        w->setObjectName(QStringLiteral("FrmUser"));
        return w;
    };
    const MainActions::ActionInfo &info = *MainActions::find(QStringLiteral("Act_User"));
    // For this single-instance window, open() returns 1 and leaves the window shown, as a
    // top-level window owned by the opener's owner.
    QCOMPARE(opener.open(info, QStringLiteral("用户管理(&X)"), factory), 1);
    QWidget *first = opener.openWindow(QStringLiteral("Act_User"));
    QVERIFY(first && first->isVisible() && first->isWindow());
    QCOMPARE(first->parentWidget(), &owner);
    // A second open reuses the shown window: the factory is not called and nothing is logged.
    QCOMPARE(opener.open(info, QStringLiteral("用户管理(&X)"), factory), 1);
    QCOMPARE(created, 1); // brought to the front, not made again
    QCOMPARE(log.size(), 1);
    first->close();
    // Closing removes the window only later, so the check retries until openWindow reports none.
    QTRY_VERIFY(!opener.openWindow(QStringLiteral("Act_User")));
    // Once the window is gone, opening creates and logs a new one.
    opener.open(info, QStringLiteral("用户管理(&X)"), factory);
    QCOMPARE(created, 2);
    QCOMPARE(log.size(), 2);
}

void TestMainWindow::desktopShortcut()
{
    QTemporaryDir dir;
    // The desktop folder is redirected into a temporary directory, under a non-ASCII name that
    // does not exist yet.
    DesktopShortcut::setDesktopDir(dir.path() + QStringLiteral("/桌面"));
    QString error;
    const QString title = QStringLiteral("翎澈送货单管理系统 V2014");
    const QString path = DesktopShortcut::create(title, QStringLiteral("/opt/sale app/Sale"),
                                                 QStringLiteral("/opt/sale app"), QString(), &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    // The shortcut's file is named after the title, and it must be executable.
    QCOMPARE(QFileInfo(path).fileName(), title + QStringLiteral(".desktop"));
    QVERIFY(QFileInfo(path).isExecutable());
    // Made again: replaced, not duplicated.
    QCOMPARE(DesktopShortcut::create(title, QStringLiteral("/opt/sale app/Sale"), QStringLiteral("/opt/sale app"),
                                     QString(), &error),
             path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    QVERIFY(text.contains(QStringLiteral("\nName=") + title + QLatin1Char('\n')));
    // The program path holds a blank, so its Exec value is quoted.
    QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/sale app/Sale\"\n")));
    QVERIFY(text.contains(QStringLiteral("\nPath=/opt/sale app\n")));
    // An empty directory resets the desktop folder for later tests.
    DesktopShortcut::setDesktopDir(QString());
}

void TestMainWindow::execQuoting_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("exec");
    // A path with no blank is left as it is. A blank makes the value double-quoted, and inside the
    // quotes '$' and '"' get a backslash. A '%' is doubled even without quotes, since the
    // desktop-entry format reads a single '%' as a field code.
    QTest::newRow("plain") << "/opt/sale/Sale"
                           << "/opt/sale/Sale";
    QTest::newRow("blank") << "/opt/my sale/Sale"
                           << "\"/opt/my sale/Sale\"";
    QTest::newRow("dollar and quote") << "/opt/$x\"y/Sale"
                                      << "\"/opt/\\$x\\\"y/Sale\"";
    QTest::newRow("percent") << "/opt/100%/Sale"
                             << "/opt/100%%/Sale";
}

void TestMainWindow::execQuoting()
{
    QFETCH(QString, arg);
    QFETCH(QString, exec);
    QCOMPARE(DesktopShortcut::execArgument(arg), exec);
}

void TestMainWindow::windowLayout()
{
    TestFixture fx;
    QVERIFY2(fx.isValid(), qPrintable(fx.errorString()));
    auto main = openMain(fx);
    TMainWindowShell *shell = main->shell();
    const auto &parts = shell->parts();

    QStringList titles;
    // The menu bar's titles, in order.
    for (QAction *a : main->menuBar()->actions())
        titles << a->text();
    QCOMPARE(titles,
             (QStringList{"系统管理(&Z)", "基础数据(&Y)", "送货管理(&X)", "报表中心(&W)", "辅助(&V)", "帮助(&U)"}));
    // The system menu, separators included. The exit item carries its key after a tab.
    QCOMPARE(itemTexts(parts.menus.value("MenuSystem")),
             (QStringList{"公司信息(&Z)", "系统参数设置(&V)", "打印样式设计(&Q)", "系统日志查询(&P)", "-",
                          "更改密码(&Y)", "用户管理(&X)", "用户授权(&W)", "-", "数据备份(&N)", "数据恢复(&U)",
                          "系统初始化(&O)", "压缩整理数据库(&T)", "-", "重新登录(&S)", "退出系统(&R)\tEsc"}));
    QCOMPARE(itemTexts(parts.menus.value("MenuTools")).mid(0, 3),
             (QStringList{"常用导航(&Z)", "&Office Word", "O&ffice Excel"}));
    QCOMPARE(main->action("Act_Exit")->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(main->action("Act_Screencap")->shortcut(), QKeySequence("Ctrl+Alt+Q"));
    // Screen capture is bound for the whole application, not only for the main window.
    QCOMPARE(main->action("Act_Screencap")->shortcutContext(), Qt::ApplicationShortcut);
    QCOMPARE(main->action("Act_Lock")->shortcut(), QKeySequence("Ctrl+Alt+L"));

    QStringList tools;
    for (QAction *a : parts.toolBar->actions())
        tools << (a->isSeparator() ? a->objectName() : a->objectName() + ":" + a->iconText());
    QCOMPARE(tools,
             (QStringList{"Act_CoInfo:公司信息", "Act_ChangePWD:更改密码", "Act_User:用户管理", "ToolButton4",
                          "Act_Product:产品资料", "Act_Client:客户资料", "ToolButton7", "Act_SMSSend:短信发送",
                          "Act_Sales:送货开单", "Act_SaleReport:送货报表", "ToolButton10", "Act_DataBackup:数据备份",
                          "Act_Compression:压缩整理", "ToolButton13", "ToolButton14:在线咨询", "Act_Lock:系统锁屏",
                          "Act_LogOut:重新登录", "ToolButton16:隐藏导航", "Act_Exit:退出系统"}));

    QVERIFY(parts.version->text().startsWith(QStringLiteral("系统版本号 ")));
    QCOMPARE(parts.clock->text(), MainWindowLayout::clockText(fx.clock().now()));
    // The greeting is in the 7–11 band, so the fixture's clock stands in the morning.
    QCOMPARE(parts.glyph->text(), QStringLiteral("上午好，尊敬的") + TestFixture::kAdminName + QStringLiteral("！"));
    QVERIFY(parts.marquee->marqueeText().startsWith(QStringLiteral("祝贵单位生意兴隆，财源滚滚。")));
    // No contact is configured: none shows, no placeholder either.
    QCOMPARE(parts.marquee->marqueeText(),
             QStringLiteral("祝贵单位生意兴隆，财源滚滚。您的支持是我们最大的动力！【技术支持：翎澈软件】"));
    // Action19 stays hidden while no contact is configured.
    QVERIFY(!main->action("Action19")->isVisible());
    QCOMPARE(main->findChild<QStatusBar *>("RzStatusBar1"), parts.statusBar);
    QVERIFY(!shell->tray()->isVisible());
}

void TestMainWindow::configuredContactOnly()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    // The settings are written before the window opens, so they are read at start-up.
    IniFile ini(fx.programFile("AppParm.ini"));
    QVERIFY(ini.writeString(SupportContact::kSection, "Email", "help@lingche.cn"));
    QVERIFY(ini.writeString(SupportContact::kSection, "QQ", "12345"));
    auto main = openMain(fx);
    // Only the e-mail appears in the marquee.
    QVERIFY(main->shell()->parts().marquee->marqueeText().endsWith(
        QStringLiteral("【技术支持：翎澈软件  服务邮箱：help@lingche.cn】")));
    // With a QQ number set, Action19 shows. Triggering it hands the launcher one target built from
    // that number.
    QVERIFY(main->action("Action19")->isVisible());
    RecordingLauncher &launcher = RecordingLauncher::installNew();
    main->action("Action19")->trigger();
    QCOMPARE(launcher.calls().size(), 1);
    QCOMPARE(launcher.calls().first().target, QStringLiteral("tencent://message/?uin=12345"));
    Launcher::install(nullptr);
    // The shipped help page names no made-up address either.
    QFile help(QStringLiteral(TEST_SOURCE_DIR) + "/resources/shipped/Help.htm");
    QVERIFY(help.open(QIODevice::ReadOnly));
    QVERIFY(!help.readAll().contains("example."));
}

void TestMainWindow::keysAfterMenus()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = openMain(fx);
    // Only screen capture should reach the launcher in this test.
    RecordingLauncher &launcher = RecordingLauncher::installNew();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    // Every menu opened from the menu bar and closed again with Esc, as a clerk browsing the menus does
    // (the menu bar keeps the keyboard afterwards).
    QMenuBar *bar = main->menuBar();
    for (QMenu *menu : main->shell()->parts().menus) {
        // Opening a menu through the menu bar's active action leaves the keyboard with the menu
        // bar after Esc.
        bar->setActiveAction(menu->menuAction());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }
    QSignalSpy exitKey(main->action("Act_Exit"), &QAction::triggered);
    QSignalSpy lockKey(main->action("Act_Lock"), &QAction::triggered);
    QSignalSpy captureKey(main->action("Act_Screencap"), &QAction::triggered);
    fx.messages().clear();
    // Answers are used in the order the questions are asked: first the lock question, then the
    // exit question.
    fx.messages().queueAnswer(Answer::Cancel); // the lock question: not now
    fx.messages().queueAnswer(Answer::No);     // the exit question: stay
    // Keys go to whichever widget holds focus, or to the window when none does.
    QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
    QTest::keyClick(keys, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(keys, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(lockKey.size(), 1);
    QCOMPARE(captureKey.size(), 1);
    // Esc may first take the keyboard back from the menu bar; the next one closes the window.
    for (int i = 0; i < 2 && exitKey.isEmpty(); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.get(), Qt::Key_Escape);
    QCOMPARE(exitKey.size(), 1);
    QCOMPARE(fx.messages().texts(),
             (QStringList{QStringLiteral("您确定将系统进入锁屏状态吗？"), QStringLiteral("您确定要退出系统吗？")}));
    // Screen capture made the one launcher call. The exit question was answered No, so the window
    // is still shown.
    QCOMPARE(launcher.calls().size(), 1);
    QVERIFY(main->isVisible());
    Launcher::install(nullptr);
}

void TestMainWindow::titleBarButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("minimise");
    QTest::newRow("login: system menu and minimise box") << "login" << true;
    QTest::newRow("password change: dialog border") << "password" << false;
    QTest::newRow("online help: system menu only") << "help" << false;
    QTest::newRow("message window: system menu only") << "message" << false;
    QTest::newRow("wait window: system menu only, on top") << "wait" << false;
}

void TestMainWindow::titleBarButtons()
{
    QFETCH(QString, window);
    QFETCH(bool, minimise);
    TestFixture fx;
    QVERIFY(fx.isValid());
    TFMain main;
    std::unique_ptr<QWidget> w;
    // Each window is built with the main window as its parent. Any name not matched above builds
    // the message window.
    if (window == "login")
        w = std::make_unique<TFrmLogin>(&main);
    else if (window == "password")
        w = std::make_unique<TFrmChangePWD>(&main);
    else if (window == "help")
        w = std::make_unique<TFrmOnlineHelp>(&main);
    else if (window == "wait")
        w = std::make_unique<TFrmWaitShow>(&main);
    else
        w = std::make_unique<TFrmMessage>(&main);
    const Qt::WindowFlags f = w->windowFlags();
    // Only the buttons asked for: the window system adds its own set unless told exactly.
    QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(f.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.testFlag(Qt::WindowMinimizeButtonHint), minimise);
    // The login and wait windows must also stay on top.
    if (window == "login" || window == "wait")
        QVERIFY(f.testFlag(Qt::WindowStaysOnTopHint));
}

void TestMainWindow::rightsOnTheWindow_data()
{
    QTest::addColumn<QString>("xtwh");
    QTest::addColumn<QString>("jcsj");
    QTest::addColumn<QString>("xsgl");
    QTest::addColumn<QStringList>("hiddenGroups");
    const QStringList all = {"SepSystem2",  "ToolButton4", "SepSystem3",   "ToolButton13", "MenuBaseData",
                             "ToolButton7", "MenuSales",   "ToolButton10", "MenuReports"};
    QTest::newRow("empty strings hide every group") << ""
                                                    << ""
                                                    << "" << all;
    QTest::newRow("report only") << ""
                                 << ""
                                 << "000000000000000000000001"
                                 << QStringList{"SepSystem2",   "ToolButton4", "SepSystem3", "ToolButton13",
                                                "MenuBaseData", "ToolButton7", "MenuSales"};
    // A 15-character string with a '1' at position 15 grants the client list alone, which keeps
    // the base-data menu.
    QTest::newRow("client only") << ""
                                 << "000000000000001"
                                 << "" << QStringList{"SepSystem2", "ToolButton4",  "SepSystem3", "ToolButton13",
                                                      "MenuSales",  "ToolButton10", "MenuReports"};
}

void TestMainWindow::rightsOnTheWindow()
{
    QFETCH(QString, xtwh);
    QFETCH(QString, jcsj);
    QFETCH(QString, xsgl);
    QFETCH(QStringList, hiddenGroups);
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = openMain(fx);
    LoginContext &ctx = LoginContext::instance();
    ctx.IsSuperUser = false;
    ctx.CurRightXTWH = xtwh;
    ctx.CurRightJCSJ = jcsj;
    ctx.CurRightXSGL = xsgl;
    // Rights are applied again after the login, since the context was changed afterwards.
    main->ApplyRights();

    const auto &parts = main->shell()->parts();
    for (const QString &name : parts.separators.keys())
        QVERIFY2(parts.separators.value(name)->isVisible() != hiddenGroups.contains(name), qPrintable(name));
    for (const QString &name : parts.menus.keys())
        QVERIFY2(parts.menus.value(name)->menuAction()->isVisible() != hiddenGroups.contains(name), qPrintable(name));
    // Menu items follow their actions; the tool bar shows the actions themselves.
    for (QMenu *menu : parts.menus) {
        for (QAction *item : menu->actions()) {
            if (item->isSeparator())
                continue;
            // Dropping the first three characters of a menu item's object name gives the name of
            // its action.
            QAction *a = main->action(item->objectName().mid(3));
            QVERIFY2(a, qPrintable(item->objectName()));
            QCOMPARE(item->isVisible(), a->isVisible());
        }
    }
    // Only the client-only row has a string long enough to grant the client list.
    QCOMPARE(main->action("Act_Client")->isVisible(), jcsj.size() >= 15);
    // Log-out is governed by no right and always shows.
    QVERIFY(main->action("Act_LogOut")->isVisible());
}

void TestMainWindow::laterWindowsJoinDisabled()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    QPointer<QDialog> made;
    // Act_Client is registered in beforeShow, before the first show.
    auto main = openMain(fx, {}, [&](TFMain &m) {
        m.registerWindow("Act_Client", [&](QWidget *owner) {
            made = new QDialog(owner);
            return made.data();
        });
    });
    // Not joined yet: present, with caption and rights, but disabled.
    QAction *options = main->action("Act_Options");
    // Act_Options gets no window registration here: it is present and visible, but disabled.
    QVERIFY(options && !options->isEnabled() && options->isVisible());
    QVERIFY(main->action("Act_Client")->isEnabled());
    QVERIFY(main->action("Act_LogOut")->isEnabled());
    QVERIFY(main->action("Action20")->isEnabled());
    QVERIFY(main->action("Act_User")->isEnabled());

    // The caption is changed at run time; the dialog's title and the log row must follow the new
    // text.
    main->action("Act_Client")->setText(QStringLiteral("会员资料")); // the firm's own word
    QWidget *owner = nullptr;
    fx.messages().setModalHandler([&](QDialog *d) {
        owner = d->parentWidget();
        return 0;
    });
    main->action("Act_Client")->trigger();
    QCOMPARE(fx.messages().modals().size(), 1);
    QCOMPARE(fx.messages().modals().first().title, QStringLiteral("会员资料"));
    // The dialog's parent is the main window itself.
    QCOMPARE(owner, main.get());
    // The dialog is deleted once its modal run returns.
    QVERIFY(made.isNull());
    QCOMPARE(logRows(fx, "进入", "会员资料"), 1);
}

void TestMainWindow::closeQuestion_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("backupOnExit");
    QTest::addColumn<bool>("closed");
    QTest::newRow("No keeps the window") << Answer::No << "Y" << false;
    QTest::newRow("Yes closes, no backup") << Answer::Yes << "N" << true;
    QTest::newRow("Yes closes and backs up") << Answer::Yes << "Y" << true;
}

void TestMainWindow::closeQuestion()
{
    QFETCH(Answer, answer);
    QFETCH(QString, backupOnExit);
    QFETCH(bool, closed);
    TestFixture fx;
    QVERIFY(fx.isValid());
    // Setting 1027 takes the row's backupOnExit value; the other settings are the same in every
    // row.
    auto main = openMain(fx, {{1027, backupOnExit}, {1028, "N"}, {1029, "30"}, {1030, ""}});
    fx.messages().clear();
    fx.messages().queueAnswer(answer);
    main->action("Act_Exit")->trigger();

    const auto &boxes = fx.messages().boxes();
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes.first().text, QStringLiteral("您确定要退出系统吗？"));
    QCOMPARE(boxes.first().caption, QStringLiteral("提示"));
    // The exit question offers only Yes and No.
    QCOMPARE(boxes.first().buttons, MessageService::Buttons::YesNo);
    QCOMPARE(main->isVisible(), !closed);
    // Exactly one exit row, logged under the program title, is written when the window closes.
    QCOMPARE(logRows(fx, "退出", kAppTitle), closed ? 1 : 0);
    const bool backedUp = closed && backupOnExit == "Y";
    QCOMPARE(backups(fx).size(), backedUp ? 1 : 0);
    // A backup adds a second box that reports the backup file's path.
    QCOMPARE(boxes.size(), backedUp ? 2 : 1);
    if (backedUp)
        QVERIFY(boxes.last().text.startsWith(QStringLiteral("备份数据成功！备份文件路径为：")));
}

void TestMainWindow::restartPaths_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("program");
    const QString upgrade =
        QStringLiteral("为了确保数据安全，系统即将自动退出。\r\n\r\n请确定数据是否保存，继续请点“是”，取消请点“否“");
    // "self" expects the running program to be started again; an empty program expects no start.
    QTest::newRow("log-out") << "Act_LogOut"
                             << "您真的要注销系统吗？"
                             << "提示" << Answer::Yes << "self";
    QTest::newRow("log-out declined") << "Act_LogOut"
                                      << "您真的要注销系统吗？"
                                      << "提示" << Answer::No << "";
    QTest::newRow("online upgrade") << "Action17" << upgrade << "注意" << Answer::Yes << "Update";
    QTest::newRow("online upgrade declined") << "Action17" << upgrade << "注意" << Answer::No << "";
}

void TestMainWindow::restartPaths()
{
    QFETCH(QString, actionName);
    QFETCH(QString, question);
    QFETCH(QString, caption);
    QFETCH(Answer, answer);
    QFETCH(QString, program);
    TestFixture fx;
    QVERIFY(fx.isValid());
    RecordingLauncher &launcher = RecordingLauncher::installNew();
    // Backup on exit is switched on, so leaving produces a backup file.
    auto main = openMain(fx, {{1027, "Y"}, {1028, "N"}, {1029, "30"}, {1030, ""}});
    fx.messages().clear();
    fx.messages().queueAnswer(answer);
    main->action(actionName)->trigger();

    const bool leaves = answer == Answer::Yes;
    const auto &boxes = fx.messages().boxes();
    QCOMPARE(boxes.first().text, question);
    QCOMPARE(boxes.first().caption, caption);
    QCOMPARE(main->isVisible(), !leaves);
    // Leaving asks no exit question, writes no exit log, but the backup on exit still runs.
    QCOMPARE(boxes.size(), leaves ? 2 : 1);
    QCOMPARE(logRows(fx, "退出", kAppTitle), 0);
    QCOMPARE(backups(fx).size(), leaves ? 1 : 0);
    QCOMPARE(launcher.calls().size(), leaves ? 1 : 0);
    if (leaves) {
        // "self" resolves to this program's path; any other name is a file in the program folder.
        const QString expected = program == "self" ? QCoreApplication::applicationFilePath() : fx.programFile(program);
        QCOMPARE(launcher.calls().first().target, expected);
        // The program is started without arguments.
        QVERIFY(launcher.calls().first().arguments.isEmpty());
    }
    Launcher::install(nullptr);
}

void TestMainWindow::firstActivation_data()
{
    QTest::addColumn<QString>("row1071");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("newNotes");
    // Setting 1071 decides what the first activation does: "1" opens the window and runs the start
    // callback, "2" only opens it, "0" does nothing.
    QTest::newRow("1: note window with a new note") << "1" << 1 << 1;
    QTest::newRow("2: note window only") << "2" << 1 << 0;
    QTest::newRow("0: nothing") << "0" << 0 << 0;
}

void TestMainWindow::firstActivation()
{
    QFETCH(QString, row1071);
    QFETCH(int, opened);
    QFETCH(int, newNotes);
    TestFixture fx;
    QVERIFY(fx.isValid());
    int made = 0, started = 0;
    auto main = openMain(fx, {{1071, row1071}}, [&](TFMain &m) {
        m.registerWindow("Act_Sales", [&](QWidget *owner) {
            ++made;
            return new QDialog(owner);
        });
        // The callback is tied to the Act_Sales window at first activation; it counts how often it
        // runs.
        m.shell()->openAtFirstActivation("Act_Sales", [&](QWidget *) { ++started; });
    });
    main->shell()->FormActivate();
    main->shell()->FormActivate(); // activating again does not reopen it
    QCOMPARE(made, opened);
    QCOMPARE(started, newNotes);
    // Each opening writes one entry log row under the action's plain caption.
    QCOMPARE(logRows(fx, "进入", "送货开单"), opened);
    if (opened) {
        // Once the setting has been used, it is emptied.
        QCOMPARE(main->SysParam(1071), QString());
        QCOMPARE(fx.messages().modals().last().title, QStringLiteral("送货开单"));
    }
}

void TestMainWindow::compaction_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("texts");
    const QString ask = QStringLiteral("您确定要压缩数据库吗？清理事务日志将大大减少数据库大小和提高效率！");
    // Cancel stops after the question. Ok goes on and reports success.
    QTest::newRow("cancelled") << Answer::Cancel << QStringList{ask};
    QTest::newRow("done") << Answer::Ok << QStringList{ask, QStringLiteral("压缩数据库成功！")};
}

void TestMainWindow::compaction()
{
    QFETCH(Answer, answer);
    QFETCH(QStringList, texts);
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = openMain(fx);
    fx.messages().clear();
    fx.messages().queueAnswer(answer);
    main->action("Act_Compression")->trigger();
    QCOMPARE(fx.messages().texts(), texts);
    // Both the question and the report use the information icon.
    QCOMPARE(fx.messages().boxes().first().icon, MessageService::Icon::Information);
    QVERIFY(fx.scalar("Select Count(*) From DataBaseInfo").toInt() > 0); // con1 usable again
}

void TestMainWindow::deskTools_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("iniValue"); // [DeskTools] entry written first, empty for the default
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("installed"); // programs found on the search path
    // iniValue, if set, is written to [DeskTools] first. installed lists the programs placed on
    // PATH. starts is what the launcher reports back; a failed start shows the row's message.
    QTest::newRow("word") << "Act_Word"
                          << "" << true << "libreoffice" << QStringList{"--writer"} << "" << QStringList{};
    QTest::newRow("word missing") << "Act_Word"
                                  << "" << false << "libreoffice" << QStringList{"--writer"}
                                  << "您的计算机没有安装“Microsoft Office Word”" << QStringList{};
    QTest::newRow("excel starts the spreadsheet")
        << "Act_Excel"
        << "" << true << "libreoffice" << QStringList{"--calc"} << "" << QStringList{};
    // The setting is split into program and arguments, and the quoted "计 算" stays one argument.
    QTest::newRow("calculator of this workstation")
        << "Act_Calc"
        << "kcalc --title \"计 算\"" << true << "kcalc" << QStringList{"--title", "计 算"} << "" << QStringList{};
    QTest::newRow("screen capture missing")
        << "Act_Screencap"
        << "" << false << "gnome-screenshot" << QStringList{"--area", "--interactive"} << "缺少截图所需的库文件！"
        << QStringList{};
    // With both calculators on PATH, kcalc is chosen: the code's own order of candidates decides,
    // not the order of the row.
    QTest::newRow("calculator found on this desktop")
        << "Act_Calc"
        << "" << true << "kcalc" << QStringList{} << "" << QStringList{"xcalc", "kcalc"};
    QTest::newRow("text editor found on this desktop")
        << "Act_Note"
        << "" << true << "mousepad" << QStringList{} << "" << QStringList{"mousepad"};
    // A configured program is used even when only another one is found on PATH.
    QTest::newRow("set beats found") << "Act_Calc"
                                     << "xcalc" << true << "xcalc" << QStringList{} << "" << QStringList{"kcalc"};
}

void TestMainWindow::deskTools()
{
    QFETCH(QString, actionName);
    QFETCH(QString, iniValue);
    QFETCH(bool, starts);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QStringList, installed);
    TestFixture fx;
    QVERIFY(fx.isValid());
    // A search path holding exactly the programs of the row.
    QTemporaryDir bin;
    // Each program is an empty shell script with owner execute permission, enough to be found on
    // PATH.
    for (const QString &name : installed) {
        QFile f(bin.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    // The scope guard restores PATH even when a QVERIFY returns early.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    RecordingLauncher &launcher = RecordingLauncher::installNew();
    // The queued result decides whether the recorded start reports success.
    launcher.queueResult(starts);
    auto main = openMain(fx);
    if (!iniValue.isEmpty()) {
        const QString key = actionName == "Act_Calc"   ? "Calculator"
                            : actionName == "Act_Note" ? "TextEditor"
                                                       : "WordProcessor";
        // Written after the window opened; the trigger still picks it up, so the setting is read
        // when the action is triggered.
        QVERIFY(IniFile(LoginContext::instance().AppParmFile).writeString("DeskTools", key, iniValue));
    }
    fx.messages().clear();
    main->action(actionName)->trigger();
    QCOMPARE(launcher.calls().size(), 1);
    QCOMPARE(launcher.calls().first().kind, RecordingLauncher::Kind::Program);
    QCOMPARE(launcher.calls().first().target, program);
    QCOMPARE(launcher.calls().first().arguments, arguments);
    QCOMPARE(fx.messages().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    Launcher::install(nullptr);
}

void TestMainWindow::navigationBand()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = openMain(fx);
    QToolBar *bar = main->shell()->parts().toolBar;
    QAction *nav = main->action("Action13");
    // The navigation item starts checked, with the tool bar shown.
    QVERIFY(nav->isChecked() && bar->isVisible());
    // Hiding through ToolButton16 also unchecks the navigation item, so the two stay in step.
    main->action("ToolButton16")->trigger();
    QVERIFY(!bar->isVisible());
    QVERIFY(!nav->isChecked());
    nav->trigger(); // the checked item brings it back
    QVERIFY(nav->isChecked());
    QVERIFY(bar->isVisible());
}

void TestMainWindow::screenLock()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = openMain(fx);
    QAction *lock = main->action("Act_Lock");
    QVERIFY(lock->isEnabled()); // joined by the shell's registration, kept after the login
    QCOMPARE(lock->shortcut(), QKeySequence("Ctrl+Alt+L"));
    fx.messages().clear();
    // Cancel on the lock question must leave the window unlocked: no modal, background still
    // shown, no tray icon, no lock window.
    fx.messages().queueAnswer(Answer::Cancel);
    lock->trigger();
    QCOMPARE(fx.messages().texts(), QStringList{"您确定将系统进入锁屏状态吗？"});
    QVERIFY(fx.messages().modals().isEmpty());
    QVERIFY(main->findChild<TBackgroundPicture *>("Image1")->isVisible());
    QVERIFY(!main->shell()->tray()->isVisible());
    QVERIFY(!main->shell()->lockWindow());
}

void TestMainWindow::trayBlinksOnlyWhileLocked()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = openMain(fx);
    QTimer *blink = main->shell()->findChild<QTimer *>("TrayAnimation");
    QVERIFY(blink);
    QVERIFY(!blink->isActive());
    bool blinkingWhileLocked = false;
    fx.messages().clear();
    fx.messages().queueAnswer(Answer::Ok);
    // While locked, the handler records whether the tray is blinking, then unlocks with the
    // administrator's password and returns the dialog's result.
    fx.messages().setModalHandler([&](QDialog *d) {
        blinkingWhileLocked = blink->isActive();
        d->findChild<QLineEdit *>(QStringLiteral("LabeledEdit2"))->setText(TestFixture::kAdminPassword);
        d->findChild<QPushButton *>(QStringLiteral("AdvGlowButton1"))->click();
        return d->result();
    });
    main->action("Act_Lock")->trigger();
    QCOMPARE(fx.messages().modals().size(), 1);
    QVERIFY(blinkingWhileLocked);
    // Once unlocked, the blinking stops and the tray icon is hidden again.
    QVERIFY(!blink->isActive());
    QVERIFY(!main->shell()->tray()->isVisible());
}

void TestMainWindow::sendLog_data()
{
    QTest::addColumn<bool>("sendDbThere");
    QTest::newRow("SendDB open for the window") << true;
    QTest::newRow("SendDB missing: reported, window still opens") << false;
}

void TestMainWindow::sendLog()
{
    QFETCH(bool, sendDbThere);
    TestFixture fx;
    QVERIFY(fx.isValid());
    // Without the send database, the window must still open after one error box.
    if (!sendDbThere)
        QVERIFY(QFile::remove(fx.programFile("SendDB.db")));
    bool openWhileShown = false;
    auto main = openMain(fx, {}, [&](TFMain &m) { Sms::registerWindows(m); });
    fx.messages().clear();
    fx.messages().setModalHandler([&](QDialog *d) {
        openWhileShown =
            qobject_cast<TFrmSMSSendEvent *>(d) && QSqlDatabase::database(SmsSendLog::kConnection, false).isOpen();
        return 0;
    });
    main->action("Act_SMSSendQuery")->trigger();

    QCOMPARE(fx.messages().modals().size(), 1);
    QCOMPARE(openWhileShown, sendDbThere);
    // The log's connection is let go with the window.
    QVERIFY(!QSqlDatabase::database(SmsSendLog::kConnection, false).isOpen());
    QCOMPARE(logRows(fx, "进入", "短信发送查询"), 1);
    // A missing database produces exactly one error box; a present one produces none.
    QCOMPARE(fx.messages().boxes().size(), sendDbThere ? 0 : 1);
    if (!sendDbThere) {
        const auto &box = fx.messages().boxes().first();
        QVERIFY(box.text.startsWith(QStringLiteral("连接数据库失败，原因：\r")));
        QCOMPARE(box.caption, QStringLiteral("错误"));
        QCOMPARE(box.icon, MessageService::Icon::Error);
    }
    QCOMPARE(QFile::exists(fx.programFile("SendDB.db")), sendDbThere); // never created
}

void TestMainWindow::calendarSingleInstance()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    int made = 0;
    auto main = openMain(fx, {}, [&](TFMain &m) {
        // The factory ignores the owner and returns a parentless dialog.
        m.registerWindow("Act_Calendar", [&](QWidget *) {
            ++made;
            return new QDialog; // owned by the application, not the main window
        });
    });
    main->action("Act_Calendar")->trigger();
    // A second trigger brings back the shown calendar instead of making another.
    main->action("Act_Calendar")->trigger();
    QCOMPARE(made, 1);
    QWidget *open = main->shell()->opener().openWindow("Act_Calendar");
    QVERIFY(open && open->isVisible());
    open->close(); // frees itself
    // Closing schedules deletion, so the posted deferred deletes are flushed before the window
    // counts as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->action("Act_Calendar")->trigger();
    QCOMPARE(made, 2);
    // The last calendar has no parent, so the test deletes it itself.
    delete main->shell()->opener().openWindow("Act_Calendar");
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
