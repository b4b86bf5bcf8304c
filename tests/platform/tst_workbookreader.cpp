/*
 * Tests reading spreadsheets into rows of text: number and serial-date formatting (ExcelValues),
 * date-format detection (XlsxReader), turning rows into a named table (sheetTable), and whole
 * workbooks opened with WorkbookReader::open and read with readSheet or readCells. Workbooks come
 * from three sources: libxlsxwriter, parts zipped by hand through writeZip and handMadeWorkbook so
 * that unusual markup can be placed, and a small .xls fixture that is sometimes patched in place.
 * A refusal must return null or false, put a message in the error string, and leave no rows
 * behind. All files go into the one temporary directory m_dir, and the same name is reused across
 * data rows.
 */
#include "platform/office/ExcelValues.h"
#include "platform/office/SheetCells.h"
#include "platform/office/WorkbookReader.h"
#include "platform/office/XlsxReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

namespace {
// A hand-made .xlsx: the parts given, zipped. Lets a test hold constructs our own writer never makes.
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts, bool stored = false)
{
    int err = 0;
    // ZIP_TRUNCATE replaces an archive left at the same path by an earlier data row.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const auto &[name, data] : parts) {
        void *copy = malloc(size_t(data.size()));
        memcpy(copy, data.constData(), size_t(data.size()));
        // The final 1 hands the malloc'd copy to libzip to free, so the caller's QByteArray need
        // not outlive zip_close, which is when the data is actually read.
        zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
        const zip_int64_t index = src ? zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE) : -1;
        // With stored set, every part is kept uncompressed, so its size in the zip directory
        // equals its unpacked size.
        if (index < 0 || (stored && zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0)) {
            // zip_discard drops the archive without writing anything.
            zip_discard(z);
            return false;
        }
    }
    // The parts reach the disk only here, and a nonzero result means the archive was not written.
    return zip_close(z) == 0;
}

// Wraps rows in a worksheet that uses the default spreadsheet namespace and has no prefixes.
QByteArray sheetXml(const QByteArray &sheetData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + sheetData + "</sheetData></worksheet>";
}

// The parts sit where a reader can find them only by following relationships: the workbook is
// book/wb.xml (from _rels/.rels), its sheet is rId7 with the absolute target "/book/s/one.xml",
// shared strings use the relative "strings.xml", and styles use "../book/st.xml", which goes up
// and back down. In cellXfs, s="0" is General, s="1" is custom id 170 (a year/month code with
// quoted text), s="2" is id 171 (a number with quoted text) and s="3" is built-in id 14.
QList<QPair<QString, QByteArray>> handMadeWorkbook(const QByteArray &sheetData, const QByteArray &sharedStrings,
                                                   bool date1904)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\""
                            + rel
                            + "/officeDocument\" Target=\"book/wb.xml\"/>"
                              "</Relationships>"},
        {"book/wb.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\">"
                            + (date1904 ? QByteArray("<workbookPr date1904=\"1\"/>") : QByteArray())
                            + "<sheets><sheet name=\"客户\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
        {"book/_rels/wb.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId7\" Type=\""
             + rel
             + "/worksheet\" Target=\"/book/s/one.xml\"/>"
               "<Relationship Id=\"rId8\" Type=\""
             + rel
             + "/sharedStrings\" Target=\"strings.xml\"/>"
               "<Relationship Id=\"rId9\" Type=\""
             + rel
             + "/styles\" Target=\"../book/st.xml\"/>"
               "</Relationships>"},
        {"book/strings.xml", "<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>"},
        {"book/st.xml", "<styleSheet xmlns=\"" + main
                            + "\"><numFmts><numFmt numFmtId=\"170\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/>"
                              "<numFmt numFmtId=\"171\" formatCode=\"0.00&quot;元&quot;\"/></numFmts>"
                              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/><xf numFmtId=\"171\"/><xf "
                              "numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {"book/s/one.xml", sheetXml(sheetData)},
    };
}
} // namespace

class TestWorkbookReader : public QObject
{
    Q_OBJECT

private slots:
    void numberText_data();
    void numberText();
    void serialDates_data();
    void serialDates();
    void dateFormats_data();
    void dateFormats();
    void writtenWorkbook();
    void handMadeWorkbook_data();
    void handMadeWorkbook();
    void refusesOtherFiles_data();
    void refusesOtherFiles();
    void sheetTableNames();
    void farCellsCostNoMemory();
    void smallXlsInMiniStream_data();
    void smallXlsInMiniStream();
    void hostileSheets_data();
    void hostileSheets();
    void hostileParts_data();
    void hostileParts();
    void compactCells_data();
    void compactCells();
    void damagedSheets_data();
    void damagedSheets();

private:
    // One directory for the whole test object; each test rewrites its file there.
    QTemporaryDir m_dir;
};

