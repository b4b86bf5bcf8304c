/*
 * Tests the list-layout run, which looks up a stored layout row by its code and then previews,
 * prints or designs that layout against report data. init gives each test a new fixture, data
 * module and main window, logs in as admin, and registers a two-row in-memory source under a fixed
 * key. cleanup unregisters the source and destroys the objects in reverse order. Layout rows are
 * written through ListLayoutRows. Boxes and modal dialogs pass through the fixture's scripted
 * message service, and prints go to a recording backend, so outcomes can be counted without a
 * screen or a printer.
 */
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportPreviewWindow.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/ListLayoutRun.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "tests/common/ListLayoutRows.h"
#include "tests/common/TestFixture.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QtTest>

using ListLayoutRun::Mode;
using ListLayoutRun::Outcome;

// The list-layout run: finding a row by its code, what every run sets, preview, print with its log
// entry, and a design saved into the row it came from.
class TestListLayoutRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void find_data();
    void find();
    void missingOrEmpty_data();
    void missingOrEmpty();
    void previewAndPrint();
    void designSavesIntoRow();
    void foreignLayoutRefused();
    void sendLogPrintsEveryReceiver();

private:
    // Created fresh for each test; cleanup resets the main window first and the fixture last.
    std::unique_ptr<TestFixture> m_fx;
    std::unique_ptr<TDM1> m_dm;
    std::unique_ptr<TFMain> m_main;
};

namespace {
// Registry key that test layouts bind to for the code and name rows.
const QString kKey = QStringLiteral("FTest.Rows");

void registerRows()
{
    // Two rows are registered so that a preview can be checked for the second row's name.
    auto rows = std::make_shared<ReportMemoryRows>(QStringList{QStringLiteral("code"), QStringLiteral("name")});
    rows->addRow({QStringLiteral("K01"), QStringLiteral("甲商行")});
    rows->addRow({QStringLiteral("K02"), QStringLiteral("乙商行")});
    ReportDataRegistry::global().registerSource(kKey, rows);
}
} // namespace

void TestListLayoutRun::init()
{
    // The fixture is created first, and admin login must succeed before any run.
    m_fx = std::make_unique<TestFixture>();
    m_dm = std::make_unique<TDM1>();
    m_main = std::make_unique<TFMain>();
    QVERIFY(m_fx->loginAdmin());
    registerRows();
}

void TestListLayoutRun::cleanup()
{
    // The source is unregistered so the global registry carries nothing over to the next test.
    ReportDataRegistry::global().unregister(kKey);
    m_main.reset();
    m_dm.reset();
    m_fx.reset();
}

void TestListLayoutRun::find_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("same") << "C001"
                          << "C001" << true;
    QTest::newRow("other case") << "C001"
                                << "c001" << true;
    QTest::newRow("other code") << "C001"
                                << "C002" << false;
    // A code containing an apostrophe still matches when asked in another case, so the quote is
    // handled as part of the value.
    QTest::newRow("apostrophe") << "O'1"
                                << "o'1" << true;
    // Text with quotes shaped like an always-true condition must find nothing, so the asked code
    // is matched only as a value.
    QTest::newRow("injection text") << "C001"
                                    << "x' Or '1'='1" << false;
}

void TestListLayoutRun::find()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    // install returns the new row id, which is compared with the found row below.
    const qint64 id = ListLayoutRows::install(*m_fx, stored, QStringLiteral("客户列表"), ListLayoutRows::layout("T"));
    QVERIFY(id > 0);
    // exists and find must agree on every row.
    QCOMPARE(ListLayoutRun::exists(asked), found);
    const auto row = ListLayoutRun::find(asked);
    QCOMPARE(row.has_value(), found);
    if (found) {
        QCOMPARE(row->id, id);
        QCOMPARE(row->name, QStringLiteral("客户列表"));
    }
}

