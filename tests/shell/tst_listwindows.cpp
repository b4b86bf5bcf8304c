/*
 * Checks that each list window prints its own rows through a layout that names the window's data
 * set, and that the report registry knows those data sets whether or not a window is open.
 * printsItsList runs once per Kind row. Each run seeds one record in every table, registers the
 * row's entry and installs a one-field layout under the row's code. It then opens the matching
 * window, triggers its print action and inspects the recorded print job, the print name and the
 * SysLog entry. registeredWithoutWindows checks the registration done by the three registerWindows
 * calls alone, and printsWhatTheGridShows checks that a grid row filter narrows what is printed.
 */
#include "masterdata/FrmClient.h"
#include "masterdata/FrmProduct.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/MasterDescription.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrinting.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/ListDataSets.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "sms/PhraseBookWindow.h"
#include "sms/SendLogWindow.h"
#include "sms/SmsSendLog.h"
#include "sms/SmsWindows.h"
#include "system/SysEventWindow.h"
#include "system/SystemWindows.h"
#include "tests/common/ListLayoutRows.h"
#include "tests/common/TestFixture.h"

#include <QAction>
#include <QtTest>

// The list windows print through their layout rows: the data set each layout cites holds the window's
// rows, the print names its own title in the print log, and the design-time names are registered with
// the same fields the windows' data sets have.
class TestListWindows : public QObject
{
    Q_OBJECT
private slots:
    void printsItsList_data();
    void printsItsList();
    void registeredWithoutWindows();
    void printsWhatTheGridShows();
};

namespace {
// Row selector for printsItsList. The data rows store it as an int, and the test casts it back
// with Kind(kind).
enum Kind { Customers, Quotations, Products, Phrases, SendLog, SysLog };

// SysLog falls to the default branch, so any value outside the enum also yields kSysLog. Customers
// and products take their entries from MasterDescription; the rest come from ListDataSets
// constants.
const ListDataSets::Entry &entryOf(Kind kind)
{
    switch (kind) {
    case Customers:
        return MasterDescription::customers().dataSet;
    case Quotations:
        return ListDataSets::kQuotation;
    case Products:
        return MasterDescription::products().dataSet;
    case Phrases:
        return ListDataSets::kBaseSMS;
    case SendLog:
        return ListDataSets::kSMSLog;
    default:
        return ListDataSets::kSysLog;
    }
}

// The same six entries as entryOf, in Kind order. They are pointers so registeredWithoutWindows
// can loop over them.
QList<const ListDataSets::Entry *> allEntries()
{
    return {&MasterDescription::customers().dataSet,
            &ListDataSets::kQuotation,
            &MasterDescription::products().dataSet,
            &ListDataSets::kBaseSMS,
            &ListDataSets::kSMSLog,
            &ListDataSets::kSysLog};
}

// Makes field-name lists comparable regardless of case and order: {"Name", "code"} and {"CODE",
// "name"} both become {"code", "name"}. The list is taken by value, so the caller's list is not
// changed.
QStringList lower(QStringList names)
{
    for (QString &n : names)
        n = n.toLower();
    names.sort();
    return names;
}
} // namespace

// Each row gives the layout code to install, the one field that layout prints, a value seeded into
// that field, and the title expected in the print name. The quotations row expects the customers
// title because its print action is found on the customer window.
void TestListWindows::printsItsList_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("title");
    QTest::newRow("customers") << int(Customers) << "C001"
                               << "name"
                               << "甲公司"
                               << "客户资料";
    QTest::newRow("quotations") << int(Quotations) << "B001"
                                << "fPName"
                                << "茶杯"
                                << "客户资料";
    QTest::newRow("products") << int(Products) << "P001"
                              << "name"
                              << "茶杯"
                              << "产品资料";
    QTest::newRow("phrases") << int(Phrases) << "D001"
                             << "fName"
                             << "节日问候"
                             << "短信常用短语库";
    QTest::newRow("send log") << int(SendLog) << "E001"
                              << "fMSB"
                              << "货已发出"
                              << "短信发送记录";
    QTest::newRow("operation log") << int(SysLog) << "S001"
                                   << "A_ActLog"
                                   << "日志甲"
                                   << "系统日志记录";
}

