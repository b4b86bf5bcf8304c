#include "delivery/BatchStatementQuery.h"
#include "delivery/BlankForms.h"
#include "delivery/FrmBatchPrint.h"
#include "delivery/FrmSaleFindSelect.h"
#include "delivery/NoteNumberColumn.h"
#include "delivery/NotePrintData.h"
#include "delivery/SaleReport.h"
#include "delivery/SaleXSD.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreviewWindow.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/DataModule.h"
#include "shell/LayoutStore.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/PrintFixups.h"
#include "shell/ReportServices.h"
#include "tests/common/DeliveredLayouts.h"
#include "tests/common/PdfWords.h"
#include "tests/common/TestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

// The delivered note and statement layouts as a customer reads them: printed over notes numbered the
// way the program numbers them, no number broken over two lines, no text drawn over another, the
// discount shown; blank forms without figures; the batch window's checks before it prints and its print
// from the preview (every page in order, a printer failing midway told and not logged); grid columns
// wide enough for a whole note number.
class TestPrintedLayouts : public QObject
{
    Q_OBJECT
private slots:
    void deliveredLayouts_data();
    void deliveredLayouts();
    void tradersFigures_data();
    void tradersFigures();
    void sheetsPerNote_data();
    void sheetsPerNote();
    void blankForms_data();
    void blankForms();
    void batchChecks_data();
    void batchChecks();
    void batchPrintsPreviewedPages_data();
    void batchPrintsPreviewedPages();
    void batchPrintIsLoggedAsPrinted_data();
    void batchPrintIsLoggedAsPrinted();
    void noteNumberColumns();
};

namespace {
const QString kNote1 = QStringLiteral("XSD-2026-12-14-001");
const QString kNote2 = QStringLiteral("XSD-2026-12-14-002");

bool addNotes(TestFixture &f)
{
    return f.exec("Insert Into Client (code, name) Values ('KH00001', '深圳市南山区甲五金商店')")
           && f.exec("Insert Into xsfh (code, clientcode, clientname, address, tel, contactman, orderdate, makedate, "
                     "payment, username, bz) Values "
                     "(?, 'KH00001', '深圳市南山区甲五金商店', '深圳市南山区科技园南路88号', '0755-86001234', '张三', "
                     "'2026-12-14 00:00:00', '2026-12-14 09:00:00', '月结', '系统管理员', '请于下午送达'),"
                     "(?, 'KH00001', '深圳市南山区甲五金商店', '深圳市南山区科技园南路88号', '0755-86001234', '张三', "
                     "'2026-12-14 00:00:00', '2026-12-14 09:05:00', '月结', '系统管理员', '')",
                     {kNote1, kNote2})
           && f.exec(
               "Insert Into xsfh_content (mainform, itemcode, itemname, spec, unit, countt, price, zk, money, bz) "
               "Values (?, 'P000001', '不锈钢六角螺丝', 'M4×20', '盒', 100, 12, 95, 1140, '加急'),"
               "(?, 'P000002', '平垫圈', 'M4', '包', 3, 5, 100, 15, ''),"
               "(?, 'P000001', '不锈钢六角螺丝', 'M4×20', '盒', 1, 12, 100, 12, '')",
               {kNote1, kNote1, kNote2});
}

// "确定(&O)" of the batch window, clicked.
void clickOk(TFrmBatchPrint &w)
{
    QPushButton *ok = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("确定(&O)"))
            ok = b;
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

const QString kTraderNote = QStringLiteral("XSD-2026-12-14-003");

// A metals trader's note: fractions of a cent in prices, six-figure quantities, eight- to ten-digit
// amounts, names of 12 to 20 characters, 规格 texts that must not break, remarks empty and long.
struct TraderLine
{
    QString name, spec, unit;
    double count, price, zk, money;
    QString remark;
};
const TraderLine kTraderLines[] = {
    {"江苏无锡精密冷轧不锈钢带材", "1.2×1250×2500", "张", 12500, 0.068, 100, 850, ""},
    {"浙江宁波高强度镀锌方管焊接型材料", "BVR-2.5平方", "米", 150000.5, 12.35, 100, 1852506.18, "加急"},
    {"上海宝钢热轧酸洗板卷一级品质量保证", "Q235B", "kg", 8800.25, 1250, 100, 11000312.5,
     "客户要求分两批送货，第一批于本周五上午送到仓库，第二批另行通知，送货前请先电话联系仓库管理员"},
    {"广东佛山南海区铝合金门窗型材氧化喷涂加工", "6063-T5", "吨", 98765.4321, 12345.6789, 100, 1219326311.13,
     "到货后三日内付清货款"},
    {"天津荣程冷拔无缝钢管", "φ89×4.5", "根", 3, 1234567.89, 95, 3518518.49, ""},
};
// The figures as they must print, each whole on one line.
const QStringList kTraderFigures = {"12500",         "0.068",        "850.00",      "1.2×1250×2500",    "150000.5",
                                    "12.35",         "1,852,506.18", "BVR-2.5平方", "8800.25",          "1,250.00",
                                    "11,000,312.50", "98765.4321",   "12,345.6789", "1,219,326,311.13", "1,234,567.89",
                                    "3,518,518.49",  "95%"};

bool addNote(TestFixture &f, const QString &code, const std::vector<TraderLine> &lines)
{
    if (!f.exec("Insert Into xsfh (code, clientcode, clientname, address, tel, contactman, orderdate, makedate, "
                "payment, username, bz) Values (?, 'KH00001', '深圳市南山区甲五金商店', '深圳市南山区科技园南路88号', "
                "'0755-86001234', '张三', '2026-12-14 00:00:00', '2026-12-14 10:00:00', '月结', '系统管理员', '')",
                {code}))
        return false;
    int n = 0;
    for (const TraderLine &l : lines)
        if (!f.exec("Insert Into xsfh_content (mainform, itemcode, itemname, spec, unit, countt, price, zk, money, bz) "
                    "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {code, QStringLiteral("P%1").arg(++n, 6, 10, QLatin1Char('0')), l.name, l.spec, l.unit, l.count,
                     l.price, l.zk, l.money, l.remark}))
            return false;
    return true;
}