void TestListLayoutRun::missingOrEmpty_data()
{
    QTest::addColumn<bool>("rowPresent");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("该打印样式不存在，请重新设置编号为“P001”的打印样式！");
    // The empty-layout text comes from the code under test; the test only checks that it is the
    // text shown.
    const QString empty = ListLayoutRun::emptyLayoutMessage(QStringLiteral("P001"));
    // A missing code gives Missing in every mode, while a row with no layout gives Failed for
    // preview and print.
    QTest::newRow("missing, preview") << false << int(Mode::Preview) << int(Outcome::Missing) << missing;
    QTest::newRow("missing, print") << false << int(Mode::Print) << int(Outcome::Missing) << missing;
    QTest::newRow("missing, design") << false << int(Mode::Design) << int(Outcome::Missing) << missing;
    QTest::newRow("no layout yet, preview") << true << int(Mode::Preview) << int(Outcome::Failed) << empty;
    QTest::newRow("no layout yet, print") << true << int(Mode::Print) << int(Outcome::Failed) << empty;
}

void TestListLayoutRun::missingOrEmpty()
{
    QFETCH(bool, rowPresent);
    QFETCH(int, mode);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    // Either a row with an empty layout is installed, or the table is cleared so that the code is
    // absent.
    if (rowPresent)
        QVERIFY(ListLayoutRows::install(*m_fx, QStringLiteral("P001"), QStringLiteral("产品"), QByteArray()));
    else
        QVERIFY(ListLayoutRows::clear(*m_fx));
    // A known title is set first so the test can tell whether the run changed it.
    LoginContext::instance().PrintName = QStringLiteral("[旧标题]");
    // Prints are recorded so the test can confirm that no job went out.
    RecordingPrinterBackend *rec = ListLayoutRows::recordPrints(*m_main->RMReportAll);
    const Outcome out =
        ListLayoutRun::run({QStringLiteral("P001"), QStringLiteral("产品资料"), {}, Mode(mode), nullptr});
    QCOMPARE(int(out), outcome);
    // Exactly one information box appears, no dialog opens, and nothing prints.
    QCOMPARE(m_fx->messages().texts(), QStringList{message});
    QCOMPARE(m_fx->messages().boxes().front().caption, QStringLiteral("提示"));
    QCOMPARE(m_fx->messages().boxes().front().icon, MessageService::Icon::Information);
    QVERIFY(m_fx->messages().modals().isEmpty());
    QVERIFY(rec->jobs.isEmpty());
    // The title is required to stay unchanged only when the code is missing.
    if (!rowPresent) // nothing at all happens for a missing code
        QCOMPARE(LoginContext::instance().PrintName, QStringLiteral("[旧标题]"));
}

void TestListLayoutRun::previewAndPrint()
{
    QVERIFY(ListLayoutRows::install(
        *m_fx, QStringLiteral("C001"), QStringLiteral("客户资料列表"),
        ListLayoutRows::layout(QStringLiteral("客户一览"), kKey, {QStringLiteral("code"), QStringLiteral("name")})));
    LoginContext::instance().PrintName = QStringLiteral("[旧标题]");
    QStringList shown;
    // The handler copies the first prepared page's texts while the preview is open, then rejects
    // it so the run can return.
    m_fx->messages().setModalHandler([&](QDialog *d) {
        if (qobject_cast<ReportPreviewWindow *>(d))
            shown = m_main->RMReportAll->prepared().pages.front().texts();
        return int(QDialog::Rejected);
    });
    // The code is asked in lower case against the stored C001, and the single pair is passed as a
    // report variable.
    const ListLayoutRun::Request preview{QStringLiteral("c001"),
                                         QStringLiteral("客户资料"),
                                         {{QStringLiteral("制单人"), QStringLiteral("张三")}},
                                         Mode::Preview,
                                         nullptr};
    QCOMPARE(ListLayoutRun::run(preview), Outcome::Done);
    QCOMPARE(m_fx->messages().modals().size(), 1);
    // The page must show the layout title followed by the variable's value, plus the second data
    // row's name. On failure every page text is printed.
    QVERIFY2(shown.contains(QStringLiteral("客户一览 张三")), qPrintable(shown.join('|')));
    QVERIFY(shown.contains(QStringLiteral("乙商行")));
    // The report takes its file name from the row's stored name, and PrintName becomes the request
    // title in brackets: 客户资料 gives [客户资料].
    QCOMPARE(m_main->RMReportAll->fileName(), QStringLiteral("客户资料列表"));
    QCOMPARE(LoginContext::instance().PrintName, QStringLiteral("[客户资料]"));
    QCOMPARE(ReportVariables::global().value(QStringLiteral("制单人")).toString(), QStringLiteral("张三"));

    // A print goes out without a dialog and logs under the title of this run.
    RecordingPrinterBackend *rec = ListLayoutRows::recordPrints(*m_main->RMReportAll);
    // The print reuses the preview request with a different mode and title.
    ListLayoutRun::Request print = preview;
    print.mode = Mode::Print;
    print.title = QStringLiteral("短信发送记录");
    QCOMPARE(ListLayoutRun::run(print), Outcome::Done);
    QCOMPARE(rec->jobs.size(), 1);
    // No print dialog appears; the job goes straight to the backend.
    QCOMPARE(rec->dialogsShown, 0);
    // The job is named after the row's name, while the log entry below carries the request title
    // in brackets.
    QCOMPARE(rec->jobs.front().options.jobName, QStringLiteral("客户资料列表"));
    QCOMPARE(m_fx->scalar("Select Count(*) From SysLog Where A_Act = ? And A_ActLog = ?",
                          {QStringLiteral("打印"), QStringLiteral("[短信发送记录] 打印成功！")})
                 .toInt(),
             1);
    // A successful print shows no box.
    QVERIFY(m_fx->messages().boxes().isEmpty());
}