void TestListWindows::printsItsList()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, title);
    TestFixture fx;
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    // Every table is seeded whichever row runs, so the window the row opens always finds a record.
    // The quotation reuses the K1 customer and P1 product inserted just before it.
    QVERIFY(fx.exec("Insert Into Client (code, name) Values ('K1', '甲公司')"));
    QVERIFY(fx.exec("Insert Into ItemCode (code, name) Values ('P1', '茶杯')"));
    QVERIFY(fx.exec(
        "Insert Into tQuotation (fCCode, fCName, fPCode, fPName, fPrice) Values ('K1', '甲公司', 'P1', '茶杯', 5)"));
    QVERIFY(fx.exec("Insert Into tSMSPhrase (fName, fType) Values ('节日问候', '问候')"));
    QVERIFY(fx.exec("Insert Into SysLog (A_Name, A_Act, A_ActLog) Values ('张三', '新增', '日志甲')"));
    // The send-log record is added through SmsSendLog::append rather than a raw insert.
    QVERIFY(SmsSendLog::append(QStringLiteral("13800000000"), QStringLiteral("货已发出")));
    const ListDataSets::Entry &entry = entryOf(Kind(kind));
    // The provider is registered before the window opens so the window can attach its live data
    // set under entry.key. Once the window is destroyed, the registry's source for that key must
    // be nullptr again.
    ListDataSets::registerProvider(entry);
    QVERIFY(ListLayoutRows::install(fx, code, QStringLiteral("列表"),
                                    ListLayoutRows::layout(QStringLiteral("标题"), entry.key, {field})));
    // Print jobs from the main window's report object are captured here; jobs and firstPageTexts
    // are read after the trigger.
    RecordingPrinterBackend *rec = ListLayoutRows::recordPrints(*main.RMReportAll);
    // Preset to a different bracketed value, so the later comparison proves the print itself wrote
    // the window's title into PrintName.
    LoginContext::instance().PrintName = QStringLiteral("[前一次打印]");
    // Cleared so that the user name found later in customer and quotation prints cannot come from
    // a value left in this global.
    ReportVariables::global().set(QStringLiteral("制单人"), QString());

    // Owns whichever window the switch creates. Resetting it at the end destroys the window, after
    // which its data set must be detached.
    std::unique_ptr<QWidget> window;
    QAction *print = nullptr;
    switch (Kind(kind)) {
    case Customers:
    case Quotations: {
        auto *w = new TFrmClient;
        window.reset(w);
        w->show();
        // The customer window serves two rows. Customers print through its act_dy command, and
        // quotations through a child action looked up by object name.
        print = kind == Customers ? w->command("act_dy") : w->findChild<QAction *>(QStringLiteral("Quotation_打印"));
        break;
    }
    case Products: {
        auto *w = new TFrmProduct;
        window.reset(w);
        w->show();
        print = w->command("act_dy");
        break;
    }
    case Phrases: {
        auto *w = new TFrmBaseSMS;
        window.reset(w);
        w->show();
        print = w->action(QStringLiteral("Act_Print"));
        break;
    }
    case SendLog: {
        auto *w = new TFrmSMSSendEvent;
        window.reset(w);
        w->show();
        print = w->action(QStringLiteral("Act_Print"));
        break;
    }
    case SysLog: {
        auto *w = new TFrmSysEvent;
        window.reset(w);
        w->show();
        print = w->findChild<QAction *>(QStringLiteral("Action5"));
        break;
    }
    }
    QVERIFY(print);
    // The window's live data set has exactly the fields the designer is told of.
    DataSet *live = ListDataSets::attached(entry);
    QVERIFY(live && live->isActive());
    QCOMPARE(lower(live->fieldNames()), lower(entry.fields));

    print->trigger();
    // No message box may appear. On failure, the captured box texts are joined with '|' into the
    // diagnostic.
    QVERIFY2(fx.messages().boxes().isEmpty(), qPrintable(fx.messages().texts().join('|')));
    QCOMPARE(rec->jobs.size(), 1);
    QVERIFY2(rec->jobs.front().firstPageTexts.contains(value), qPrintable(rec->jobs.front().firstPageTexts.join('|')));
    // The print name is the row's title in brackets, e.g. 产品资料 becomes [产品资料].
    QCOMPARE(LoginContext::instance().PrintName, "[" + title + "]");
    // Exactly one SysLog row must have action 打印, with a log text made of the bracketed title
    // followed by the success text.
    QCOMPARE(
        fx.scalar("Select Count(*) From SysLog Where A_Act = '打印' And A_ActLog = ?", {"[" + title + "] 打印成功！"})
            .toInt(),
        1);
    // The customer window's layouts name the user who printed them.
    const bool namesUser = kind == Customers || kind == Quotations;
    // The check runs both ways: customer and quotation prints must contain the title label
    // followed by the admin's name, and every other print must not.
    QCOMPARE(rec->jobs.front().firstPageTexts.contains(QStringLiteral("标题 ") + TestFixture::kAdminName), namesUser);

    window.reset();
    QVERIFY(!ListDataSets::attached(entry)); // a closed window's rows are gone
    QCOMPARE(ReportDataRegistry::global().source(entry.key), nullptr);
}

