/*
 * Tests the spreadsheet export from several sides: the merged header rows planned from titles
 * written as "group|title", text width units, sheet-name cleanup, writing a workbook and reading
 * it back, and exporting a DBGrid through scripted dialog, message and launcher services. init
 * gives each test a fresh temporary folder, a program folder that holds Config.ini, a fixed clock
 * and a three-row grid. cleanup installs null for every service a test put in, so the next test
 * starts with none of them. A log writer set once in initTestCase appends each export log line to
 * m_log, which init clears. Results are checked by reading the written file back with
 * WorkbookReader and by matching raw XML taken out of the zip.
 */
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/office/ExcelHeaderPlan.h"
#include "platform/office/ExcelValues.h"
#include "platform/office/ExportWorkbook.h"
#include "platform/office/GridExcelExport.h"
#include "platform/office/WorkbookReader.h"
#include "platform/os/AppPaths.h"
#include "platform/os/Clock.h"
#include "platform/os/Launcher.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/WindowGrab.h"
#include "tests/common/ZipEntry.h"

#include <QDir>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using Cells = QList<ExcelHeaderCell>;
// Lets ExcelHeaderCell travel in a QVariant, which QTest needs before a QList of it can serve as
// the Cells column of headerPlan_data.
Q_DECLARE_METATYPE(ExcelHeaderCell)

namespace {
// Builds an expected header cell spanning rows r1 to r2 and columns c1 to c2. Plan rows start at
// 1, so with two header rows the data begins at row 3.
ExcelHeaderCell cell(int r1, int c1, int r2, int c2, const QString &text, bool centred)
{
    ExcelHeaderCell c;
    c.firstRow = r1;
    c.firstCol = c1;
    c.lastRow = r2;
    c.lastCol = c2;
    c.text = text;
    c.centred = centred;
    return c;
}

QStringList mergeRefs(const QByteArray &sheetXml)
{
    QStringList refs;
    // Collects every merged range, such as A2:A3, in document order. Only the self-closing form of
    // the element matches.
    QRegularExpression re(QStringLiteral("<mergeCell ref=\"([A-Z0-9:]+)\"/>"));
    for (auto it = re.globalMatch(QString::fromUtf8(sheetXml)); it.hasNext();)
        refs << it.next().captured(1);
    return refs;
}

// When the file cannot be opened, this returns a single row holding the error text, so a
// comparison against the expected rows fails and shows why. Only the first sheet is read, and an
// error from readSheet is dropped along with the rows read so far.
QList<QStringList> readBack(const QString &path)
{
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    if (!reader)
        return {{error}};
    QList<QStringList> rows;
    reader->readSheet(0, &rows, &error);
    return rows;
}

// A model that takes its time over every value, as a large list does over all of its rows.
class SlowModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    // Only EditRole reads are slowed, by 1 ms each. With 400 rows of 2 columns, reading every
    // value once takes at least 0.8 s, long enough for a 30 ms timer to fire many times.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::EditRole)
            QThread::usleep(1000);
        return QStandardItemModel::data(index, role);
    }
};

// A file counts as owner-only when its permissions ANDed with these bits come out empty.
const QFile::Permissions kOthersAndGroup =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives empty bytes, which never equal the "earlier export" text
    // the tests compare against.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestExcelExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void headerPlan_data();
    void headerPlan();
    void widthUnits_data();
    void widthUnits();
    void sheetNames_data();
    void sheetNames();
    void workbookReadsBack();
    void failedWriteKeepsOldFile();
    void exportFromGrid();
    void exportRefusals_data();
    void exportRefusals();
    void progressWindowStaysDrawn();
    void ownerOnlyWhateverTheUmask();
    void missingFolderNamedInChinese();
    void dialogStartsWhereTheLastExportWent();
    void figuresOfAWindowExportAsNumbers();

private:
    void makeGrid();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_programDir; // Config.ini, where the last export's folder is kept
    std::unique_ptr<QStandardItemModel> m_model;
    std::unique_ptr<DBGrid> m_grid;
    QStringList m_log;
};

void TestExcelExport::initTestCase()
{
    // Set once for the whole run. The lambda captures this, and the test object outlives every
    // test.
    setExportLogWriter([this](const QString &action, const QString &text) { m_log << action + ":" + text; });
}

void TestExcelExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_programDir = std::make_unique<QTemporaryDir>();
    AppPaths::setProgramDir(m_programDir->path());
    m_log.clear();
    // A fixed clock makes the time stamp in the offered file name predictable.
    Clock::install(std::make_unique<FixedClock>(QDateTime(QDate(2014, 5, 3), QTime(9, 8, 7))));
    makeGrid();
}

void TestExcelExport::cleanup()
{
    // The grid goes first because it holds a raw pointer to the model, so it never refers to a
    // freed one.
    m_grid.reset();
    m_model.reset();
    Clock::install(nullptr);
    MessageService::install(nullptr);
    FileDialogs::install(nullptr);
    Launcher::install(nullptr);
    AppPaths::setProgramDir(QString());
}

void TestExcelExport::makeGrid()
{
    // The model's column order differs from the grid's, where code comes first. The exported order
    // therefore shows that columns follow the grid's list, not the source model.
    m_model = std::make_unique<QStandardItemModel>(0, 5);
    m_model->setHorizontalHeaderLabels({"unit", "code", "qty", "money", "dy"});
    const QList<QList<QVariant>> rows{
        {"个", "0012", 3, 7.5, -1}, {"箱", "A01", 10, 100.25, 0}, {"件", "B9", 2, 0.1, 0}};
    for (const auto &r : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : r) {
            auto *it = new QStandardItem;
            it->setData(v, Qt::EditRole);
            items << it;
        }
        m_model->appendRow(items);
    }
    // The titles "数量|件数" and "数量|金额" share the group "数量", so they merge under one upper header
    // cell. "状态|打印" forms a group of its own.
    QList<DBGridColumn> cols{
        DBGridColumn::make("code", "编号"), DBGridColumn::make("unit", "单位"), DBGridColumn::make("qty", "数量|件数"),
        DBGridColumn::make("money", "数量|金额", 64, false), DBGridColumn::make("dy", "状态|打印")};
    cols[0].footers = {DBGridFooter::fixedText("合计：")};
    // The quantity sum comes out as 3 + 10 + 2 = 15. The money sum is 7.5 + 100.25 + 0.1 = 107.85,
    // shown with two decimals.
    cols[2].footers = {DBGridFooter::sum()};
    cols[3].footers = {DBGridFooter::sum([](double v) { return QString::number(v, 'f', 2); })};
    cols[4].checkBox = true;
    m_grid = std::make_unique<DBGrid>();
    m_grid->setColumns(cols);
    m_grid->setSourceModel(m_model.get());
}

void TestExcelExport::headerPlan_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("headerRows");
    QTest::addColumn<Cells>("cells");
    QTest::newRow("plain titles: one row, not centred")
        << QStringList{"编号", "名称"} << 1 << Cells{cell(1, 0, 1, 0, "编号", false), cell(1, 1, 1, 1, "名称", false)};
    // Cells are listed column by column, top to bottom. "单位" has no group, so it spans both rows
    // in column 0. "数量" covers columns 1 and 2 in row 1, and its two leaves sit in row 2. In every
    // multi-row case a group title over a single column is the only cell left uncentred.
    QTest::newRow("shared group merges, plain title spans both rows")
        << QStringList{"单位", "数量|金额", "数量|单价"} << 2
        << Cells{cell(1, 0, 2, 0, "单位", true), cell(1, 1, 1, 2, "数量", true), cell(2, 1, 2, 1, "金额", true),
                 cell(2, 2, 2, 2, "单价", true)};
    QTest::newRow("different groups stay apart") << QStringList{"甲|一", "乙|二"} << 2
                                                 << Cells{cell(1, 0, 1, 0, "甲", false), cell(2, 0, 2, 0, "一", true),
                                                          cell(1, 1, 1, 1, "乙", false), cell(2, 1, 2, 1, "二", true)};
    // A plain column between two columns of one group keeps them apart (and keeps its own title).
    QTest::newRow("group split by a plain column")
        << QStringList{"数量|金额", "单位", "数量|单价"} << 2
        << Cells{cell(1, 0, 1, 0, "数量", false), cell(2, 0, 2, 0, "金额", true), cell(1, 1, 2, 1, "单位", true),
                 cell(1, 2, 1, 2, "数量", false), cell(2, 2, 2, 2, "单价", true)};
    // "A" spans all three columns at level 1 and "B" spans columns 0 and 1 at level 2. "C" has
    // only two levels, so it fills rows 2 and 3 of column 2.
    QTest::newRow("three levels") << QStringList{"A|B|x", "A|B|y", "A|C"} << 3
                                  << Cells{cell(1, 0, 1, 2, "A", true), cell(2, 0, 2, 1, "B", true),
                                           cell(3, 0, 3, 0, "x", true), cell(3, 1, 3, 1, "y", true),
                                           cell(2, 2, 3, 2, "C", true)};
    // Even with no columns there is one header row, so firstDataRow is still 2.
    QTest::newRow("no columns") << QStringList{} << 1 << Cells{};
}