bool prepareDelivered(TestFixture &fx, ReportEngine &engine, const QString &className, const QString &name,
                      const QStringList &notes, QString *error, int *firstNoteRows = nullptr)
{
    return DeliveredLayouts::prepare(fx, engine, className, name, notes, error, firstNoteRows);
}

QString describe(const QList<PdfWords::Word> &words)
{
    QStringList out;
    for (const auto &w : words)
        out << QStringLiteral("%1@%2,%3").arg(w.text).arg(w.box.x(), 0, 'f', 0).arg(w.box.y(), 0, 'f', 0);
    return out.join(u' ');
}
} // namespace

void TestPrintedLayouts::deliveredLayouts_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    TestFixture fx;
    LayoutStore store(fx.systemFile(QStringLiteral("Report.db")));
    for (const QString &cls : {LayoutStore::kClassNote, LayoutStore::kClassStatement})
        for (const StoredLayout &l : store.layouts(cls))
            QTest::newRow(qPrintable(l.name)) << cls << l.name;
}

void TestPrintedLayouts::deliveredLayouts()
{
    QFETCH(QString, className);
    QFETCH(QString, name);
    TestFixture fx;
    ReportServices::install();
    QVERIFY(addNotes(fx));
    ReportEngine engine;
    QString error;
    const bool note = className == LayoutStore::kClassNote;
    int firstNoteRows = 0;
    QVERIFY2(prepareDelivered(fx, engine, className, name, {kNote1, kNote2}, &error, &firstNoteRows),
             qPrintable(error));
    if (note)
        QCOMPARE(firstNoteRows, 2);
    QVERIFY2(engine.warnings().isEmpty(), qPrintable(engine.warnings().join(u'\n')));
    const auto words = PdfWords::read(engine.prepared(), fx.tempDir() + QStringLiteral("layout.pdf"), &error);
    QVERIFY2(!words.isEmpty(), qPrintable(error));

    const QStringList overlaps = PdfWords::overlaps(words);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n') + QStringLiteral("\n") + describe(words)));
    QStringList whole{kNote1, kNote2, QStringLiteral("深圳市南山区甲五金商店"), QStringLiteral("1,140.00")};
    // The discount is printed, so that 100 × 12.00 = 1140.00 reads right.
    whole << QStringLiteral("95%");
    const QStringList broken = PdfWords::notWhole(words, whole);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u' ') + QStringLiteral("\n") + describe(words)));
    // Page numbers stand clear of the column titles (the overlap test) and are printed once per page.
    int pageNumbers = 0;
    for (const auto &w : words)
        pageNumbers += w.text.startsWith(QStringLiteral("第1页")) ? 1 : 0;
    QCOMPARE(pageNumbers, note ? 2 : 1);
}