void TestWorkbookReader::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << "12";
    // An 11-digit whole number stays in plain digits, with no exponent and no ".0".
    QTest::newRow("phone number") << 13800138000.0 << "13800138000";
    QTest::newRow("negative whole") << -5.0 << "-5";
    // The sum is not exactly 0.3, and the expected text is the shortest one that reads back to the
    // same double, not a 15-digit rounding.
    QTest::newRow("shortest decimal") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("price") << 12.5 << "12.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    // At this size the text switches to exponent form.
    QTest::newRow("huge") << 1e20 << "1e+20";
}

void TestWorkbookReader::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ExcelValues::numberText(value), text);
}

void TestWorkbookReader::serialDates_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("text");
    // Serial 41640 is 2014-01-01 in the 1900 system, and the fraction is the time of day: .5 gives
    // 12:00:00.
    QTest::newRow("day") << 41640.0 << false << "2014-01-01";
    QTest::newRow("day and time") << 41640.5 << false << "2014-01-01 12:00:00";
    // A third of a day is 8 h, but the double is slightly off, so rounding to the nearest second
    // must give 08:00:00 and not 07:59:59.
    QTest::newRow("time rounds to the second") << 41640.0 + 1.0 / 3.0 << false << "2014-01-01 08:00:00";
    // A serial below 1 prints only a time: 0.75 × 24 h = 18:00.
    QTest::newRow("time alone") << 0.75 << false << "18:00:00";
    // The 1904 system counts 1462 fewer days, so 41640 − 1462 = 40178 is the same day.
    QTest::newRow("1904 system") << 40178.0 << true << "2014-01-01";
    // 61 is 1 March because the 1900 system counts a 29 February 1900 at serial 60.
    QTest::newRow("first of March 1900") << 61.0 << false << "1900-03-01";
}

void TestWorkbookReader::serialDates()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(QString, text);
    QCOMPARE(ExcelValues::serialDateText(serial, date1904), text);
}

void TestWorkbookReader::dateFormats_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("isDate");
    QTest::newRow("general") << 0 << "" << false;
    // Built-in ids are judged by id alone, with an empty code: 14, 21 and 31 are dates or times,
    // while 0 and 2 are not.
    QTest::newRow("built-in date") << 14 << "" << true;
    QTest::newRow("built-in time") << 21 << "" << true;
    QTest::newRow("built-in Chinese date") << 31 << "" << true;
    QTest::newRow("two decimals") << 2 << "" << false;
    QTest::newRow("custom date") << 170 << "yyyy/mm/dd" << true;
    // Letters inside quotes are literal text, so the d in "d元" does not make a date.
    QTest::newRow("quoted letters only") << 171 << "0.00\"d元\"" << false;
    // Letters of a bracketed colour name do not count as date letters.
    QTest::newRow("colour tag") << 172 << "[Red]0.00" << false;
    // The bracketed locale tag is skipped, and the y/m/d after it make this a date.
    QTest::newRow("locale tag with date") << 173 << "[$-804]yyyy\"年\"m\"月\"d\"日\"" << true;
    // The bracketed elapsed-hours token counts as a time format.
    QTest::newRow("elapsed hours") << 174 << "[h]:mm" << true;
    // A backslash makes the following d literal.
    QTest::newRow("escaped letter") << 175 << "0\\d" << false;
}

void TestWorkbookReader::dateFormats()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(bool, isDate);
    QCOMPARE(XlsxReader::isDateFormat(id, code), isDate);
}

