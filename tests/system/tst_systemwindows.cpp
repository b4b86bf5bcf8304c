/*
 * Checks that the system menu actions of the main window open their windows and write their log
 * rows. A login hook logs in as admin through the fixture before the window is shown. Five modal
 * actions are triggered with every dialog dismissed at once, and the dialogs' classes are compared
 * in trigger order. The log viewer and calendar actions are then triggered twice each to prove a
 * single instance, and closing each instance clears its guarded pointer.
 */
#include "platform/widgets/MessageService.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowShell.h"
#include "system/CalendarWindow.h"
#include "system/SysEventWindow.h"
#include "system/SystemWindows.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QDialog>
#include <QTimer>
#include <QtTest>

class TestSystemWindows : public QObject
{
    Q_OBJECT
private slots:
    void actionsOpenTheirWindows();
};

void TestSystemWindows::actionsOpenTheirWindows()
{
    TestFixture fx;
    QVERIFY(fx.isValid());
    auto main = std::make_unique<TFMain>();
    // The hook reports false when the admin login fails; otherwise it marks the window logged in
    // and sets SkipCloseConfirm.
    main->runLoginHook = [&fx](TFMain *w) {
        if (!fx.loginAdmin())
            return false;
        w->markLoggedIn();
        LoginContext::instance().SkipCloseConfirm = true;
        return true;
    };
    System::registerWindows(*main);
    main->show();

    const QStringList modal = {"Act_DataBackup", "Act_DataRecovery", "Act_SysInit", "Act_ZipCode", "Act_CardNO"};
    for (const QString &name : modal)
        QVERIFY2(main->action(name)->isEnabled(), qPrintable(name));
    // Answers every modal with 0, so each trigger below returns without waiting on a dialog.
    fx.messages().setModalHandler([](QDialog *) { return 0; });
    for (const QString &name : modal)
        main->action(name)->trigger();
    QStringList classes;
    for (const auto &m : fx.messages().modals())
        classes << m.className;
    QCOMPARE(classes, (QStringList{"TFrmBackupData", "TFrmDataRestore", "TFrmSysinitialize", "TFrmPostCodeQuery",
                                   "TFrmIDCardQuery"}));
    // The three system windows write their "退出" rows.
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog where A_Act = '退出' and A_ActLog in "
                                      "('数据备份', '数据恢复', '系统初始化')"))
                 .toInt(),
             3);

    main->action(QStringLiteral("Act_SysLog"))->trigger();
    QVERIFY(FrmSysEvent);
    TFrmSysEvent *viewer = FrmSysEvent;
    // A second trigger must reuse the open viewer, and the count of 1 below shows it writes no
    // second "进入" row.
    main->action(QStringLiteral("Act_SysLog"))->trigger();
    QCOMPARE(FrmSysEvent.data(), viewer); // one viewer at a time
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog where A_Act = '进入' and A_ActLog = '系统日志查询'"))
                 .toInt(),
             1);
    viewer->close();
    // Runs the pending deferred deletions, so the guarded pointer can turn null and the viewer's
    // "退出" row exists before it is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(FrmSysEvent.isNull());
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from SysLog where A_Act = '退出' and A_ActLog = '系统日志查询'"))
                 .toInt(),
             1);

    main->action(QStringLiteral("Act_Calendar"))->trigger();
    QVERIFY(FrmCalendar);
    TFrmCalendar *cal = FrmCalendar;
    main->action(QStringLiteral("Act_Calendar"))->trigger();
    QCOMPARE(FrmCalendar.data(), cal);
    cal->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(FrmCalendar.isNull());
    main->close();
}

QTEST_MAIN(TestSystemWindows)
#include "tst_systemwindows.moc"
