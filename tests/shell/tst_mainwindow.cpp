#include "platform/widgets/MessageService.h"
#include "shell/DesktopShortcut.h"
#include "shell/MainActions.h"
#include "shell/MainWindowLayout.h"
#include "shell/WindowOpener.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct LogEntry
{
    QString action, text;
};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void greeting_data();
    void greeting();
    void clockText();
    void plainCaption_data();
    void plainCaption();
    void openerModal_data();
    void openerModal();
    void openerSingleInstance();
    void desktopShortcut();
    void execQuoting_data();
    void execQuoting();
};

void TestMainWindow::greeting_data()
{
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
    QCOMPARE(MainWindowLayout::clockText(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3))),
             QStringLiteral("2026年12月14日 星期一 9:05:03"));
}

void TestMainWindow::plainCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("accelerator in brackets") << "客户资料(&X)" << "客户资料";
    QTest::newRow("plain") << "客户资料" << "客户资料";
    QTest::newRow("inline accelerator") << "O&ffice Excel" << "Office Excel";
    QTest::newRow("renamed") << "往来单位资料(&X)" << "往来单位资料";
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
    QTest::newRow("logged and titled") << "Act_Client" << "往来单位资料(&X)" << true << "往来单位资料";
    QTest::newRow("logged, own title") << "Act_SysSet" << "系统参数设置(&V)" << true << "own title";
    QTest::newRow("neither") << "Act_ChangePWD" << "更改密码(&Y)" << false << "own title";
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
    messages.setModalHandler([&](QDialog *d) {
        logCountWhenShown = log.size();
        return 7;
    });
    WindowOpener opener(&owner, [&](const QString &a, const QString &t) { log.append({a, t}); });
    const int result = opener.open(*MainActions::find(action), caption, [&](QWidget *o) {
        ownerSeen = o;
        made = new QDialog(o);
        made->setWindowTitle(QStringLiteral("own title"));
        return made.data();
    });
    QCOMPARE(result, 7);
    QCOMPARE(ownerSeen, &owner);
    QVERIFY(made.isNull()); // freed after closing
    QCOMPARE(messages.modals().size(), 1);
    QCOMPARE(messages.modals().first().title, title);
    QCOMPARE(log.size(), logged ? 1 : 0);
    if (logged) {
        QCOMPARE(log.first().action, QStringLiteral("进入"));
        QCOMPARE(log.first().text, WindowOpener::plainCaption(caption));
        QCOMPARE(logCountWhenShown, 1); // written before the window opens
    }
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
        w->setObjectName(QStringLiteral("FrmUser"));
        return w;
    };
    const MainActions::ActionInfo &info = *MainActions::find(QStringLiteral("Act_User"));
    QCOMPARE(opener.open(info, QStringLiteral("用户管理(&X)"), factory), 1);
    QWidget *first = opener.openWindow(QStringLiteral("Act_User"));
    QVERIFY(first && first->isVisible() && first->isWindow());
    QCOMPARE(first->parentWidget(), &owner);
    QCOMPARE(opener.open(info, QStringLiteral("用户管理(&X)"), factory), 1);
    QCOMPARE(created, 1); // brought to the front, not made again
    QCOMPARE(log.size(), 1);
    first->close();
    QTRY_VERIFY(!opener.openWindow(QStringLiteral("Act_User")));
    opener.open(info, QStringLiteral("用户管理(&X)"), factory);
    QCOMPARE(created, 2);
    QCOMPARE(log.size(), 2);
}

void TestMainWindow::desktopShortcut()
{
    QTemporaryDir dir;
    DesktopShortcut::setDesktopDir(dir.path() + QStringLiteral("/桌面"));
    QString error;
    const QString title = QStringLiteral("翎澈送货单管理系统 V2014");
    const QString path = DesktopShortcut::create(title, QStringLiteral("/opt/sale app/Sale"),
                                                 QStringLiteral("/opt/sale app"), QString(), &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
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
    QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/sale app/Sale\"\n")));
    QVERIFY(text.contains(QStringLiteral("\nPath=/opt/sale app\n")));
    DesktopShortcut::setDesktopDir(QString());
}

void TestMainWindow::execQuoting_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/sale/Sale" << "/opt/sale/Sale";
    QTest::newRow("blank") << "/opt/my sale/Sale" << "\"/opt/my sale/Sale\"";
    QTest::newRow("dollar and quote") << "/opt/$x\"y/Sale" << "\"/opt/\\$x\\\"y/Sale\"";
    QTest::newRow("percent") << "/opt/100%/Sale" << "/opt/100%%/Sale";
}

void TestMainWindow::execQuoting()
{
    QFETCH(QString, arg);
    QFETCH(QString, exec);
    QCOMPARE(DesktopShortcut::execArgument(arg), exec);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