// A workbook written by libxlsxwriter, as Excel writes them: shared strings, numbers, booleans, date
// formats, formulas with cached results, and a second sheet in constant-memory style inline strings.
void TestWorkbookReader::writtenWorkbook()
{
    const QString path = m_dir.filePath(QStringLiteral("written.xlsx"));
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "产品");
    lxw_worksheet *empty = workbook_add_worksheet(wb, "空表");
    Q_UNUSED(empty);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(wb);
    // This minute-only format still reads back with seconds, as "14:30:00".
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm");
    lxw_format *money = workbook_add_format(wb);
    // This format is not applied when reading: the cell comes back as 12.5, not 12.50.
    format_set_num_format(money, "#,##0.00");
    // Used range starts at B2: the reader must trim the empty first row and column.
    worksheet_write_string(ws, 1, 1, "产品编号", nullptr);
    worksheet_write_string(ws, 1, 2, "单价", nullptr);
    worksheet_write_string(ws, 1, 3, "日期", nullptr);
    worksheet_write_string(ws, 1, 4, "启用", nullptr);
    worksheet_write_string(ws, 1, 5, "金额", nullptr);
    worksheet_write_string(ws, 2, 1, "0012", nullptr);
    worksheet_write_number(ws, 2, 2, 12.5, money);
    lxw_datetime d{2014, 5, 3, 0, 0, 0};
    worksheet_write_datetime(ws, 2, 3, &d, date);
    worksheet_write_boolean(ws, 2, 4, 1, nullptr);
    // Only the cached result 25 is read; the formula is not evaluated.
    worksheet_write_formula_num(ws, 2, 5, "=C3*2", nullptr, 25);
    worksheet_write_number(ws, 3, 1, 13800138000.0, nullptr);
    lxw_datetime dt{2014, 5, 3, 14, 30, 0};
    worksheet_write_datetime(ws, 3, 3, &dt, dateTime);
    worksheet_write_boolean(ws, 3, 4, 0, nullptr);
    worksheet_write_string(ws, 4, 1, "0012", nullptr); // repeated shared string
    // workbook_close writes the file, and it must succeed before the file can be read.
    QCOMPARE(int(workbook_close(wb)), int(LXW_NO_ERROR));

    QString error;
    auto reader = WorkbookReader::open(path, &error);
    QVERIFY2(reader, qPrintable(error));
    QCOMPARE(reader->sheetNames(), QStringList({"产品", "空表"}));
    QList<QStringList> rows;
    QVERIFY(reader->readSheet(0, &rows, &error));
    // B2 becomes the first cell. Every row is padded to the five columns of the used range, and
    // "0012", written as a string, keeps its zeros.
    const QList<QStringList> expected{
        {"产品编号", "单价", "日期", "启用", "金额"},
        {"0012", "12.5", "2014-05-03", "TRUE", "25"},
        {"13800138000", "", "2014-05-03 14:30:00", "FALSE", ""},
        {"0012", "", "", "", ""},
    };
    QCOMPARE(rows, expected);
    // The same list is reused: reading the empty sheet must leave it empty, not keep the earlier
    // rows.
    QVERIFY(reader->readSheet(1, &rows, &error));
    QVERIFY(rows.isEmpty());
    // Index 2 is past the two sheets, so reading fails.
    QVERIFY(!reader->readSheet(2, &rows, &error));
}

void TestWorkbookReader::handMadeWorkbook_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QList<QStringList>>("rows");

    // Rich-text runs are joined, keeping the preserved trailing space, and the phonetic rPh run is
    // left out.
    QTest::newRow("rich text joined, phonetic left out")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")
        << QByteArray("<si><r><t>深圳</t></r><r><rPr/><t xml:space=\"preserve\">市 </t></r><rPh sb=\"0\" "
                      "eb=\"2\"><t>しんせん</t></rPh></si>")
        << false << QList<QStringList>{{"深圳市 "}};
    // A cell without r takes the next column and a row without r the next row, and the second row
    // is padded to a width of 2.
    QTest::newRow("inline strings and cells without references")
        << QByteArray("<row><c t=\"inlineStr\"><is><t>甲</t></is></c><c><v>7</v></c></row>"
                      "<row><c t=\"inlineStr\"><is><r><t>乙</t></r></is></c></row>")
        << QByteArray() << false << QList<QStringList>{{"甲", "7"}, {"乙", ""}};
    // The used range is B2:D4, so B comes first and the absent row 3 becomes three empty cells.
    // The t="str" cell gives its cached value and its formula is ignored.
    QTest::newRow("gaps stay as empty cells")
        << QByteArray("<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"D2\"><v>2</v></c></row>"
                      "<row r=\"4\"><c r=\"C4\" t=\"str\"><f>X</f><v>公式</v></c></row>")
        << QByteArray() << false << QList<QStringList>{{"1", "", "2"}, {"", "", ""}, {"", "公式", ""}};
    // With the 1904 system, s="1" (id 170) reads 40178 as a date, s="2" (id 171) leaves 3.5 a
    // number, and s="3" (id 14) gives a date and time from the fraction .25 = 06:00.
    QTest::newRow("custom date style, plain custom number, 1904 dates")
        << QByteArray("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>40178</v></c><c r=\"B1\" s=\"2\"><v>3.5</v></c>"
                      "<c r=\"C1\" s=\"3\"><v>40178.25</v></c></row>")
        << QByteArray() << true << QList<QStringList>{{"2014-01-01", "3.5", "2014-01-01 06:00:00"}};
    // The t="d" ISO text comes out as a date, and the error text is kept. With a single shared
    // string, index 9 gives an empty cell while index 0 gives "x".
    QTest::newRow("ISO date cells, errors, out-of-range shared string")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2014-05-03T00:00:00</v></c><c r=\"B1\" t=\"e\"><v>#N/A</v></c>"
               "<c r=\"C1\" t=\"s\"><v>9</v></c><c r=\"D1\" t=\"s\"><v>0</v></c></row>")
        << QByteArray("<si><t>x</t></si>") << false << QList<QStringList>{{"2014-05-03", "#N/A", "", "x"}};
}

