/*
 * Runs the main window's report engine on an in-memory layout to check that layouts reach the
 * shell's data. That data is a field of DM1.Rmd_CpInfo, a report variable set through the main
 * window, and the amount-in-words function. The fixture writes the company name before TDM1 and
 * TFMain are created.
 */
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportModel.h"
#include "shell/DataModule.h"
#include "shell/MainWindow.h"
#include "shell/MoneyWords.h"
#include "tests/common/TestFixture.h"

#include <QtTest>

// The main window's report engines see the shell's services: company data through DM1.Rmd_CpInfo, the
// report variables set by the shell, and the amount in Chinese words.
class TestReportServices : public QObject
{
    Q_OBJECT
private slots:
    void enginesPrintShellData();
};

void TestReportServices::enginesPrintShellData()
{
    TestFixture fx;
    fx.exec("Update Company Set CPName = ?", {QStringLiteral("甲贸易公司")});
    TDM1 dm;
    TFMain main;
    // The window holds two distinct engines named RMReport1 and RMReportAll.
    QVERIFY(main.RMReport1 && main.RMReportAll);
    QCOMPARE(main.RMReport1->objectName(), QStringLiteral("RMReport1"));
    QCOMPARE(main.RMReportAll->objectName(), QStringLiteral("RMReportAll"));
    QVERIFY(main.RMReport1 != main.RMReportAll);
    // Every variable a layout may use is listed for the designer, set or not.
    for (const char *name :
         {"公司名称", "送货备注", "联色说明", "件数", "现金", "月结", "开始时间", "截止时间", "制单人"})
        QVERIFY2(ReportVariables::global().names().contains(QString::fromUtf8(name)), name);
    // A variable set through the main window reads back unchanged.
    main.setReportVariable(QStringLiteral("送货备注"), QStringLiteral("请核对"));
    QCOMPARE(main.reportVariable(QStringLiteral("送货备注")), QStringLiteral("请核对"));

    ReportLayout layout;
    ReportPage *page = layout.addPage();
    ReportBand *title = page->addBand(BandType::ReportTitle, QStringLiteral("Title"), 60);
    auto addMemo = [&](const QString &name, const QString &text, double y) {
        auto m = std::make_unique<MemoObject>();
        m->name = name;
        m->setText(text);
        m->geometry = QRectF(0, y, 400, 18);
        layout.addObject(title, std::move(m));
    };
    // The three memos print a field, a variable and a function call; each result must show up as a
    // text on the single prepared page.
    addMemo(QStringLiteral("Company"), QStringLiteral("[DM1.Rmd_CpInfo.\"CPName\"]"), 0);
    addMemo(QStringLiteral("Note"), QStringLiteral("[\"送货备注\"]"), 20);
    addMemo(QStringLiteral("Words"), QStringLiteral("[大写金额(1234.5)]"), 40);

    QString error;
    QVERIFY2(main.RMReport1->loadFromBytes(ReportLayoutIO::save(layout), &error), qPrintable(error));
    main.RMReport1->prepare();
    QCOMPARE(main.RMReport1->prepared().pageCount(), 1);
    const QStringList texts = main.RMReport1->prepared().pages.front().texts();
    QVERIFY2(texts.contains(QStringLiteral("甲贸易公司")), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("请核对")));
    // The function's output is compared with MoneyWords::toChinese on the same amount, so the test
    // follows that conversion rather than a fixed string.
    QVERIFY2(texts.contains(MoneyWords::toChinese(1234.5)), qPrintable(texts.join('|')));
}

QTEST_MAIN(TestReportServices)
#include "tst_reportservices.moc"