void TestExcelExport::headerPlan()
{
    QFETCH(QStringList, titles);
    QFETCH(int, headerRows);
    QFETCH(Cells, cells);
    const ExcelHeaderPlan plan = planExcelHeaders(titles);
    QCOMPARE(plan.headerRows, headerRows);
    QCOMPARE(plan.firstDataRow(), headerRows + 1);
    QCOMPARE(plan.cells.size(), cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        // Cells are compared by position, so the plan's order is part of what is checked.
        const ExcelHeaderCell &a = plan.cells.at(i), &e = cells.at(i);
        QVERIFY2(a == e, qPrintable(QStringLiteral("cell %1: got %2 (%3,%4)-(%5,%6) centred %7")
                                        .arg(i)
                                        .arg(a.text)
                                        .arg(a.firstRow)
                                        .arg(a.firstCol)
                                        .arg(a.lastRow)
                                        .arg(a.lastCol)
                                        .arg(a.centred)));
    }
}

void TestExcelExport::widthUnits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("units");
    QTest::newRow("ascii") << "abc12" << 5;
    // ASCII counts 1 unit and a wide character counts 2. In the next row, "￥" (2) + "12.50" (5) +
    // "元" (2) gives 9.
    QTest::newRow("chinese counts double") << "送货单" << 6;
    QTest::newRow("mixed with full-width sign") << "￥12.50元" << 9;
    QTest::newRow("empty") << "" << 0;
}

void TestExcelExport::widthUnits()
{
    QFETCH(QString, text);
    QFETCH(int, units);
    QCOMPARE(ExcelValues::textWidthUnits(text), units);
}

void TestExcelExport::sheetNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "客户资料"
                           << "客户资料";
    // Each of the characters / [ ] * ? becomes an underscore, while spaces and digits stay.
    QTest::newRow("forbidden characters") << "2014/05 [A]*?"
                                          << "2014_05 _A___";
    // A name of 40 wide characters is cut to 31 characters, counted in characters, not bytes.
    QTest::newRow("too long") << QString(40, QChar(0x5355)) << QString(31, QChar(0x5355));
    QTest::newRow("apostrophes at the ends") << "'报表'"
                                             << "报表";
    // An empty title falls back to a fixed default name.
    QTest::newRow("empty") << ""
                           << "Sheet1";
}

void TestExcelExport::sheetNames()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(excelSheetName(title), name);
}

void TestExcelExport::workbookReadsBack()
{
    ExportSheet sheet;
    sheet.title = "送货单列表";
    sheet.columnTitles = {"单位", "数量|金额", "数量|单价", "备注"};
    // ExportCell{} is an empty cell. "0012" is a text cell so that its leading zeros survive.
    sheet.rows = {{ExportCell::textCell("个"), ExportCell::numberCell(12.5), ExportCell::numberCell(3),
                   ExportCell::textCell("0012")},
                  {ExportCell{}, ExportCell::numberCell(-1), ExportCell::numberCell(0.1),
                   ExportCell::textCell("很长很长很长很长的备注")}};
    sheet.footerRows = {{ExportCell::textCell("合计："), ExportCell::numberCell(11.5), ExportCell{}, ExportCell{}}};
    const QString path = m_dir->filePath("out.xlsx");
    QString error;
    QVERIFY2(writeExportWorkbook(path, sheet, &error), qPrintable(error));
    // Row 1 holds the title across all four columns, rows 2 and 3 the header, then two data rows
    // and the footer. Numbers read back as their shortest text.
    const QList<QStringList> expected{
        {"送货单列表", "", "", ""},
        {"单位", "数量", "", "备注"},
        {"", "金额", "单价", ""},
        {"个", "12.5", "3", "0012"},
        {"", "-1", "0.1", "很长很长很长很长的备注"},
        {"合计：", "11.5", "", ""},
    };
    QCOMPARE(readBack(path), expected);
    const QByteArray xml = zipEntry(path, "xl/worksheets/sheet1.xml");
    // The title spans A1:D1, the plain titles A2:A3 and D2:D3 span both header rows, and the
    // shared group spans B2:C2.
    QCOMPARE(mergeRefs(xml), QStringList({"A1:D1", "A2:A3", "B2:C2", "D2:D3"}));
    // Column D (20 units of text) is wider than column C.
    QRegularExpression colRe(QStringLiteral("<col min=\"(\\d)\" max=\"\\d\" width=\"([0-9.]+)\""));
    QHash<int, double> widths;
    for (auto it = colRe.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
        const auto m = it.next();
        widths[m.captured(1).toInt()] = m.captured(2).toDouble();
    }
    // Column D's widest text has 10 wide characters, 20 units, while column C holds nothing wider
    // than 4 units, so D must be more than 10 wider.
    QVERIFY(widths.value(4) > widths.value(3) + 10);
    // The firm's figures are the owner's alone, as a backup is.
    QCOMPARE(QFileInfo(path).permissions() & kOthersAndGroup, QFile::Permissions());
}