void TestPrintedLayouts::tradersFigures_data() { deliveredLayouts_data(); }

// The trader's note printed with every delivered note and statement layout: every figure whole on one
// line, no two words on top of each other, no word across a rule, every name and 规格 printed
// whole (the row grows or the text is made smaller, never cut).
void TestPrintedLayouts::tradersFigures()
{
    QFETCH(QString, className);
    QFETCH(QString, name);
    TestFixture fx;
    ReportServices::install();
    QVERIFY(fx.exec("Insert Into Client (code, name) Values ('KH00001', '深圳市南山区甲五金商店')"));
    QVERIFY(addNote(fx, kTraderNote, std::vector<TraderLine>(std::begin(kTraderLines), std::end(kTraderLines))));
    ReportEngine engine;
    QString error;
    QVERIFY2(prepareDelivered(fx, engine, className, name, {kTraderNote}, &error), qPrintable(error));
    const PreparedReport &report = engine.prepared();
    const auto words = PdfWords::read(report, fx.tempDir() + QStringLiteral("trader.pdf"), &error);
    QVERIFY2(!words.isEmpty(), qPrintable(error));
    const QStringList broken = PdfWords::notWhole(words, kTraderFigures);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u' ') + QStringLiteral("\n") + describe(words)));
    const QStringList overlaps = PdfWords::overlaps(words);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u'\n')));
    // and a cell's text keeps clear of its rules: a little room on either side
    const QStringList crossing = PdfWords::acrossRules(words, report, 1.5);
    QVERIFY2(crossing.isEmpty(), qPrintable(crossing.join(u'\n')));
    // Names and 规格 whole in their cells (wrapped in a grown row or smaller, never cut).
    QStringList names, specs;
    for (const PreparedPage &page : report.pages)
        for (const ReportPrimitive &p : page.items)
            if (const PrimText *t = p.text()) {
                QVERIFY2(!t->text.contains(QStringLiteral("…")) && !t->text.contains(u'#'), qPrintable(t->text));
                (p.objectName == QStringLiteral("ItemName") ? names : specs) << QString(t->text).remove(u'\n');
            }
    for (const TraderLine &l : kTraderLines) {
        QVERIFY2(names.contains(l.name), qPrintable(l.name));
        QVERIFY2(specs.contains(l.spec), qPrintable(l.spec));
    }
}

void TestPrintedLayouts::sheetsPerNote_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("sheets");
    const QString threePart = QStringLiteral("三联送货单 241×140"), a4 = QStringLiteral("A4 送货单");
    // 15 lines to a sheet of the three-part form, 37 to an A4 sheet, the totals' room kept on each
    for (auto [lines, sheets] : {std::pair{15, 1}, {16, 2}, {29, 2}, {30, 2}, {31, 3}})
        QTest::addRow("three-part, %d lines", lines) << threePart << lines << sheets;
    for (auto [lines, sheets] : {std::pair{37, 1}, {38, 2}, {74, 2}, {75, 3}})
        QTest::addRow("A4, %d lines", lines) << a4 << lines << sheets;
}