void TestWorkbookReader::handMadeWorkbook()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QByteArray, shared);
    QFETCH(bool, date1904);
    QFETCH(QList<QStringList>, rows);
    const QString path = m_dir.filePath(QStringLiteral("hand.xlsx"));
    // The global qualifier picks the free function over the slot of the same name.
    QVERIFY(writeZip(path, ::handMadeWorkbook(sheetData, shared, date1904)));
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    QVERIFY2(reader, qPrintable(error));
    // The name comes from the workbook part, not from the sheet's file name.
    QCOMPARE(reader->sheetNames(), QStringList{"客户"});
    QList<QStringList> got;
    QVERIFY2(reader->readSheet(0, &got, &error), qPrintable(error));
    QCOMPARE(got, rows);
}

// Files that are not workbooks fail cleanly with a message, whatever their name says. There is no
// writer for .xls here, so the .xls path is held to failing cleanly on a file that only looks like one.
void TestWorkbookReader::refusesOtherFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text named .xls") << "text.xls" << QByteArray("编号,名称\n1,甲\n");
    QTest::newRow("damaged compound file")
        << "broken.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0');
    // The content is unused: the slot writes a valid zip holding only readme.txt.
    QTest::newRow("zip without workbook") << "other.xlsx" << QByteArray();
    QTest::newRow("empty file") << "empty.xlsx" << QByteArray("");
    // Nothing is written, so the path does not exist.
    QTest::newRow("missing file") << "missing.xlsx" << QByteArray();
}

void TestWorkbookReader::refusesOtherFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(name);
    // The file name selects how the file is made.
    if (name == QLatin1String("other.xlsx")) {
        QVERIFY(writeZip(path, {{"readme.txt", "hello"}}));
    } else if (name != QLatin1String("missing.xlsx")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString error;
    QVERIFY(!WorkbookReader::open(path, &error));
    // Every refusal must come with a non-empty message.
    QVERIFY(!error.isEmpty());
}

void TestWorkbookReader::sheetTableNames()
{
    // The first row gives the column names: the empty title in column 2 becomes "F2" and the
    // second "编号" becomes "编号1". The remaining rows become the table rows.
    const SheetTable t = sheetTable({{"编号", "", "名称", "编号"}, {"1", "2", "3", "4"}});
    QCOMPARE(t.columns, QStringList({"编号", "F2", "名称", "编号1"}));
    QCOMPARE(t.rows, (QList<QStringList>{{"1", "2", "3", "4"}}));
    // No rows give no columns.
    QVERIFY(sheetTable({}).columns.isEmpty());
}

// A small .xls whose workbook stream (under 4 KB) sits in the compound file's mini stream, as several
// spreadsheet libraries write small workbooks (tests/platform/fixtures/README.md says how it was made).
// Damaged copies of it (sector chains that loop) are refused cleanly.
void TestWorkbookReader::smallXlsInMiniStream_data()
{
    QTest::addColumn<int>("patchAt"); // byte offset of a 32-bit sector number to change, -1 none
    QTest::addColumn<quint32>("value");
    QTest::newRow("as written") << -1 << 0u;
    // Entry 1 of the table starting at byte 1024 is set to 1, so it points to itself and the chain
    // never ends.
    QTest::newRow("mini chain loops") << 1024 + 4 * 1 << 1u;       // mini FAT: the workbook's first mini sector
    // Entry 3 of the table starting at byte 512 is set to 3, which makes the same kind of loop.
    QTest::newRow("mini stream chain loops") << 512 + 4 * 3 << 3u; // FAT: the mini stream's first sector
    // Sector 900 lies past the end of this small file.
    QTest::newRow("directory chain leaves the file") << 512 + 4 * 2 << 900u;
}

