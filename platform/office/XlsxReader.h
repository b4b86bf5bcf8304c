#pragma once
#include "platform/office/WorkbookReader.h"

#include <QHash>
#include <QSet>

struct zip;

// .xlsx workbooks: the zip container through libzip, the parts through QXmlStreamReader. Reads shared
// strings (rich text runs joined, phonetic runs left out), inline strings, numbers, booleans, errors,
// cached formula results, and dates recognised by their cells' number formats.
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
    bool readPart(const QString &name, QByteArray *data) const;
    bool loadWorkbook(QString *error);
    void loadSharedStrings(const QString &part);
    void loadStyles(const QString &part);
    QString cellText(const QString &type, const QString &value, int style) const;

    zip *m_zip = nullptr;
    QString m_path;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QStringList m_sharedStrings;
    QSet<int> m_dateStyles; // indexes of cell formats that show dates
    bool m_date1904 = false;
};
