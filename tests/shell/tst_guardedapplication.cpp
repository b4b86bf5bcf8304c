// An error thrown inside an event handler: the program goes on, the error box shows it as every other
// error is shown, and the window stays usable.
#include "platform/db/DataSetError.h"
#include "platform/widgets/MessageService.h"
#include "shell/GuardedApplication.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {
// A window whose button, F5 key and timer run `fault` when one is set, and count their runs otherwise.
class FaultyWindow : public QWidget
{
public:
    // Three routes call run: a button click, an F5 action scoped to the window, and a single-shot
    // timer. This lets a test raise a fault through any of them.
    FaultyWindow()
    {
        setObjectName("FaultyWindow");
        auto *layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("统计(F1)"), this);
        layout->addWidget(edit);
        layout->addWidget(button);
        auto *refresh = new QAction(this);
        refresh->setShortcut(Qt::Key_F5);
        // With the shortcut scoped to the window, F5 still fires while the line edit has focus,
        // which the key route relies on.
        refresh->setShortcutContext(Qt::WindowShortcut);
        addAction(refresh);
        connect(button, &QPushButton::clicked, this, [this] { run(); });
        connect(refresh, &QAction::triggered, this, [this] { run(); });
        connect(&timer, &QTimer::timeout, this, [this] { run(); });
        timer.setSingleShot(true);
    }
    // If a fault is set and it throws, run leaves before the increment, so runs counts only the
    // passes that completed.
    void run()
    {
        if (fault) {
            // std::exchange clears the fault before it is called, so a second pass runs without it
            // and completes.
            auto f = std::exchange(fault, nullptr);
            f();
        }
        ++runs;
    }

    QLineEdit *edit = nullptr;
    QPushButton *button = nullptr;
    QTimer timer;
    std::function<void()> fault;
    int runs = 0;
};
} // namespace

class TestGuardedApplication : public QObject
{
    Q_OBJECT
private slots:
    void messageOfEachError_data();
    void messageOfEachError();
    void errorInAHandlerIsShownAndTheWindowGoesOn_data();
    void errorInAHandlerIsShownAndTheWindowGoesOn();
    void errorWhileItsBoxIsUpIsLoggedOnly();
};

namespace {
using Fault = std::function<void()>;
}
// Registering the std::function alias lets QtTest keep faults in a data column.
Q_DECLARE_METATYPE(Fault)

void TestGuardedApplication::messageOfEachError_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("database") << Fault([] { throw DataSetError(QStringLiteral("字段“”不存在。")); })
                              << QStringLiteral("字段“”不存在。");
    // A database error shows its own text unchanged; a standard exception gets a fixed prefix in
    // front of what().
    QTest::newRow("standard") << Fault([] { throw std::runtime_error("vector::_M_range_check: __n (which is 17)"); })
                              << QStringLiteral("程序运行出错：vector::_M_range_check: __n (which is 17)");
    // A thrown value not derived from std::exception gets the same prefix followed by a fixed
    // unknown-error text.
    QTest::newRow("anything") << Fault([] { throw 42; }) << QStringLiteral("程序运行出错：未知错误。");
}

void TestGuardedApplication::messageOfEachError()
{
    QFETCH(Fault, fault);
    QFETCH(QString, message);
    // The error is captured as an exception_ptr because messageOf takes one.
    std::exception_ptr error;
    try {
        fault();
    } catch (...) {
        error = std::current_exception();
    }
    QCOMPARE(GuardedApplication::messageOf(error), message);
}

void TestGuardedApplication::errorInAHandlerIsShownAndTheWindowGoesOn_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("click") << "click";
    QTest::newRow("key") << "key";
    QTest::newRow("timer") << "timer";
}

void TestGuardedApplication::errorInAHandlerIsShownAndTheWindowGoesOn()
{
    QFETCH(QString, way);
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    FaultyWindow w;
    w.show();
    // The test waits for exposure and activation before driving, so that mouse and key events
    // reach the window.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    auto drive = [&] {
        if (way == "click") {
            QTest::mouseClick(w.button, Qt::LeftButton);
        } else if (way == "key") {
            w.edit->setFocus();
            QTest::keyClick(w.edit, Qt::Key_F5);
        } else {
            // The timer route starts a zero-delay shot, waits until it has fired, and then
            // processes the events that followed.
            w.timer.start(0);
            QTRY_VERIFY(!w.timer.isActive());
            QCoreApplication::processEvents();
        }
    };

    // The error is also logged as a critical message; declaring it here means the test fails if
    // the message is not logged.
    QTest::ignoreMessage(QtCriticalMsg, "字段“dailyTrial”不存在。");
    w.fault = [] { throw DataSetError(QStringLiteral("字段“dailyTrial”不存在。")); };
    drive();
    // The box count is polled until the event that raised the error has been handled.
    QTRY_COMPARE(f.messages().boxes().size(), 1);
    const ScriptedMessageService::Box box = f.messages().boxes().first();
    QCOMPARE(box.text, QStringLiteral("字段“dailyTrial”不存在。"));
    QCOMPARE(box.caption, QStringLiteral("错误"));
    QCOMPARE(box.icon, MessageService::Icon::Error);
    // runs is still zero because the throw left run before the increment.
    QCOMPARE(w.runs, 0); // the handler stopped where it failed

    // The window goes on: the same way in runs the handler, typing reaches the editor.
    QVERIFY(w.isVisible());
    drive();
    // The first pass cleared the fault, so the same route now completes.
    QTRY_COMPARE(w.runs, 1);
    w.edit->setFocus();
    QTest::keyClicks(w.edit, "DN160x7.7x4000");
    QCOMPARE(w.edit->text(), QStringLiteral("DN160x7.7x4000"));
    // The later input added no second box.
    QCOMPARE(f.messages().boxes().size(), 1);
}

void TestGuardedApplication::errorWhileItsBoxIsUpIsLoggedOnly()
{
    // A handler that fails again while the first error's box is up (a repaint behind the box) adds no
    // second box: one fault, one box.
    TestFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.errorString()));
    FaultyWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The handler runs while the first box is up. It sets a new fault and clicks, so the handler
    // fails again inside the box.
    f.messages().setBoxHandler([&](const ScriptedMessageService::Box &) {
        w.fault = [] { throw std::logic_error("again"); };
        QTest::mouseClick(w.button, Qt::LeftButton);
    });
    QTest::ignoreMessage(QtCriticalMsg, "程序运行出错：first");
    // Both errors are logged as critical messages, though only the first one gets a box.
    QTest::ignoreMessage(QtCriticalMsg, "程序运行出错：again");
    w.fault = [] { throw std::logic_error("first"); };
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("程序运行出错：first")});
    // Once the box handler is removed, the next click runs with no fault and completes, which
    // makes runs 1.
    f.messages().setBoxHandler(nullptr);
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(w.runs, 1);
}

int main(int argc, char **argv)
{
    // If no platform is set, the test runs offscreen so that it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object is a GuardedApplication so that errors thrown in handlers go through
    // its handling while QTest::qExec runs the slots.
    GuardedApplication app(argc, argv);
    TestGuardedApplication t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_guardedapplication.moc"