void TestWorkbookReader::smallXlsInMiniStream()
{
    QFETCH(int, patchAt);
    QFETCH(quint32, value);
    // TEST_SOURCE_DIR is a compile-time path to the source tree.
    QFile fixture(QStringLiteral(TEST_SOURCE_DIR "/tests/platform/fixtures/sheetjs_small.xls"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    if (patchAt >= 0)
        qToLittleEndian(value, reinterpret_cast<uchar *>(bytes.data()) + patchAt);
    const QString path = m_dir.filePath(QStringLiteral("small.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    QString error;
    auto reader = WorkbookReader::open(path, &error);
    // Every patched copy must fail to open, with a message that the file is damaged.
    if (patchAt >= 0) {
        QVERIFY(!reader);
        QVERIFY(error.contains(QStringLiteral("文件已损坏")));
        return;
    }
    QVERIFY2(reader, qPrintable(error));
    QCOMPARE(reader->sheetNames(), QStringList({"产品", "空表"}));
    QList<QStringList> rows;
    QVERIFY2(reader->readSheet(0, &rows, &error), qPrintable(error));
    const QList<QStringList> expected{
        {"产品编号", "产品名称", "单价"},
        {"0012", "螺丝", "12.5"},
        {"13800138000", "垫片", ""},
    };
    QCOMPARE(rows, expected);
    QVERIFY(reader->readSheet(1, &rows, &error));
    QVERIFY(rows.isEmpty());
}

// A tiny file naming the last cell of a sheet: only the cells that exist take room, the rows between
// stay empty lists, and the reading takes no time worth mentioning.
void TestWorkbookReader::farCellsCostNoMemory()
{
    const QString path = m_dir.filePath(QStringLiteral("far.xlsx"));
    // One cell is at A1 and the other at XFD1048576, the last row and column.
    QVERIFY(writeZip(path, ::handMadeWorkbook("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c></row>"
                                              "<row r=\"1048576\"><c r=\"XFD1048576\"><v>9</v></c></row>",
                                              QByteArray(), false)));
    // The file stays small, yet names the far corner of the sheet.
    QVERIFY(QFileInfo(path).size() < 4096);
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    QVERIFY2(reader, qPrintable(error));
    QList<QStringList> rows;
    QVERIFY2(reader->readSheet(0, &rows, &error), qPrintable(error));
    // Reaching the last row makes the list exactly kMaxRows long.
    QCOMPARE(rows.size(), WorkbookReaders::kMaxRows);
    // The first row keeps its single cell and is not padded to kMaxColumns.
    QCOMPARE(rows.first(), QStringList{"编号"});
    QVERIFY(rows.at(1).isEmpty());
    // The last row is full width, and its value sits in the last place.
    QCOMPARE(rows.last().size(), WorkbookReaders::kMaxColumns);
    QCOMPARE(rows.last().last(), QStringLiteral("9"));
    const SheetTable t = sheetTable(rows);
    // The table takes its width from the widest row, so it has kMaxColumns columns even though the
    // first row has one cell.
    QCOMPARE(t.columns.size(), WorkbookReaders::kMaxColumns);
    QCOMPARE(t.columns.first(), QStringLiteral("编号"));
}

// Sheets that name cells beyond a spreadsheet's limits, or that would need millions of cells laid out,
// are refused with a message that says so; nothing overflows.
void TestWorkbookReader::hostileSheets_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QString>("message");
    const QString range = QStringLiteral("超出了Excel表格的范围（最多1048576行、16384列）");
    // 2147483647 is the largest 32-bit signed value, far past the last row.
    QTest::newRow("row of a 32-bit reference") << QByteArray("<row><c r=\"A2147483647\"><v>1</v></c></row>") << range;
    // One row past the last one.
    QTest::newRow("row past the last") << QByteArray("<row><c r=\"B1048577\"><v>1</v></c></row>") << range;
    // These 20 digits exceed 2^64 − 1 = 18446744073709551615.
    QTest::newRow("row number past the last")
        << QByteArray("<row r=\"99999999999999999999\"><c><v>1</v></c></row>") << range;
    // XFE is the column just after XFD.
    QTest::newRow("column past XFD") << QByteArray("<row><c r=\"XFE1\"><v>1</v></c></row>") << range;
    // Fourteen letters give values up to about 26^14 ≈ 6.4e19, more than fits in 64 bits.
    QTest::newRow("column letters that overflow")
        << QByteArray("<row><c r=\"ZZZZZZZZZZZZZZ1\"><v>1</v></c></row>") << range;
    // These 21 digits are ten times 2^64 + 1, so they cannot fit in 64 bits.
    QTest::newRow("digits that overflow")
        << QByteArray("<row><c r=\"A184467440737095516170\"><v>1</v></c></row>") << range;
    // Each of the 300 rows has a cell in A and one in XFD, so the layout would need 300 × 16384 =
    // 4,915,200 cells for 600 real ones.
    QByteArray spread;
    for (int r = 1; r <= 300; ++r)
        spread += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r)
                  + "\"><v>1</v></c><c r=\"XFD" + QByteArray::number(r) + "\"><v>2</v></c></row>";
    QTest::newRow("millions of cells between existing ones") << spread << QStringLiteral("数据过多（300行×16384列）");
}

void TestWorkbookReader::hostileSheets()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("hostile.xlsx"));
    QVERIFY(writeZip(path, ::handMadeWorkbook(sheetData, QByteArray(), false)));
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    QVERIFY2(reader, qPrintable(error));
    // Preset rows show that a refusal clears the output.
    QList<QStringList> rows{{"left over"}};
    QVERIFY(!reader->readSheet(0, &rows, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // The message names the sheet.
    QVERIFY(error.contains(QStringLiteral("客户")));
    QVERIFY(rows.isEmpty());
}

// A part that unpacks far past any real sheet, or at a ratio no real sheet has, is refused from the
// zip's directory, before it is unpacked.
void TestWorkbookReader::hostileParts_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("message");
    // Four MiB of spaces deflates to a small part, so the unpacked-to-packed ratio goes far above
    // the limit of 200 named in the message.
    QTest::newRow("sheet packed a thousand to one") << "book/s/one.xml" << sheetXml(QByteArray(4 * 1024 * 1024, ' '))
                                                    << false << QStringLiteral("比压缩时大200倍以上");
    QTest::newRow("shared strings packed a thousand to one")
        << "book/strings.xml" << QByteArray("<sst>") + QByteArray(4 * 1024 * 1024, ' ') + "</sst>" << false
        << QStringLiteral("比压缩时大200倍以上");
    // Stored without compression, the ratio is about 1, so only the 64 MB size limit can refuse
    // it.
    QTest::newRow("sheet past 64 MB, stored")
        << "book/s/one.xml" << sheetXml(QByteArray(65 * 1024 * 1024, ' ')) << true << QStringLiteral("超过64 MB");
}

void TestWorkbookReader::hostileParts()
{
    QFETCH(QString, part);
    QFETCH(QByteArray, content);
    QFETCH(bool, stored);
    QFETCH(QString, message);
    // A valid workbook in which only the named part is replaced.
    auto parts = ::handMadeWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "<si><t>x</t></si>", false);
    for (auto &p : parts) {
        if (p.first == part)
            p.second = content;
    }
    // Frees the multi-megabyte buffers before reading.
    content.clear();
    const QString path = m_dir.filePath(QStringLiteral("bomb.xlsx"));
    QVERIFY(writeZip(path, parts, stored));
    parts.clear();
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    // The refusal may come at open or at readSheet. If open succeeds, readSheet must fail, and
    // either way the error names the part.
    if (reader) {
        QList<QStringList> rows;
        QVERIFY(!reader->readSheet(0, &rows, &error));
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(error.contains(part));
    // Deletes the large archive instead of leaving it for the rest of the run.
    QFile::remove(path);
}

// What the compact reading of a sheet could get wrong: cells placed by their references across gaps,
// the end of rows and of the range, shared strings at the end of their table, texts that look like
// numbers, Chinese and very long texts, markup the scanner must understand. `part` replaces the whole
// sheet part when set.
void TestWorkbookReader::compactCells_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<QByteArray>("shared");
    QTest::addColumn<QList<QStringList>>("rows");
    const QByteArray none;

    // F1 sets the width to 6, and the absent row 3 becomes six empty cells.
    QTest::newRow("rows with gaps") << QByteArray(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c><c r=\"C1\"><v>3</v></c>"
        "<c r=\"F1\"><v>6</v></c></row><row r=\"2\"><c r=\"B2\"><v>2</v></c><c r=\"E2\"><v>5</v></c></row>"
        "<row r=\"4\"><c r=\"D4\"><v>4</v></c></row>")
                                    << none << none
                                    << QList<QStringList>{{"编号", "", "3", "", "", "6"},
                                                          {"", "2", "", "", "5", ""},
                                                          {"", "", "", "", "", ""},
                                                          {"", "", "", "4", "", ""}};
    // The titles set the width to 3. C2 points at an empty string, C3 is an empty text, and D3 has
    // no value, so it does not widen the range.
    QTest::newRow("last column empty below the titles")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" "
               "t=\"s\"><v>2</v></c></row>"
               "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2</v></c><c r=\"C2\" t=\"s\"><v>3</v></c></row>"
               "<row r=\"3\"><c r=\"A3\"><v>7</v></c><c r=\"C3\" t=\"str\"><v></v></c><c r=\"D3\"/></row>")
        << none << QByteArray("<si><t>编号</t></si><si><t>数量</t></si><si><t>备注</t></si><si><t/></si>")
        << QList<QStringList>{{"编号", "数量", "备注"}, {"1", "2", ""}, {"7", "", ""}};
    // With three strings, index 2 is the last. Index 3 is one past the end and gives empty, and
    // 4294967296 = 2^32 must not wrap round to 0. Rows 2 and 3 are then empty and are trimmed, as
    // is column C, leaving one row of two cells.
    QTest::newRow("shared string index at the end of the table")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>2</v></c>"
                      "<c r=\"C1\" t=\"s\"><v>3</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>3</v></c></row>"
                      "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>4294967296</v></c></row>")
        << none << QByteArray("<si><t>甲</t></si><si><t>乙</t></si><si><t>末</t></si>")
        << QList<QStringList>{{"甲", "末"}};
    // Typed texts (str, s, inlineStr) keep their leading zeros. Plain numbers are parsed and
    // printed again: 0012→12, 1.50→1.5, " 7"→7, -0→0, and 1e19 goes to exponent form while 15
    // digits stay plain. s="3" (built-in id 14) gives a date, and t="b" gives TRUE or FALSE.
    QTest::newRow("numbers and texts that look like numbers")
        << QByteArray(
               "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>0012</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
               "<c r=\"C1\" t=\"inlineStr\"><is><t>00123</t></is></c><c r=\"D1\"><v>0012</v></c>"
               "<c r=\"E1\"><v>1.50</v></c><c r=\"F1\"><v>123456789012345</v></c>"
               "<c r=\"G1\"><v>10000000000000000000</v></c><c r=\"H1\"><v> 7</v></c><c r=\"I1\"><v>-0</v></c>"
               "<c r=\"J1\" t=\"n\"><v>0</v></c><c r=\"K1\" s=\"3\"><v>41640</v></c><c r=\"L1\" t=\"b\"><v>1</v></c>"
               "<c r=\"M1\" t=\"b\"><v>0</v></c><c r=\"N1\" t=\"b\"><v>1</v></c></row>")
        << none << QByteArray("<si><t>0013</t></si>")
        << QList<QStringList>{{"0012", "0013", "00123", "12", "1.5", "123456789012345", "1e+19", "7", "0", "0",
                               "2014-01-01", "TRUE", "FALSE", "TRUE"}};
    // Predefined and numeric references, hex and decimal, are decoded. Literal CR LF and a lone CR
    // become LF, following XML line-end handling, while the escaped &#13; stays a CR.
    QTest::newRow("Chinese text, references and line ends") << QByteArray(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>广州&amp;佛山</t></is></c>"
        "<c r=\"C1\" t=\"str\"><v>&#x4E2D;&#25991;&lt;&gt;&quot;&apos;</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>第一行\r\n第二行\r第三行&#13;</t></is></c></row>")
                                                            << none << QByteArray("<si><t>深圳市南山区</t></si>")
                                                            << QList<QStringList>{{"深圳市南山区", "广州&佛山",
                                                                                   "中文<>\"'",
                                                                                   "第一行\n第二行\n第三行\r"}};

    // Longer than a block of the string pool, and many texts crossing from one block to the next.
    QString longText;
    // The loop grows the text to at least 300000 characters.
    for (int i = 0; longText.size() < 300000; ++i)
        longText += QStringLiteral("规格%1，").arg(i);
    QByteArray many;
    QStringList manyTexts;
    // There are 3000 texts, each repeated 1 to 40 times (i % 40), placed in rows 2 to 3001 of
    // column A.
    for (int i = 0; i < 3000; ++i) {
        const QString t = QStringLiteral("产品名称%1").arg(i).repeated(1 + i % 40);
        manyTexts << t;
        many += "<row r=\"" + QByteArray::number(i + 2) + "\"><c r=\"A" + QByteArray::number(i + 2)
                + "\" t=\"inlineStr\"><is><t>" + t.toUtf8() + "</t></is></c></row>";
    }
    // The first row holds the long text and B1's shared string of its first five characters, and
    // every later row gets an empty second cell because the width is 2.
    QList<QStringList> longRows{{longText, longText.left(5)}};
    for (const QString &t : std::as_const(manyTexts))
        longRows << QStringList{t, QString()};
    QTest::newRow("very long cells") << QByteArray(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + longText.toUtf8()
        + "</t></is></c>"
          "<c r=\"B1\" t=\"s\"><v>0</v></c></row>"
        + many) << none << QByteArray("<si><t>" + longText.left(5).toUtf8() + "</t></si>")
                                     << longRows;
    // Rows are placed by number, not by the order they appear in, and the later B3 replaces the
    // earlier one, so 4 wins over 1.
    QTest::newRow("rows and cells out of order, a place named twice") << QByteArray(
        "<row r=\"3\"><c r=\"B3\"><v>1</v></c></row><row r=\"1\"><c r=\"C1\"><v>2</v></c><c r=\"A1\"><v>3</v></c></row>"
        "<row r=\"3\"><c r=\"B3\"><v>4</v></c></row>") << none << none
                                                                      << QList<QStringList>{{"3", "", "2"},
                                                                                            {"", "", ""},
                                                                                            {"", "4", ""}};
    // Covers a prefixed namespace, single-quoted attributes, spaces around "=", CDATA taken
    // verbatim, a skipped instruction and comment, an ignored formula, and a space before ">" in
    // an end tag. The c inside extLst is not read as a cell, so Z9 does not widen the range.
    QTest::newRow("prefixed names, CDATA, comments and instructions")
        << none
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- written by hand -->"
                      "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
                      "<x:row r='1'><x:c r='A1' t='inlineStr'><x:is><x:t><![CDATA[<甲&乙>]]></x:t></x:is></x:c>"
                      "<?skip me?><x:c r = \"B1\" ><x:f>A1</x:f><x:v>5</x:v><x:extLst><x:c r=\"Z9\"/></x:extLst></x:c>"
                      "</x:row></x:sheetData></x:worksheet >")
        << none << QList<QStringList>{{"<甲&乙>", "5"}};
    const QByteArray sheet =
        sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>客户名称</t></is></c><c r=\"B1\"><v>2</v></c></row>");
    // The declaration is changed so it matches the UTF-16 bytes that follow.
    const QString text = QString::fromUtf8(sheet).replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
    QTest::newRow("sheet in UTF-16") << none
                                     << QByteArray("\xFF\xFE", 2)
                                            + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
                                     << none << QList<QStringList>{{"客户名称", "2"}};
    QTest::newRow("sheet declared in Latin-1")
        << none
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row r=\"1\">"
                      "<c r=\"A1\" t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row></sheetData></worksheet>")
        << none << QList<QStringList>{{QStringLiteral("café")}};
}