void TestListLayoutRun::designSavesIntoRow()
{
    // Both rows start with the same layout bytes, so the untouched row can be compared byte for
    // byte.
    const QByteArray original = ListLayoutRows::layout(QStringLiteral("旧"));
    const qint64 id = ListLayoutRows::install(*m_fx, QStringLiteral("S001"), QStringLiteral("日志"), original);
    QVERIFY(m_fx->exec("Insert Into tReportInfo (A_Code, A_Name, A_Report) Values ('D001', '短语', ?)", {original}));
    // A fixed clock makes the stored modify date checkable.
    m_fx->setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 0)));
    QByteArray saved;
    // The handler acts for the user. It adds a page footer so the layout differs, keeps the bytes,
    // saves, and accepts only if the save succeeded.
    m_fx->messages().setModalHandler([&](QDialog *d) {
        auto *designer = qobject_cast<ReportDesigner *>(d);
        if (!designer)
            return int(QDialog::Rejected);
        designer->addBand(BandType::PageFooter);
        saved = designer->layoutBytes();
        return designer->save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    QCOMPARE(ListLayoutRun::run({QStringLiteral("S001"), QStringLiteral("系统日志记录"), {}, Mode::Design, nullptr}),
             Outcome::Done);
    QCOMPARE(LoginContext::instance().PrintName, QStringLiteral("[系统日志记录]"));
    QVERIFY(!saved.isEmpty() && saved != original);
    // The saved bytes land in the row found by code, with the admin as modifier and the fixed day
    // as the modify date.
    QCOMPARE(m_fx->scalar("Select A_Report From tReportInfo Where A_ID = ?", {id}).toByteArray(), saved);
    QCOMPARE(m_fx->scalar("Select A_ModifyMaker From tReportInfo Where A_ID = ?", {id}).toString(),
             TestFixture::kAdminName);
    QVERIFY(
        m_fx->scalar("Select A_ModifyDate From tReportInfo Where A_ID = ?", {id}).toString().startsWith("2026-12-15"));
    // The other row is untouched.
    QCOMPARE(m_fx->scalar("Select A_Report From tReportInfo Where A_Code = 'D001'").toByteArray(), original);
    // The D001 row has no modifier, so the save touched only the S001 row.
    QVERIFY(m_fx->scalar("Select A_ModifyMaker From tReportInfo Where A_Code = 'D001'").toString().isEmpty());

    // A row without a layout yet opens the designer on a new one.
    QVERIFY(m_fx->exec("Update tReportInfo Set A_Report = Null Where A_ID = ?", {id}));
    // With the layout set to Null the designer opens a new one, and the same handler saves it into
    // the row.
    QCOMPARE(ListLayoutRun::run({QStringLiteral("S001"), QStringLiteral("系统日志记录"), {}, Mode::Design, nullptr}),
             Outcome::Done);
    QVERIFY(!m_fx->scalar("Select A_Report From tReportInfo Where A_ID = ?", {id}).toByteArray().isEmpty());
}

void TestListLayoutRun::foreignLayoutRefused()
{
    // The stored bytes start with another report file format's header, which the run does not
    // load.
    QVERIFY(ListLayoutRows::install(*m_fx, QStringLiteral("E001"), QStringLiteral("短信"),
                                    QByteArray("ReportMachine Report File 3.0\x1a", 30)));
    // Both preview and design refuse it with one error box and no dialog. Messages are cleared
    // between modes so each count starts at zero.
    for (Mode mode : {Mode::Preview, Mode::Design}) {
        m_fx->messages().clear();
        QCOMPARE(ListLayoutRun::run({QStringLiteral("E001"), QStringLiteral("短信发送记录"), {}, mode, nullptr}),
                 Outcome::Failed);
        QCOMPARE(m_fx->messages().boxes().size(), 1);
        QCOMPARE(m_fx->messages().boxes().front().icon, MessageService::Icon::Error);
        QVERIFY(m_fx->messages().modals().isEmpty());
    }
}

// The delivered send log previewed: a send to seven numbers prints every number, its row grown to the
// lines the list takes, so none is cut at the top or bottom of the row.
void TestListLayoutRun::sendLogPrintsEveryReceiver()
{
    // The delivered send-log layout is read from the test resources.
    QFile file(QStringLiteral(TEST_SOURCE_DIR "/resources/listlayouts/E001.rmf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(ListLayoutRows::install(*m_fx, QStringLiteral("E001"), QStringLiteral("短信发送记录"), file.readAll()));
    const QString receivers =
        QStringLiteral("13800000001,13800000002,13800000003,13800000004,13800000005,13800000006,13800000007");
    // The layout binds to data under this key, so the rows are registered there for the run.
    const QString key = QStringLiteral("FrmSMSSendEvent.SMSLog");
    auto rows = std::make_shared<ReportMemoryRows>(QStringList{"fUserID", "fUser", "fMobNO", "fSTime", "fMSB"});
    // The first row holds seven numbers in one field and the second holds one, so their cells
    // should differ in height.
    rows->addRow({"001", "张会计", receivers, "2026-03-05 08:30:00", "货已发出，请于月底前付清货款并回复确认"});
    rows->addRow({"001", "张会计", "13900000009", "2026-03-06 09:15:00", "请查收"});
    ReportDataRegistry::global().registerSource(key, rows);
    PreparedPage page;
    // The first prepared page is copied while the preview is open.
    m_fx->messages().setModalHandler([&](QDialog *d) {
        if (qobject_cast<ReportPreviewWindow *>(d))
            page = m_main->RMReportAll->prepared().pages.front();
        return int(QDialog::Rejected);
    });
    const Outcome out =
        ListLayoutRun::run({QStringLiteral("E001"), QStringLiteral("短信发送记录"), {}, Mode::Preview, nullptr});
    // The source is unregistered straight after the run, before any check can end the test,
    // because cleanup removes only kKey.
    ReportDataRegistry::global().unregister(key);
    QCOMPARE(out, Outcome::Done);
    QCOMPARE(m_fx->messages().modals().size(), 1);

    std::vector<const PrimText *> cells;
    // Only text primitives named DMobile are kept, one cell for each data row.
    for (const ReportPrimitive &p : page.items)
        if (const PrimText *t = p.text(); t && p.objectName == u"DMobile")
            cells.push_back(t);
    QCOMPARE(cells.size(), size_t(2));
    QCOMPARE(cells.front()->text, receivers);
    // Two numbers with their commas on a line: seven numbers take four lines, and the row holds them.
    QImage device(1, 1, QImage::Format_ARGB32);
    // Fonts are measured on a one-pixel image set to 96 dots per inch, which is 96 / 0.0254 dots
    // per metre, so heights come out in pixels at that resolution.
    device.setDotsPerMeterX(qRound(96 / 0.0254));
    device.setDotsPerMeterY(qRound(96 / 0.0254));
    QFont font(cells.front()->font.family);
    font.setPointSizeF(cells.front()->font.pointSize);
    const QFontMetricsF fm(font, &device);
    // The cell height, converted from millimetres to pixels, must hold four font lines; on failure
    // the height is printed.
    QVERIFY2(ReportUnits::mmToPx(cells.front()->rect.height()) >= 4 * fm.height(),
             qPrintable(QString::number(cells.front()->rect.height())));
    // The seven-number cell is taller than the one-number cell, so the row grew with its content.
    QVERIFY(cells.front()->rect.height() > cells.back()->rect.height());
}

QTEST_MAIN(TestListLayoutRun)
#include "tst_listlayoutrun.moc"