// A note fills its sheets and ends with its last lines and the totals together: never a sheet of empty
// ruled rows and the totals only.
void TestPrintedLayouts::sheetsPerNote()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    QFETCH(int, sheets);
    TestFixture fx;
    ReportServices::install();
    QVERIFY(fx.exec("Insert Into Client (code, name) Values ('KH00001', '深圳市南山区甲五金商店')"));
    std::vector<TraderLine> rows;
    for (int i = 0; i < lines; ++i)
        rows.push_back({QStringLiteral("不锈钢六角螺丝"), "M4×20", "盒", 100, 0.068, 100, 6.8, ""});
    QVERIFY(addNote(fx, kTraderNote, rows));
    ReportEngine engine;
    QString error;
    QVERIFY2(prepareDelivered(fx, engine, LayoutStore::kClassNote, name, {kTraderNote}, &error), qPrintable(error));
    const PreparedReport &report = engine.prepared();
    QCOMPARE(report.pageCount(), sheets);
    const PreparedPage &last = report.pages.back();
    QVERIFY(last.findText(QStringLiteral("SumMoneyN")));
    QStringList lineNumbers;
    for (const ReportPrimitive &p : last.items)
        if (p.objectName == QStringLiteral("LineNo") && p.text())
            lineNumbers << p.text()->text;
    QVERIFY2(lineNumbers.contains(QString::number(lines)), qPrintable(lineNumbers.join(u' ')));
}

void TestPrintedLayouts::blankForms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("numbered");
    for (const char *layout : {"三联送货单 241×140", "A4 送货单"}) {
        QTest::addRow("%s, numbered", layout) << QString::fromUtf8(layout) << true;
        QTest::addRow("%s, not numbered", layout) << QString::fromUtf8(layout) << false;
    }
}