void TestWorkbookReader::compactCells()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QByteArray, part);
    QFETCH(QByteArray, shared);
    QFETCH(QList<QStringList>, rows);
    auto parts = ::handMadeWorkbook(sheetData, shared, false);
    // An empty part keeps the sheet built from sheetData.
    if (!part.isEmpty()) {
        for (auto &p : parts) {
            if (p.first == QLatin1String("book/s/one.xml"))
                p.second = part;
        }
    }
    const QString path = m_dir.filePath(QStringLiteral("compact.xlsx"));
    QVERIFY(writeZip(path, parts));
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    QVERIFY2(reader, qPrintable(error));
    QList<QStringList> got;
    QVERIFY2(reader->readSheet(0, &got, &error), qPrintable(error));
    QCOMPARE(got.size(), rows.size());
    // Comparing row by row shows which row differs rather than printing the whole list.
    for (qsizetype r = 0; r < rows.size(); ++r)
        QCOMPARE(got.at(r), rows.at(r));
    // The compact form read in place gives the same cells.
    SheetCells cells;
    // The compact SheetCells read of the same sheet must match readSheet cell for cell.
    QVERIFY2(reader->readCells(0, &cells, &error), qPrintable(error));
    QCOMPARE(cells.rowCount(), int(rows.size()));
    const int width = rows.isEmpty() ? 0 : int(rows.first().size());
    QCOMPARE(cells.columnCount(), width);
    for (int r = 0; r < cells.rowCount(); ++r) {
        for (int c = 0; c < width; ++c)
            QCOMPARE(cells.text(r, c).toString(), rows.at(r).at(c));
    }
    // A row or column past the end reads as empty text.
    QVERIFY(cells.text(cells.rowCount(), 0).isEmpty());
    QVERIFY(cells.text(0, width).isEmpty());
}

