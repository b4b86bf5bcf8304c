/*
 * Widget tests for the online help window, the wait box and the message window. Each test function
 * gets a fresh temporary directory set as the program directory, and writeHelp puts the Help.htm
 * that the help window loads there. The help tests drive the refresh countdown by calling
 * Timer1Timer directly instead of waiting on the one-second timer, and they find child widgets by
 * object name. The wait box and message window tests follow the shared FrmWaitShow and FrmMessage
 * references, which become null when their windows go away.
 */
#include "platform/os/AppPaths.h"
#include "shell/MessageWindow.h"
#include "shell/OnlineHelpWindow.h"
#include "shell/WaitWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

class TestOnlineHelp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countdownRunsTenToZeroThenReloads();
    void clickWhileCountingRestartsAtTen();
    void missingPageNeverCountsDown();
    void waitBox_data();
    void waitBox();
    void waitBoxGoesWithItsOwner();
    void messageWindowReusedWhileOpen();

private:
    void writeHelp(const QByteArray &html);
    // Created in init and deleted in cleanup, so each test function starts with an empty
    // directory.
    QTemporaryDir *m_dir = nullptr;
};

void TestOnlineHelp::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    AppPaths::setProgramDir(m_dir->path());
}

void TestOnlineHelp::cleanup()
{
    // Reset before the delete so the program directory never points into the removed directory.
    AppPaths::setProgramDir(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestOnlineHelp::writeHelp(const QByteArray &html)
{
    // The help window loads this name from the program directory; missingPageNeverCountsDown
    // depends on the file being absent.
    QFile f(m_dir->filePath(QStringLiteral("Help.htm")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(html);
}

void TestOnlineHelp::countdownRunsTenToZeroThenReloads()
{
    writeHelp("<html><head><meta charset=\"utf-8\"></head><body>在线客服 状态</body></html>");
    // Loading starts on construction, which is why Panel1 is already visible on the next line.
    TFrmOnlineHelp w;
    QSignalSpy loads(&w, &TFrmOnlineHelp::documentComplete);
    QVERIFY(w.findChild<QLabel *>("Panel1")->isVisibleTo(&w)); // notice while loading
    QVERIFY(loads.wait(2000));
    QVERIFY(w.findChild<QTextBrowser *>("WebBrowser1")->toPlainText().contains(QStringLiteral("在线客服")));
    QVERIFY(!w.findChild<QLabel *>("Panel1")->isVisibleTo(&w));
    QVERIFY(w.findChild<QTimer *>("Timer1")->isActive());
    QCOMPARE(w.findChild<QTimer *>("Timer1")->interval(), 1000);
    QCOMPARE(w.findChild<QPushButton *>("RzBitBtn1")->text(), TFrmOnlineHelp::kRefreshing);

    QStringList shown;
    // Eleven ticks show the captions for 10 down to 0, and the timer keeps running through the 0
    // caption.
    for (int i = 0; i < 11; ++i) {
        w.Timer1Timer();
        shown << w.findChild<QPushButton *>("RzBitBtn1")->text();
        QVERIFY(w.findChild<QTimer *>("Timer1")->isActive());
    }
    QStringList expected;
    for (int n = 10; n >= 0; --n)
        expected << TFrmOnlineHelp::countdownCaption(n);
    QCOMPARE(shown, expected);
    QCOMPARE(expected.first(), QStringLiteral("10秒后刷新在线状态"));

    w.Timer1Timer(); // the tick after 0 reloads
    QCOMPARE(w.findChild<QPushButton *>("RzBitBtn1")->text(), TFrmOnlineHelp::kRefreshing);
    QVERIFY(!w.findChild<QTimer *>("Timer1")->isActive());
    QVERIFY(w.findChild<QLabel *>("Panel1")->isVisibleTo(&w));
    QVERIFY(loads.wait(2000)); // the reload completes and counting starts again
    QCOMPARE(loads.count(), 2);
    QVERIFY(w.findChild<QTimer *>("Timer1")->isActive());
    // countdown() is static and read through the class, so the value belongs to no single window.
    QCOMPARE(TFrmOnlineHelp::countdown(), 10);
}

void TestOnlineHelp::clickWhileCountingRestartsAtTen()
{
    writeHelp("<p>x</p>");
    TFrmOnlineHelp w;
    QSignalSpy loads(&w, &TFrmOnlineHelp::documentComplete);
    QVERIFY(loads.wait(2000));
    for (int i = 0; i < 4; ++i)
        w.Timer1Timer();
    // Each tick shows the current value and then lowers it, so four ticks from 10 show 10, 9, 8
    // and 7 and leave 6.
    QCOMPARE(TFrmOnlineHelp::countdown(), 6);
    // The click reloads at once; once that reload completes the count is back at 10, whatever it
    // was before.
    QTest::mouseClick(w.findChild<QPushButton *>("RzBitBtn1"), Qt::LeftButton);
    QVERIFY(loads.wait(2000));
    QCOMPARE(TFrmOnlineHelp::countdown(), 10);
    w.Timer1Timer();
    QCOMPARE(w.findChild<QPushButton *>("RzBitBtn1")->text(), TFrmOnlineHelp::countdownCaption(10));
}

void TestOnlineHelp::missingPageNeverCountsDown()
{
    // No Help.htm is written, so the load fails.
    TFrmOnlineHelp w;
    QSignalSpy loads(&w, &TFrmOnlineHelp::documentComplete);
    // Polled because the notice is hidden asynchronously after the failure.
    QTRY_VERIFY(!w.findChild<QLabel *>("Panel1")->isVisibleTo(&w));
    QCOMPARE(loads.count(), 0);
    QVERIFY(!w.findChild<QTimer *>("Timer1")->isActive());
    QCOMPARE(w.findChild<QPushButton *>("RzBitBtn1")->text(), TFrmOnlineHelp::kRefreshing);
    // The browser shows a message naming the missing file instead of a page.
    QVERIFY(w.findChild<QTextBrowser *>("WebBrowser1")->toPlainText().contains(QStringLiteral("Help.htm")));
}

void TestOnlineHelp::waitBox_data()
{
    QTest::addColumn<QString>("callerText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("compaction keeps the default") << QString() << TFrmWaitShow::kDefaultText;
    QTest::newRow("caller's text") << QStringLiteral("备份数据中，请稍后...")
                                   << QStringLiteral("备份数据中，请稍后...");
}

void TestOnlineHelp::waitBox()
{
    QFETCH(QString, callerText);
    QFETCH(QString, shown);
    QWidget owner;
    {
        // The empty callerText row checks that the default text replaces an empty one.
        WaitBox wait(&owner, callerText);
        QVERIFY(FrmWaitShow);
        QCOMPARE(FrmWaitShow.data(), wait.box());
        QCOMPARE(FrmWaitShow->findChild<QLabel *>("Panel1")->text(), shown);
        QCOMPARE(FrmWaitShow->windowTitle(), QStringLiteral("请稍后"));
        QVERIFY(FrmWaitShow->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(FrmWaitShow->isVisible());
    }
    // Polled because the box is freed asynchronously after it closes.
    QTRY_VERIFY(FrmWaitShow.isNull()); // closing frees it and clears the reference
}

void TestOnlineHelp::waitBoxGoesWithItsOwner()
{
    // Created on the heap so it can be deleted in the middle of the test, taking both windows with
    // it.
    auto *owner = new QWidget;
    TFrmWaitShow::showWait(owner);
    auto *messages = TFrmMessage::obtain(owner);
    messages->addLine(QStringLiteral("第3行：产品编号为空"));
    messages->showIfText();
    QVERIFY(FrmWaitShow && FrmMessage);
    delete owner;
    // Plain QVERIFY: both references are cleared as soon as the owner is destroyed, with no event
    // loop needed.
    QVERIFY(FrmWaitShow.isNull());
    QVERIFY(FrmMessage.isNull());
}

void TestOnlineHelp::messageWindowReusedWhileOpen()
{
    QWidget owner;
    TFrmMessage *first = TFrmMessage::obtain(&owner);
    QCOMPARE(first->windowTitle(), QStringLiteral("系统信息"));
    first->addLine(QStringLiteral("第2行：客户名称为空"));
    first->showIfText();
    QVERIFY(first->isVisible());

    // A second import while the window is open: same window, lines cleared first.
    TFrmMessage *second = TFrmMessage::obtain(&owner);
    QCOMPARE(second, first);
    QVERIFY(!second->hasText());
    second->addLine(QStringLiteral("第5行：单价不是数字"));
    QCOMPARE(second->findChild<QPlainTextEdit *>("Memo1")->toPlainText(), QStringLiteral("第5行：单价不是数字"));

    second->close();
    // Closing frees the window later, so poll until the reference clears.
    QTRY_VERIFY(FrmMessage.isNull());
    // After closing: a new window, not shown while it holds no text.
    TFrmMessage *third = TFrmMessage::obtain(&owner);
    QVERIFY(third);
    third->showIfText();
    // The new window holds no lines, so showIfText leaves it hidden.
    QVERIFY(!third->isVisible());
}

// QTEST_MAIN rather than the GUI-less form, because the widgets need a QApplication.
QTEST_MAIN(TestOnlineHelp)
#include "tst_onlinehelp.moc"
