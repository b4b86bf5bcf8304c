#pragma once
#include "platform/office/WorkbookReader.h"

#include <QHash>
#include <QSet>

#include <memory>

class StringPool;
class XmlScanner;
struct zip;

// .xlsx workbooks: the zip container through libzip; the small parts through QXmlStreamReader, the sheets
// and shared strings unpacked piece by piece through XmlScanner, so that neither is ever held whole. Reads
// shared strings (rich text runs joined, phonetic runs left out), inline strings, numbers, booleans,
// errors, cached formula results, and dates recognised by their cells' number formats. Parts are refused
// from their directory entry when they would unpack past 64 MB or more than 200 times their packed size
// (from 1 MB on), and cell references past the largest sheet (XFD1048576) refuse the sheet.
class XlsxReader : public WorkbookReader
{
public:
    static std::unique_ptr<WorkbookReader> open(const QString &path, QString *error = nullptr);
    ~XlsxReader() override;

    QStringList sheetNames() const override { return m_sheetNames; }
    bool readCells(int index, SheetCells *cells, QString *error = nullptr) override;

    // Whether a number format shows a date or time (built-in id, or the format code of a custom one).
    static bool isDateFormat(int numFmtId, const QString &formatCode);

private:
    XlsxReader() = default;
    class Part;
    // Opens a part to be read piece by piece. False when it is missing or unreadable; `refused` is set
    // when it was refused for its size.
    bool openPart(const QString &name, Part *part, QString *refused) const;
    // A whole part, the same way.
    bool readPart(const QString &name, QByteArray *data, QString *refused = nullptr) const;
    bool loadWorkbook(QString *error);
    bool loadSharedStrings(const QString &part, QString *refused);
    bool loadStyles(const QString &part, QString *refused);
    enum class CellKind { Number, Shared, Boolean, Text, Date };
    // Reads the cell whose start tag the scanner stands on up to its end; `text` is its text's number in
    // `cells`, 0 when it has none. False when the sheet is damaged or cannot be read.
    bool readCellText(XmlScanner &x, CellKind kind, int style, SheetCells *cells, quint32 *text);
    // A number cell's text (a date when its style shows one), or an ISO date cell's (`isoDate`).
    QString numberText(const QString &value, bool isoDate, int style) const;

    zip *m_zip = nullptr;
    QString m_path;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    std::shared_ptr<StringPool> m_sharedStrings;
    QSet<int> m_dateStyles; // indexes of cell formats that show dates
    bool m_date1904 = false;
    QByteArray m_value;                      // the cell being read, reused from cell to cell
    quint32 m_trueText = 0, m_falseText = 0; // TRUE and FALSE in the sheet being read, once each
};