void TestExcelExport::failedWriteKeepsOldFile()
{
    const QString path = m_dir->filePath("old.xlsx");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier export");
    }
    ExportSheet tooBig;
    tooBig.title = "t";
    tooBig.columnTitles = {"a"};
    // 1048576 data rows plus the title and header rows pass the sheet's last row, so the write
    // must fail.
    tooBig.rows.resize(1048576); // with title and header rows, past the last row of a sheet
    QString error;
    QVERIFY(!writeExportWorkbook(path, tooBig, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path), QByteArray("earlier export"));
    // The hidden entries are listed too, so a leftover working copy would show up here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xlsx"});
    // A target that cannot be replaced (a folder) fails too.
    QVERIFY(QDir(m_dir->path()).mkdir("folder.xlsx"));
    // With the rows cleared, only the folder standing in the target's place can make this write
    // fail.
    tooBig.rows.clear();
    QVERIFY(!writeExportWorkbook(m_dir->filePath("folder.xlsx"), tooBig, &error));
}

void TestExcelExport::exportFromGrid()
{
    auto &dialogs = ScriptedFileDialogs::installNew();
    auto &messages = ScriptedMessageService::installNew();
    auto &launcher = RecordingLauncher::installNew();
    // The written file is path + "x", the name every later check in this test reads.
    const QString path = m_dir->filePath("list.xls"); // an old-style name gets the .xlsx suffix
    dialogs.queueAnswer(path);
    // Sorting by quantity descending (10, 3, 2) gives the row order A01, 0012, B9 that the
    // expected rows hold.
    m_grid->sortByColumn(m_grid->logicalColumnAt(2), Qt::DescendingOrder);
    // The current row must still be current after the export, so exporting must leave the
    // selection where it was.
    m_grid->setCurrentSourceRow(2);

    QVERIFY(ExportGridToExcel(m_grid.get(), "送货单", "送货单管理", true, true));
    QCOMPARE(dialogs.requests().size(), 1);
    // The offered name is the title followed by the fixed clock's time stamp, with an .xlsx
    // suffix.
    QVERIFY(dialogs.requests().first().dir.endsWith("送货单_140503090807.xlsx"));
    QVERIFY(messages.boxes().isEmpty());
    // One log line on success, built from the name passed as the third argument.
    QCOMPARE(m_log, QStringList{"导出:[送货单管理]导出成功！"});
    QCOMPARE(launcher.calls().size(), 1);
    QCOMPARE(launcher.calls().first().target, path + "x");
    QCOMPARE(m_grid->currentSourceRow(), 2);

    // Rows in the order shown, hidden column included, numbers as numbers, codes as text, a ticked box as
    // the tick the grid shows (an empty box as an empty cell), footers last.
    const QList<QStringList> expected{
        {"送货单", "", "", "", ""},         {"编号", "单位", "数量", "", "状态"}, {"", "", "件数", "金额", "打印"},
        {"A01", "箱", "10", "100.25", ""},  {"0012", "个", "3", "7.5", "√"},      {"B9", "件", "2", "0.1", ""},
        {"合计：", "", "15", "107.85", ""},
    };
    QCOMPARE(readBack(path + "x"), expected);
    const QByteArray xml = zipEntry(path + "x", "xl/worksheets/sheet1.xml");
    // The cell is accepted with or without a style index. Either way it must hold a number, not a
    // string.
    QVERIFY(xml.contains("<c r=\"C4\" s=\"0\"><v>10</v></c>") || xml.contains("<c r=\"C4\"><v>10</v></c>"));
    // Footer sums are numbers too (the money sum under the format it is shown with), texts stay text.
    QVERIFY2(xml.contains("<c r=\"C7\"><v>15</v></c>") || xml.contains("<c r=\"C7\" s=\"0\"><v>15</v></c>"),
             xml.constData());
    QVERIFY(QRegularExpression("<c r=\"D7\"( s=\"\\d+\")?><v>107.85</v></c>").match(QString::fromUtf8(xml)).hasMatch());
    // The two-decimal format of the money footer has to reach styles.xml as a number format.
    QVERIFY(zipEntry(path + "x", "xl/styles.xml").contains("formatCode=\"0.00\""));
    QVERIFY(xml.contains("t=\"s\"")); // text cells are strings, not numbers
}

