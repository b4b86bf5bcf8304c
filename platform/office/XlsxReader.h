#pragma once
#include "platform/office/WorkbookReader.h"

#include <QHash>
#include <QSet>

struct zip;

// .xlsx workbooks: the zip container through libzip, the parts through QXmlStreamReader. Reads shared
// strings (rich text runs joined, phonetic runs left out), inline strings, numbers, booleans, errors,
// cached formula results, and dates recognised by their cells' number formats. Parts are refused from their
// directory entry when they would unpack past 64 MB or more than 200 times their packed size (from 1 MB
// on), and cell references past the largest sheet (XFD1048576) refuse the sheet.
class XlsxReader : public WorkbookReader
{
public:
    static std::unique_ptr<WorkbookReader> open(const QString &path, QString *error = nullptr);
    ~XlsxReader() override;

    QStringList sheetNames() const override { return m_sheetNames; }
    bool readSheet(int index, QList<QStringList> *rows, QString *error = nullptr) override;

    // Whether a number format shows a date or time (built-in id, or the format code of a custom one).
    static bool isDateFormat(int numFmtId, const QString &formatCode);

private:
    XlsxReader() = default;
    // False when the part is missing or unreadable; `refused` is set when it was refused for its size.
    bool readPart(const QString &name, QByteArray *data, QString *refused = nullptr) const;
    bool loadWorkbook(QString *error);
    bool loadSharedStrings(const QString &part, QString *refused);
    bool loadStyles(const QString &part, QString *refused);
    QString cellText(const QString &type, const QString &value, int style) const;

    zip *m_zip = nullptr;
    QString m_path;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QStringList m_sharedStrings;
    QSet<int> m_dateStyles; // indexes of cell formats that show dates
    bool m_date1904 = false;
};