void TestListWindows::registeredWithoutWindows()
{
    TestFixture fx;
    TDM1 dm;
    TFMain main;
    // All six keys are removed first, so the checks below can only pass if the three
    // registerWindows calls register them again.
    for (const ListDataSets::Entry *e : allEntries())
        ReportDataRegistry::global().unregister(e->key);
    MasterData::registerWindows(main);
    Sms::registerWindows(main);
    System::registerWindows(main);
    for (const ListDataSets::Entry *e : allEntries()) {
        // Keys are matched without regard to case, but the field list must equal the entry's list
        // exactly, including order.
        QVERIFY2(ReportDataRegistry::global().keys().contains(e->key, Qt::CaseInsensitive), qPrintable(e->key));
        QCOMPARE(ReportDataRegistry::global().fields(e->key), e->fields);
        QCOMPARE(ReportDataRegistry::global().source(e->key), nullptr); // no window is open
    }
}

void TestListWindows::printsWhatTheGridShows()
{
    TestFixture fx;
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    QVERIFY(fx.exec("Insert Into Client (code, name) Values ('K1', '甲公司'), ('K2', '乙公司'), ('K3', '丙公司')"));
    ListDataSets::registerProvider(MasterDescription::customers().dataSet);
    QVERIFY(ListLayoutRows::install(
        fx, "C001", "客户列表", ListLayoutRows::layout("标题", MasterDescription::customers().dataSet.key, {"name"})));
    RecordingPrinterBackend *rec = ListLayoutRows::recordPrints(*main.RMReportAll);
    TFrmClient w;
    w.show();
    // The user filtered the list down to two customers (the grid's filter, as "过滤" sets it).
    w.grid()->setRowFilter([&w](int row) { return w.list()->valueAt(row, "code").toString() != "K2"; });
    // Printing through the same act_dy command must honour the grid filter. Both remaining names
    // must be on the first page, and the name of the filtered-out K2 must not.
    w.command("act_dy")->trigger();
    QCOMPARE(rec->jobs.size(), 1);
    const QStringList texts = rec->jobs.front().firstPageTexts;
    QVERIFY2(texts.contains("甲公司") && texts.contains("丙公司"), qPrintable(texts.join("|")));
    QVERIFY(!texts.contains("乙公司"));
}

QTEST_MAIN(TestListWindows)
#include "tst_listwindows.moc"
