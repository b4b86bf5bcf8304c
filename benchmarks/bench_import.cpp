// The Excel import of 10,000 products (checks, duplicate look-ups, initials, inserts, the progress
// callback) against SQLite alone inserting the same rows with bound values in one transaction.
// Target: no more than 3 times SQLite's time.
// The import window at 100,000 rows: from opening the workbook until the sheet grid is shown, and the
// process's peak memory growth meanwhile beside the UTF-16 size of the sheet's text.
// Targets: shown in under 500 ms; peak growth no more than 3 times the text. The time is printed beside
// the time merely to unpack the sheet's XML (and its shared strings) and scan it once, from the same run.
// Build: cmake --build build --target bench_import; run: build/benchmarks/bench_import
#include "benchmarks/MachineLoad.h"
#include "benchmarks/RawSqlite.h"
#include "masterdata/ExcelImport.h"
#include "masterdata/ExcelImportWindow.h"
#include "platform/office/SheetCells.h"
#include "platform/office/WorkbookReader.h"
#include "platform/office/XmlScanner.h"
#include "shell/Pinyin.h"
#include "tests/common/TestFixture.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

using Timer = RawSqlite::Clock;
using RawSqlite::msSince;

namespace {
constexpr int kRows = 10000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sheet as the import dialog hands it over: code, name, spec, colour, category, unit, prices, remark.
QList<QStringList> sheet()
{
    QList<QStringList> rows;
    rows.reserve(kRows);
    const QStringList colours = {"红色", "白色", "黑色"};
    for (int i = 1; i <= kRows; ++i)
        rows << QStringList{QStringLiteral("CP%1").arg(i, 6, 10, QLatin1Char('0')),
                            QStringLiteral("不锈钢产品%1").arg(i),
                            QStringLiteral("M%1*%2").arg(i % 97).arg(i % 13),
                            colours.at(i % 3),
                            QStringLiteral("类别%1").arg(i % 20),
                            QStringLiteral("个"),
                            QString::number((i % 100) + 0.5),
                            QString::number(i % 50),
                            QStringLiteral("导入备注")};
    return rows;
}
} // namespace