void TestExcelExport::exportRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("dialog cancelled") << "cancel" << QStringList{};
    QTest::newRow("data set closed") << "closed" << QStringList{};
    // Each row lists the texts of the message boxes expected, in order; "%1" stands for the chosen
    // path.
    QTest::newRow("overwrite declined") << "exists-no" << QStringList{"已存在文件（%1），是否覆盖？"};
    QTest::newRow("file in use, cancelled")
        << "locked" << QStringList{"目标文件使用中，请退出目标文件后点击确定继续！"};
    QTest::newRow("workbook cannot be written") << "folder" << QStringList{"导出Excel文件失败！"};
}

void TestExcelExport::exportRefusals()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, boxes);
    auto &dialogs = ScriptedFileDialogs::installNew();
    auto &messages = ScriptedMessageService::installNew();
    auto &launcher = RecordingLauncher::installNew();
    QString path = m_dir->filePath("list.xlsx");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier export");
    }
    DataSet closed;
    DataSetModel closedModel(&closed);
    if (situation == "cancel") {
        dialogs.queueCancel();
    } else if (situation == "closed") {
        // The dialog is never shown for a closed data set, so this answer is left pending, as the
        // check at the end expects.
        dialogs.queueAnswer(path); // never asked for
        m_grid->setSourceModel(&closedModel);
    } else if (situation == "exists-no") {
        dialogs.queueAnswer(path);
        messages.queueAnswer(MessageService::Answer::No);
    } else if (situation == "locked") {
        // A lock file named the way office suites mark an open document sits beside the target and
        // makes it count as in use. Answering Cancel on the prompt gives up.
        QFile lock(m_dir->filePath(".~lock.list.xlsx#"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        dialogs.queueAnswer(path);
        messages.queueAnswer(MessageService::Answer::Cancel);
    } else if (situation == "folder") {
        // The folder does not exist, so the write fails and the earlier list.xlsx keeps its bytes.
        path = m_dir->filePath("gone/list.xlsx"); // a folder that is not there
        dialogs.queueAnswer(path);
    }
    QVERIFY(!ExportGridToExcel(m_grid.get(), "送货单", "送货单管理"));
    QVERIFY(m_log.isEmpty());
    QVERIFY(launcher.calls().isEmpty());
    // In every refusal the earlier file keeps its bytes.
    QCOMPARE(fileBytes(m_dir->filePath("list.xlsx")), QByteArray("earlier export"));
    const QStringList texts = messages.texts();
    QCOMPARE(texts.size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(texts.at(i).startsWith(QString(boxes.at(i)).replace("%1", path)), qPrintable(texts.at(i)));
    // Every queued answer is used up, so exactly the expected questions were asked.
    QCOMPARE(messages.pendingAnswers(), 0);
    if (situation == "exists-no") // Enter on the overwrite question keeps the old file
        QCOMPARE(messages.boxes().first().defaultButton, MessageService::Answer::No);
    QCOMPARE(dialogs.pendingAnswers(), situation == "closed" ? 1 : 0);
    // closedModel is a local, so the grid is pointed back at the member model before it goes away.
    m_grid->setSourceModel(m_model.get());
}

void TestExcelExport::progressWindowStaysDrawn()
{
    auto &dialogs = ScriptedFileDialogs::installNew();
    ScriptedMessageService::installNew();
    RecordingLauncher::installNew();
    dialogs.queueAnswer(m_dir->filePath("slow.xlsx"));
    // With 400 rows, a bar value strictly between 0 and 400 can only be seen partway through the
    // export.
    SlowModel model(400, 2);
    model.setHorizontalHeaderLabels({"code", "qty"});
    for (int r = 0; r < 400; ++r) {
        model.setData(model.index(r, 0), QStringLiteral("C%1").arg(r));
        model.setData(model.index(r, 1), r);
    }
    DBGrid grid;
    grid.setColumns({DBGridColumn::make("code", "编号"), DBGridColumn::make("qty", "数量")});
    grid.setSourceModel(&model);

    bool grabbed = false, drawnMidway = false;
    // Looks every 30 ms while the rows are written (a look before the first paint may find the frame still
    // empty).
    QTimer look;
    // A QTimer fires only while events are processed. Any visit here during the export therefore
    // means the export lets events run while it writes.
    connect(&look, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // The progress window is found among the top-level widgets by its object name.
            if (w->objectName() != "ExportProgress" || !w->isVisible())
                continue;
            grabbed = true;
            auto *bar = w->findChild<QProgressBar *>();
            // Drawn with the progress of rows still being written.
            if (bar && bar->value() > 0 && bar->value() < 400 && WindowGrab::showsDrawn(w, bar->geometry()))
                drawnMidway = true;
        }
    });
    look.start(30);
    QVERIFY(ExportGridToExcel(&grid, "慢", "慢", true, false));
    QVERIFY(grabbed);
    QVERIFY(drawnMidway);
}

