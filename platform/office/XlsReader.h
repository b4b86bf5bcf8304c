#pragma once
#include "platform/office/WorkbookReader.h"

// .xls workbooks (BIFF5/BIFF8) through freexl.
class XlsReader : public WorkbookReader
{
public:
    static std::unique_ptr<WorkbookReader> open(const QString &path, QString *error = nullptr);
    ~XlsReader() override;

    QStringList sheetNames() const override { return m_sheets; }
    bool readSheet(int index, QList<QStringList> *rows, QString *error = nullptr) override;

private:
    XlsReader() = default;
    const void *m_handle = nullptr;
    QStringList m_sheets;
};