// Damaged sheet XML is refused with a message naming the sheet, never read as far as it goes.
void TestWorkbookReader::damagedSheets_data()
{
    QTest::addColumn<QByteArray>("part");
    // A valid sheet from which several damaged cases are cut.
    const QByteArray good = sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    // Dropping the last 10 bytes ends the part inside the closing tags.
    QTest::newRow("cut short") << good.left(good.size() - 10);
    // The cut falls after "<v", inside a start tag.
    QTest::newRow("cut inside a tag") << good.left(good.indexOf("<v>") + 2);
    QTest::newRow("end tags crossed") << sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</c></v></row>");
    // &nbsp; is not one of XML's predefined entities.
    QTest::newRow("unknown reference") << sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&nbsp;</v></c></row>");
    // Character 0 is not allowed in XML even as a reference.
    QTest::newRow("reference to no character") << sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&#0;</v></c></row>");
    QTest::newRow("element inside a value") << sheetXml("<row r=\"1\"><c r=\"A1\"><v><b>1</b></v></c></row>");
    // These bytes are not valid UTF-8.
    QTest::newRow("not UTF-8") << sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>\xFF\xFE</v></c></row>");
    QTest::newRow("text after the document") << good + "junk";
    QTest::newRow("attribute without quotes") << sheetXml("<row r=1><c r=\"A1\"><v>1</v></c></row>");
    // A document type that declares an entity is refused, even though the entity is defined.
    QTest::newRow("document type with entities")
        << sheetXml("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&a;</v></c></row>")
               .replace("<worksheet", "<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">]><worksheet");
    QTest::newRow("empty part") << QByteArray();
}

void TestWorkbookReader::damagedSheets()
{
    QFETCH(QByteArray, part);
    auto parts = ::handMadeWorkbook(QByteArray(), QByteArray(), false);
    for (auto &p : parts) {
        if (p.first == QLatin1String("book/s/one.xml"))
            p.second = part;
    }
    const QString path = m_dir.filePath(QStringLiteral("damaged.xlsx"));
    QVERIFY(writeZip(path, parts));
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    QVERIFY2(reader, qPrintable(error));
    QList<QStringList> rows{{"left over"}};
    QVERIFY(!reader->readSheet(0, &rows, &error));
    // Every damaged case gives this exact message naming the sheet.
    QCOMPARE(error, QStringLiteral("工作表“客户”已损坏，无法读取！"));
    QVERIFY(rows.isEmpty());
    SheetCells cells;
    QVERIFY(!reader->readCells(0, &cells, &error));
    // A failed readCells leaves no rows.
    QCOMPARE(cells.rowCount(), 0);
}

QTEST_GUILESS_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