// However loose the process's umask, a new export is readable and writable by its owner only; a file it
// replaces keeps the permissions it had (a firm may have shared it on purpose).
void TestExcelExport::ownerOnlyWhateverTheUmask()
{
    auto &dialogs = ScriptedFileDialogs::installNew();
    auto &messages = ScriptedMessageService::installNew();
    RecordingLauncher::installNew();
    // Umask 0 would let a new file's mode open it to group and others. The scope guard puts the
    // old mask back even when a check fails and returns early.
    const mode_t oldMask = ::umask(0);
    auto restore = qScopeGuard([oldMask] { ::umask(oldMask); });
    const QString fresh = m_dir->filePath("客户对账_20261215.xlsx");
    dialogs.queueAnswer(fresh);
    QVERIFY(ExportGridToExcel(m_grid.get(), "客户对账", "客户对账", false, false));
    QCOMPARE(QFileInfo(fresh).permissions() & kOthersAndGroup, QFile::Permissions());
    // Owner-only must still leave the owner able to write.
    QVERIFY(QFileInfo(fresh).permissions() & QFile::WriteOwner);

    const QString shared = m_dir->filePath("共享报表.xlsx");
    {
        QFile f(shared);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is readable by group and others before the export replaces it.
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    dialogs.queueAnswer(shared);
    messages.queueAnswer(MessageService::Answer::Yes); // replace it
    QVERIFY(ExportGridToExcel(m_grid.get(), "共享报表", "共享报表", false, false));
    // The replaced file keeps exactly its group and other read bits.
    QCOMPARE(QFileInfo(shared).permissions() & kOthersAndGroup, QFile::ReadGroup | QFile::ReadOther);
}

// A folder typed into the dialog that is not there: the message says so in words, naming the folder.
void TestExcelExport::missingFolderNamedInChinese()
{
    auto &dialogs = ScriptedFileDialogs::installNew();
    auto &messages = ScriptedMessageService::installNew();
    RecordingLauncher::installNew();
    // Two nested folders that do not exist.
    const QString folder = m_dir->filePath("二〇二六年报表/十二月");
    dialogs.queueAnswer(folder + "/送货明细.xlsx");
    QVERIFY(!ExportGridToExcel(m_grid.get(), "送货明细", "送货明细"));
    QCOMPARE(messages.texts().size(), 1);
    const QString text = messages.texts().first();
    // The message is the failure line, a blank line, and then the folder in native separators
    // inside Chinese quotation marks.
    QVERIFY2(text.startsWith("导出Excel文件失败！\n\n文件夹“" + QDir::toNativeSeparators(folder) + "”不存在。"),
             qPrintable(text));
    // The failed export must not create the missing folder.
    QVERIFY(!QFileInfo::exists(folder));
}

// The save dialog offers the new file's name in the folder the last export went to, also after the
// program started again (the folder is kept per workstation); a folder removed since is not offered.
void TestExcelExport::dialogStartsWhereTheLastExportWent()
{
    auto &dialogs = ScriptedFileDialogs::installNew();
    ScriptedMessageService::installNew();
    RecordingLauncher::installNew();
    QVERIFY(QDir(m_dir->path()).mkpath("财务/对账"));
    const QString folder = m_dir->filePath("财务/对账");
    dialogs.queueAnswer(folder + "/一月.xlsx");
    QVERIFY(ExportGridToExcel(m_grid.get(), "送货单", "送货单", false, false));
    // On the first export no folder is saved yet, so the dialog is offered the bare name.
    QCOMPARE(dialogs.requests().first().dir, QStringLiteral("送货单_140503090807.xlsx"));

    // A later time stamp shows that the name is worked out afresh for each export.
    Clock::install(std::make_unique<FixedClock>(QDateTime(QDate(2014, 5, 3), QTime(10, 0, 0))));
    dialogs.queueCancel();
    QVERIFY(!ExportGridToExcel(m_grid.get(), "送货单", "送货单", false, false));
    // The folder of the previous export is now offered, joined with the new name.
    QCOMPARE(dialogs.requests().at(1).dir, folder + "/送货单_140503100000.xlsx");
    // Kept in Config.ini beside the program, where the grid layouts are.
    QVERIFY(fileBytes(AppPaths::programFile("Config.ini")).contains("[Export]"));

    QVERIFY(QDir(folder).removeRecursively());
    dialogs.queueCancel();
    QVERIFY(!ExportGridToExcel(m_grid.get(), "送货单", "送货单", false, false));
    // With the saved folder gone, the dialog falls back to the bare name.
    QCOMPARE(dialogs.requests().at(2).dir, QStringLiteral("送货单_140503100000.xlsx"));
}

// A footer whose figure the window works out (a count or a sum over lines not read yet) is written as the
// number it shows, under the format it is shown with, like the grid's own sums.
void TestExcelExport::figuresOfAWindowExportAsNumbers()
{
    QList<DBGridColumn> cols = m_grid->columns();
    // Each custom footer gives a figure and a function that shows it. The export must keep the
    // figure as a number rather than the text shown.
    cols[1].footers = {DBGridFooter::customFigure([](const DBGrid &) { return 177777.5; },
                                                  [](double v) { return QString::number(v, 'g', 15); })};
    cols[2].footers = {DBGridFooter::customFigure([](const DBGrid &) { return 4872.0; },
                                                  [](double v) { return QString::number(qint64(v)); })};
    cols[3].footers = {DBGridFooter::customFigure(
        [](const DBGrid &) { return 1097665043.8125; },
        [](double v) { return QStringLiteral("￥") + QLocale(QLocale::English).toString(v, 'f', 2); })};
    m_grid->setColumns(cols);
    const ExportSheet sheet = buildExportSheet(*m_grid, "送货明细列表");
    QCOMPARE(sheet.footerRows.size(), 1);
    const QList<ExportCell> &footer = sheet.footerRows.first();
    // Column 0 keeps its fixed text footer.
    QCOMPARE(footer.at(0).kind, ExportCell::Kind::Text); // "合计："
    QCOMPARE(footer.at(1).kind, ExportCell::Kind::Number);
    QCOMPARE(footer.at(1).number, 177777.5);
    QCOMPARE(footer.at(2).kind, ExportCell::Kind::Number);
    QCOMPARE(footer.at(2).number, 4872.0);
    QCOMPARE(footer.at(3).kind, ExportCell::Kind::Number);
    QCOMPARE(footer.at(3).number, 1097665043.8125); // the figure itself, shown to the fen
    // The shown "￥" with thousands grouping and two decimals becomes a number format with the sign
    // quoted, for both positive and negative values.
    QCOMPARE(footer.at(3).numberFormat, QStringLiteral("\"￥\"#,##0.00;-\"￥\"#,##0.00"));
}

QTEST_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