void TestPrintedLayouts::blankForms()
{
    QFETCH(QString, name);
    QFETCH(bool, numbered);
    TestFixture fx;
    QVERIFY(addNotes(fx));
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    TFrmBatchPrint w(nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    w.layoutBox->setCurrentIndex(w.layoutBox->findText(name));
    QCOMPARE(w.layoutBox->currentText(), name);
    w.findChild<QCheckBox *>("blankReportBox")->setChecked(true);
    w.numberBlanks->setChecked(numbered);
    w.copies->setValue(2);
    QVERIFY2(w.RzBitBtn2Click(false), qPrintable(fx.messages().texts().join(u'\n')));
    const PreparedReport &report = main.RMReport1->prepared();
    QCOMPARE(report.pageCount(), 2);
    QString error;
    const auto words = PdfWords::read(report, fx.tempDir() + QStringLiteral("blank.pdf"), &error);
    QVERIFY2(!words.isEmpty(), qPrintable(error));
    QStringList texts;
    for (const auto &word : words)
        texts << word.text;
    const QString all = texts.join(u' ');
    // No figures, no line numbers, no amount in words: the clerk writes them in by hand.
    QVERIFY2(!all.contains(QStringLiteral("0.00")) && !all.contains(QStringLiteral("零元整"))
                 && !all.contains(QStringLiteral("￥")),
             qPrintable(all));
    for (const QString &t : texts) {
        bool isNumber = false;
        t.toInt(&isNumber);
        QVERIFY2(!isNumber, qPrintable(t + QStringLiteral(" in ") + all));
    }
    QVERIFY2(all.contains(QStringLiteral("系统管理员")), qPrintable(all)); // the maker stays
    // The totals keep their captions, for the figures written in by hand.
    QVERIFY2(all.contains(QStringLiteral("合计金额（大写）：")) && all.contains(QStringLiteral("小写：")),
             qPrintable(all));
    // The bar code reads no number.
    for (const auto &page : report.pages)
        for (const ReportPrimitive &p : page.items)
            if (const auto *b = std::get_if<PrimBarcode>(&p.data))
                QVERIFY2(b->data.isEmpty(), qPrintable(b->data));
    // The numbers of the next notes only when asked for.
    QCOMPARE(all.contains(QStringLiteral("XSD-")), numbered);
    QCOMPARE(all.contains(QStringLiteral("NO．")), !numbered);
    QVERIFY(!all.contains(kNote1) && !all.contains(kNote2));
    ReportDataRegistry::global().unregister(NotePrintData::kXSReport);
}

void TestPrintedLayouts::batchChecks_data()
{
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("blank start") << false << "" << kNote2 << "请输入起始编号。"
                                 << "start";
    QTest::newRow("blank start, blanks typed") << false << "   " << kNote2 << "请输入起始编号。"
                                               << "start";
    QTest::newRow("blank end") << false << kNote1 << ""
                               << "请输入结束编号。"
                               << "end";
    QTest::newRow("both blank") << false << ""
                                << ""
                                << "请输入起始编号。"
                                << "start";
    QTest::newRow("blank list") << true << ""
                                << ""
                                << "请指定筛选编号。"
                                << "list";
}

void TestPrintedLayouts::batchChecks()
{
    QFETCH(bool, listMode);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestFixture fx;
    QVERIFY(addNotes(fx));
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    TFrmBatchPrint w(nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (listMode)
        QTest::mouseClick(w.listMode, Qt::LeftButton);
    for (auto [box, text] : {std::pair{w.startCode, start}, std::pair{w.endCode, end}}) {
        if (!box->isEnabled())
            continue;
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
    }
    fx.messages().clear();
    clickOk(w);
    QCOMPARE(fx.messages().texts(), QStringList{message});
    QCOMPARE(fx.messages().boxes().front().caption, QStringLiteral("提示"));
    QCOMPARE(fx.messages().boxes().front().icon, MessageService::Icon::Information);
    QWidget *expected = focus == u"start" ? w.startCode
                        : focus == u"end" ? static_cast<QWidget *>(w.endCode)
                                          : w.codeList;
    QCOMPARE(QApplication::focusWidget(), expected);
    // Nothing was previewed or prepared.
    for (const auto &m : fx.messages().modals())
        QVERIFY2(m.className != QStringLiteral("ReportPreviewWindow"), qPrintable(m.className));
    QCOMPARE(main.RMReport1->prepared().pageCount(), 0);
}

void TestPrintedLayouts::batchPrintsPreviewedPages_data()
{
    QTest::addColumn<int>("failsAtPage");
    QTest::newRow("printer takes every page") << 0;
    QTest::newRow("printer fails on the first page") << 1;
    QTest::newRow("printer fails on the second page") << 2;
}

// The clerk previews a range of notes and presses the preview's print button: the printer gets the
// previewed pages, each note's in turn. A printer failing midway is told under "错误" with its name, and
// the job is not logged as printed.
void TestPrintedLayouts::batchPrintsPreviewedPages()
{
    QFETCH(int, failsAtPage);
    TestFixture fx;
    QVERIFY(addNotes(fx));
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    auto backend = std::make_unique<RecordingPrinterBackend>();
    backend->failsAtPage = failsAtPage;
    RecordingPrinterBackend *printer = backend.get();
    main.RMReport1->setPrinterBackend(std::move(backend));
    TFrmBatchPrint w(nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    for (auto [box, text] : {std::pair{w.startCode, kNote1}, std::pair{w.endCode, kNote2}}) {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
    }
    QList<QStringList> previewed;
    fx.messages().setModalHandler([&](QDialog *d) {
        if (auto *preview = qobject_cast<ReportPreviewWindow *>(d)) {
            for (const PreparedPage &page : main.RMReport1->prepared().pages)
                previewed << page.texts();
            preview->findChild<QToolButton *>(QStringLiteral("btnPrint"))->click();
        }
        return 0;
    });
    const int logged = fx.scalar("Select Count(*) From SysLog Where A_Act = '打印'").toInt();
    fx.messages().clear();
    clickOk(w);
    QCOMPARE(previewed.size(), 2); // one page per note
    QVERIFY(previewed[0].join(u'|').contains(kNote1) && !previewed[0].join(u'|').contains(kNote2));
    QVERIFY(previewed[1].join(u'|').contains(kNote2));
    QCOMPARE(printer->jobs.size(), 1);
    const RecordingPrinterBackend::Job &job = printer->jobs.front();
    const qsizetype printed = failsAtPage ? failsAtPage - 1 : previewed.size();
    QCOMPARE(job.pageTexts, previewed.mid(0, printed));
    QCOMPARE(job.finished, failsAtPage == 0);
    const int logs = fx.scalar("Select Count(*) From SysLog Where A_Act = '打印'").toInt();
    if (failsAtPage == 0) {
        QVERIFY2(fx.messages().boxes().isEmpty(), qPrintable(fx.messages().texts().join(u'|')));
        QCOMPARE(logs, logged + 1);
    } else {
        QCOMPARE(fx.messages().boxes().size(), 1);
        const auto &box = fx.messages().boxes().front();
        QCOMPARE(box.caption, QStringLiteral("错误"));
        QVERIFY2(box.text.contains(QStringLiteral("“测试打印机”")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("第%1页").arg(failsAtPage)), qPrintable(box.text));
        QCOMPARE(logs, logged); // not claimed as printed
    }
    ReportDataRegistry::global().unregister(NotePrintData::kXSReport);
}

void TestPrintedLayouts::batchPrintIsLoggedAsPrinted_data()
{
    QTest::addColumn<QString>("mode"); // "range", "list", "blank"
    QTest::addColumn<bool>("numbered");
    // "%1": the first blank number, "%2": the last one's number part (the notes' numbers are long)
    QTest::addColumn<QString>("logged");
    QTest::newRow("range of four") << "range" << false << "[批量打印] 单号：XSD-2026-12-14-001至004 打印成功！";
    QTest::newRow("list of four") << "list" << false << "[批量打印] 单号：XSD-2026-12-14-004等4张 打印成功！";
    QTest::newRow("four blank forms") << "blank" << false << "[批量打印] 空白单据4张 打印成功！";
    QTest::newRow("four numbered blank forms") << "blank" << true << "[批量打印] 空白单据 单号：%1至%2 打印成功！";
}

// Four notes (or four blank forms) printed from the batch window's preview on the test printer: the
// operation log names what was printed, within its width, not the single note the note window printed
// before.
void TestPrintedLayouts::batchPrintIsLoggedAsPrinted()
{
    QFETCH(QString, mode);
    QFETCH(bool, numbered);
    QFETCH(QString, logged);
    TestFixture fx;
    QVERIFY(addNotes(fx));
    const QString note3 = QStringLiteral("XSD-2026-12-14-003"), note4 = QStringLiteral("XSD-2026-12-14-004");
    QVERIFY(
        fx.exec("Insert Into xsfh (code, clientcode, clientname, orderdate, makedate, username) Values "
                "(?, 'KH00001', '深圳市南山区甲五金商店', '2026-12-14 00:00:00', '2026-12-14 09:10:00', '系统管理员'), "
                "(?, 'KH00001', '深圳市南山区甲五金商店', '2026-12-14 00:00:00', '2026-12-14 09:15:00', '系统管理员')",
                {note3, note4}));
    QVERIFY(fx.exec("Insert Into xsfh_content (mainform, itemcode, itemname, countt, price, zk, money) Values "
                    "(?, 'P000001', '不锈钢六角螺丝', 150000.5, 0.068, 100, 10200.034), "
                    "(?, 'P000002', '平垫圈', 3, 5, 100, 15)",
                    {note3, note4}));
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    auto backend = std::make_unique<RecordingPrinterBackend>();
    RecordingPrinterBackend *printer = backend.get();
    main.RMReport1->setPrinterBackend(std::move(backend));
    // The note window printed a note of its own last.
    LoginContext::instance().PrintName = NotePrintData::printName(QStringLiteral("送货开单"), kNote2);
    QVERIFY(fx.exec("Delete From SysLog"));

    TFrmBatchPrint w(nullptr, LayoutStore(fx.systemFile(QStringLiteral("Report.db"))));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (mode == "blank") {
        auto tick = [](QCheckBox *box) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
        };
        tick(w.findChild<QCheckBox *>("blankReportBox"));
        if (numbered)
            tick(w.numberBlanks);
        w.copies->setFocus();
        QTest::keyClick(w.copies, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.copies, "4");
    } else if (mode == "range") {
        for (auto [box, text] : {std::pair{w.startCode, kNote1}, std::pair{w.endCode, note4}}) {
            box->setFocus();
            box->clear();
            QTest::keyClicks(box, text);
        }
    } else {
        w.listMode->setFocus();
        QTest::keyClick(w.listMode, Qt::Key_Space);
        // The list box takes its numbers from the note picker, as it writes them.
        w.codeList->setText("'" + note4 + "','" + kNote1 + "','" + note3 + "','" + kNote2 + "'");
    }
    const QStringList numbers = BlankForms::nextNumbers(Database::con1(), 4, Clock::instance().today());
    int previews = 0;
    fx.messages().setModalHandler([&](QDialog *d) {
        if (auto *preview = qobject_cast<ReportPreviewWindow *>(d)) {
            ++previews;
            preview->findChild<QToolButton *>(QStringLiteral("btnPrint"))->click();
        }
        return 0;
    });
    clickOk(w);
    QVERIFY2(fx.messages().boxes().isEmpty(), qPrintable(fx.messages().texts().join('|')));
    QCOMPARE(previews, 1);
    QCOMPARE(printer->jobs.size(), 1);
    QCOMPARE(printer->jobs.front().pages, 4);
    QSqlQuery q(fx.db());
    QVERIFY(q.exec("Select A_ActLog From SysLog Where A_Act = '打印' Order By A_ID"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    QCOMPARE(rows, QStringList{logged.contains("%1") ? logged.arg(numbers.first(), numbers.last().right(3)) : logged});
    ReportDataRegistry::global().unregister(NotePrintData::kXSReport);
}

void TestPrintedLayouts::noteNumberColumns()
{
    TestFixture fx;
    QVERIFY(addNotes(fx));
    TDM1 dm;
    TFMain main;
    QVERIFY(fx.loginAdmin());
    auto check = [](DBGrid *grid, const QString &field) {
        QVERIFY2(grid, qPrintable(field));
        const int pos = grid->findColumn(field);
        QVERIFY2(pos >= 0, qPrintable(grid->objectName() + u'.' + field));
        // What the cell shows: the column less the text margins and the grid line, in fractional
        // advances as the text is laid out.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const qreal room = grid->columnAt(pos).width - 2 * margin - 1;
        const qreal needed = QFontMetricsF(grid->font()).horizontalAdvance(kNote1);
        QVERIFY2(room >= needed + 1,
                 qPrintable(QStringLiteral("%1.%2: %3 < %4").arg(grid->objectName(), field).arg(room).arg(needed)));
        QVERIFY(NoteNumberColumn::minimumWidth(grid) >= needed + 2 * margin + 2);
    };
    TFSaleXSD_Report report(nullptr);
    check(report.findChild<DBGrid *>(QStringLiteral("DBGridEh5")), QStringLiteral("code"));
    check(report.findChild<DBGrid *>(QStringLiteral("DBGridEh2")), QStringLiteral("mainform"));
    TFSaleXSD notes;
    check(notes.findChild<DBGrid *>(QStringLiteral("DBGridEh3")), QStringLiteral("code"));
    {
        // The picker lives only while it is asked, as in the program.
        QLineEdit target;
        TFrmSaleFindSelect picker(nullptr, TFrmSaleFindSelect::Mode::Start, &target);
        check(picker.findChild<DBGrid *>(QStringLiteral("DBGridEh1")), QStringLiteral("Code"));
    }
}

QTEST_MAIN(TestPrintedLayouts)
#include "tst_printedlayouts.moc"
