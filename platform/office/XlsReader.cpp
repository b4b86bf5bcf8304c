/*
 * Reads .xls workbooks through freexl. open() first tries the file as it stands. If that fails, it
 * pulls the workbook stream out of the compound file, writes it as a single-stream compound file
 * into a temporary file, and opens that instead; the temporary file lives as long as the reader.
 * Sheet names are gathered once. readCells asks freexl for every cell within the sheet's
 * dimensions, turns the non-empty ones into text in a SheetCells, and then finishes it.
 */
#include "platform/office/XlsReader.h"

#include "platform/office/ExcelValues.h"

#include "platform/office/CompoundFile.h"
#include "platform/office/SheetCells.h"

#include <QFile>
#include <QTemporaryFile>

#include <freexl.h>

namespace {
// Workbooks the import reads are small; a compound file past this is not rewritten in memory.
constexpr qint64 kMaxXlsSize = 64ll * 1024 * 1024;
} // namespace

bool XlsReader::openWithFreexl(const QString &path)
{
    // A second open replaces the first handle, so the rewritten copy takes the place of the
    // original file.
    if (m_handle) {
        freexl_close(m_handle);
        m_handle = nullptr;
    }
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), &m_handle) != FREEXL_OK) {
        // A handle left by a failed open is closed, so m_handle is null on every failure.
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        return false;
    }
    unsigned int count = 0;
    // A workbook with no sheets counts as a failure, which sends open() on to the rewritten copy.
    freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
    return count > 0;
}

std::unique_ptr<WorkbookReader> XlsReader::open(const QString &path, QString *error)
{
    std::unique_ptr<XlsReader> reader(new XlsReader);
    if (!reader->openWithFreexl(path)) {
        // Take the workbook stream out of the container and lay it out the plain way.
        QFile f(path);
        QByteArray bytes, stream;
        // A file that cannot be opened, or is larger than kMaxXlsSize, leaves bytes empty. No
        // stream is then found, and the check on m_handle below reports the error.
        if (f.open(QIODevice::ReadOnly) && f.size() <= kMaxXlsSize)
            bytes = f.readAll();
        if (CompoundFile::readStream(bytes, QStringLiteral("Workbook"), &stream)
            || CompoundFile::readStream(bytes, QStringLiteral("Book"), &stream)) { // BIFF5 names it "Book"
            reader->m_plainCopy = std::make_unique<QTemporaryFile>();
            if (reader->m_plainCopy->open()) {
                // Flushed before freexl opens the copy by name, so every byte written is in the
                // file it reads.
                reader->m_plainCopy->write(CompoundFile::withSingleStream(QStringLiteral("Workbook"), stream));
                reader->m_plainCopy->flush();
                reader->openWithFreexl(reader->m_plainCopy->fileName());
            }
        }
    }
    if (!reader->m_handle) {
        if (error)
            *error = QStringLiteral("无法读取Excel文件“%1”：文件已损坏或不是Excel 97-2003 工作簿。").arg(path);
        return nullptr;
    }
    unsigned int info = 0;
    // Password-protected workbooks are refused with their own message rather than being read as
    // empty.
    if (freexl_get_info(reader->m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        if (error)
            *error = QStringLiteral("Excel文件“%1”有密码保护，无法读取！").arg(path);
        return nullptr;
    }
    unsigned int count = 0;
    freexl_get_info(reader->m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
        const char *sheet = nullptr;
        // A sheet without a readable name gets "Sheet" and its number counted from 1.
        if (freexl_get_worksheet_name(reader->m_handle, static_cast<unsigned short>(i), &sheet) == FREEXL_OK && sheet)
            reader->m_sheets.append(QString::fromUtf8(sheet));
        else
            reader->m_sheets.append(QStringLiteral("Sheet%1").arg(i + 1));
    }
    return reader;
}

XlsReader::~XlsReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

bool XlsReader::readCells(int index, SheetCells *cells, QString *error)
{
    *cells = SheetCells();
    if (index < 0 || index >= m_sheets.size()
        || freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK) {
        if (error)
            *error = QStringLiteral("无法读取工作表！");
        return false;
    }
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_worksheet_dimensions(m_handle, &rowCount, &colCount) != FREEXL_OK) {
        if (error)
            *error = QStringLiteral("无法读取工作表“%1”！").arg(m_sheets.at(index));
        return false;
    }
    // Rows and columns are visited in rising order, so finish() never has to sort.
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = ExcelValues::numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Dates and times come from freexl as text and are kept as given.
                text = QString::fromUtf8(v.value.text_value);
                break;
            // Any other type leaves the text empty, and the cell is skipped.
            default:
                break;
            }
            if (!text.isEmpty())
                cells->addCell(int(r), int(c), cells->addText(text));
        }
    }
    // finish() can still refuse a sheet whose range is too large.
    return cells->finish(m_sheets.at(index), error);
}