namespace {
constexpr int kWindowRows = 100000;

// The products sheet of the window benchmark, as a clerk exports it: a title row, then codes, names and
// specs mostly different, colours, categories and units repeated, prices as numbers.
bool writeWorkbook(const QString &path)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "产品");
    const char *titles[] = {"产品编号", "产品名称", "规格", "颜色", "类别", "单位", "预售价", "成本价", "备注"};
    for (int c = 0; c < 9; ++c)
        worksheet_write_string(ws, 0, c, titles[c], nullptr);
    const char *colours[] = {"红色", "白色", "黑色"};
    for (int i = 1; i <= kWindowRows; ++i) {
        worksheet_write_string(ws, i, 0, QStringLiteral("CP%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8().constData(),
                               nullptr);
        worksheet_write_string(ws, i, 1, QStringLiteral("不锈钢产品%1").arg(i).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, i, 2, QStringLiteral("M%1*%2").arg(i % 97).arg(i % 13).toUtf8().constData(),
                               nullptr);
        worksheet_write_string(ws, i, 3, colours[i % 3], nullptr);
        worksheet_write_string(ws, i, 4, QStringLiteral("类别%1").arg(i % 20).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, i, 5, "个", nullptr);
        worksheet_write_number(ws, i, 6, (i % 1000) + 0.5, nullptr);
        worksheet_write_number(ws, i, 7, i % 500, nullptr);
        worksheet_write_string(ws, i, 8, "导入备注", nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts a new peak: the high-water mark falls back to the present resident size.
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The bound of the showing: unpacking the sheet and its shared strings and scanning their XML once,
// without keeping anything. Returns the milliseconds, -1 when the parts cannot be read.
double unpackAndScan(const QString &path)
{
    auto t = Timer::now();
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return -1;
    qint64 tokens = 0;
    for (const char *part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        zip_file_t *f = zip_fopen(z, part, 0);
        if (!f) {
            zip_discard(z);
            return -1;
        }
        XmlScanner x([f](char *buffer, qint64 max) { return qint64(zip_fread(f, buffer, zip_uint64_t(max))); });
        for (XmlScanner::Token tok = x.next(); tok != XmlScanner::End && tok != XmlScanner::Invalid; tok = x.next())
            ++tokens;
        zip_fclose(f);
    }
    zip_discard(z);
    return tokens > 0 ? msSince(t) : -1;
}

// Opens the workbook in the window and waits until the grid has been laid out and painted.
double showSheet(TFrmProductImport &w, const QString &path)
{
    auto t = Timer::now();
    if (!w.openWorkbook(path))
        return -1;
    w.sheetGrid()->viewport()->repaint();
    QApplication::processEvents();
    return msSince(t);
}

// The window part: 0 when both targets are met, 2 when one is missed, 1 when it could not run.
int windowBench(const QString &self)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
    // Written by a child process, so that the writer's freed memory does not sit in this process's heap
    // to be reused by the window (which would hide part of its growth).
    if (QProcess::execute(self, {QStringLiteral("--write"), path}) != 0) {
        std::printf("could not write the workbook\n");
        return 1;
    }
    TestFixture f;
    if (!f.isValid() || !f.loginAdmin())
        return 1;
    std::vector<double> times;
    qint64 growthKb = 0;
    for (int pass = 0; pass < 3; ++pass) {
        auto w = std::make_unique<TFrmProductImport>(nullptr, QStringLiteral("产品资料导入"));
        w->show();
        QApplication::processEvents();
        if (pass == 0)
            resetPeak();
        const qint64 before = statusKb("VmRSS:");
        const double ms = showSheet(*w, path);
        if (ms < 0 || w->sheetGrid()->model()->rowCount() != kWindowRows) {
            std::printf("the window did not show the sheet\n");
            return 1;
        }
        if (pass == 0)
            growthKb = statusKb("VmHWM:") - before;
        times.push_back(ms);
    }
    // The sheet's text as UTF-16, title row included.
    QString error;
    SheetCells cells;
    if (!WorkbookReader::open(path, &error)->readCells(0, &cells, &error))
        return 1;
    qint64 textBytes = 0;
    for (int r = 0; r < cells.rowCount(); ++r)
        for (int c = 0; c < cells.columnCount(); ++c)
            textBytes += cells.text(r, c).size() * 2;
    std::vector<double> bounds;
    for (int pass = 0; pass < 3; ++pass)
        bounds.push_back(unpackAndScan(path));
    const double ms = median(times);
    const double bound = median(bounds);
    const double ratio = double(growthKb) * 1024 / double(textBytes);
    std::printf("import window, %d rows: grid shown in %.0f ms; bound: unpacking and scanning the sheet's XML once "
                "%.0f ms, ratio %.2f; target < 500 ms (%s), ratio %.2f; %s\n",
                kWindowRows, ms, bound, ms / bound, MachineLoad::kQuiet, ms / 500, qPrintable(MachineLoad::text()));
    std::printf("import window, %d rows: peak memory growth %.1f MB; bound: the sheet's text %.1f MB UTF-16, "
                "ratio %.2f (target <= 3, holds under load)\n",
                kWindowRows, growthKb / 1024.0, textBytes / 1048576.0, ratio);
    return ms < 500 && ratio <= 3 && bound > 0 ? 0 : 2;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--write") == 0)
        return writeWorkbook(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int window = windowBench(QCoreApplication::applicationFilePath());
    if (window == 1)
        return 1;
    if (!RawSqlite::available()) {
        std::printf("libsqlite3 not available\n");
        return 1;
    }
    const QList<QStringList> rows = sheet();
    ExcelImport::Plan plan;
    plan.kind = ExcelImport::Kind::Products;
    plan.sheetColumn = {0, 1, 2, -1, 3, 4, 5, 6, 7, 8};
    // SQLite's rows: the values the import stores, initials included.
    QList<QVariantList> raw;
    raw.reserve(kRows);
    for (const QStringList &r : rows)
        raw << QVariantList{
            r[0], r[1], r[2], r[3], r[4], r[5], r[6].toDouble(), r[7].toDouble(), r[8], Pinyin::initials(r[1]), -1};
    const QString insert =
        QStringLiteral("Insert Into ItemCode (Code,Name,Spec,Color,Parent,Unit,tysj,cbj,bz,Spell,Flags) "
                       "Values (?,?,?,?,?,?,?,?,?,?,?)");
    std::vector<double> ours, sqlite;
    for (int pass = 0; pass < 3; ++pass) {
        TestFixture f;
        if (!f.isValid() || !f.loginAdmin())
            return 1;
        int seen = 0;
        auto t = Timer::now();
        const ExcelImport::Result r = ExcelImport::run(f.db(), plan, rows, QDate(2026, 12, 14), [&seen](int n) {
            seen = n;
            if (n % 100 == 0)
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        ours.push_back(msSince(t));
        if (r.inserted != kRows || !r.failures.isEmpty() || seen != kRows) {
            std::printf("import failed: %d rows, %s\n", r.inserted, qPrintable(r.error));
            return 1;
        }
        f.exec(QStringLiteral("Delete From ItemCode"));
        f.db().close();
        sqlite.push_back(RawSqlite::insertAll(f.programFile(QStringLiteral("SalesDB.db")), insert, raw));
    }
    const double a = median(ours), b = median(sqlite);
    std::printf("import of %d products: ours %.1f ms, SQLite alone %.1f ms, ratio %.2f (target <= 3, %s)\n", kRows, a,
                b, a / b, MachineLoad::kUnderLoad);
    return a <= 3 * b && window == 0 ? 0 : 2;
}
