#pragma once
#include "platform/office/WorkbookReader.h"

class QTemporaryFile;

// .xls workbooks (BIFF5/BIFF8) through freexl. A file freexl cannot open as it stands (a small workbook
// kept in the container's mini stream, for one) is read again from a plain copy of its workbook stream.
class XlsReader : public WorkbookReader
{
public:
    static std::unique_ptr<WorkbookReader> open(const QString &path, QString *error = nullptr);
    ~XlsReader() override;

    QStringList sheetNames() const override { return m_sheets; }
    bool readCells(int index, SheetCells *cells, QString *error = nullptr) override;

private:
    XlsReader() = default;
    // freexl on `path`; false when it refuses the file or finds no sheet in it.
    bool openWithFreexl(const QString &path);
    const void *m_handle = nullptr;
    std::unique_ptr<QTemporaryFile> m_plainCopy; // the rewritten file freexl reads, when one was needed
    QStringList m_sheets;
};
