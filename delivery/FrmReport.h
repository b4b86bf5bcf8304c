#pragma once
#include "shell/RecordWindow.h"

class DBGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RecordToolBar;

// "打印样式管理": the list and summary layouts of tReportInfo. Adds, edits, copies and deletes rows,
// opens a row's layout in the designer, and imports or exports layout files (.rmf). Design and import
// work on the row being edited; copy and export on the current row while browsing. A layout is found
// by its code, so codes are unique without regard to letter case.
class TFrmReport : public RecordWindow
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("打印样式管理");

    explicit TFrmReport(QWidget *owner = nullptr);

    DataSet *query() const { return m_query; }
    DBGrid *grid() const { return m_grid; }
    RecordToolBar *bar() const { return m_bar; }
    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QPlainTextEdit *memoEdit() const { return m_memo; }
    QPushButton *designButton() const { return m_design; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *exportButton() const { return m_export; }
    // The code of the row when editing began ("" for a new row).
    QString oldCode() const { return m_oldCode; }

    // Whether another row already holds `code` (letter case ignored); `oldCode` is the edited row's own.
    static bool codeTaken(const QString &code, const QString &oldCode);

    void refresh();    // "刷新"
    bool copyAsNew();  // "复制为新样式"
    bool design();     // "打印样式设计"
    bool importFile(); // "导入打印样式"
    bool exportFile(); // "导出打印样式"

protected:
    bool mayStart(Start what) override;
    void entryBegun(bool adding) override;
    void focusEntry(bool adding) override;
    bool checkEntry() override;

private:
    bool refuseEmpty();
    void stamp();

    RecordToolBar *m_bar;
    DataSet *m_query;
    DBGrid *m_grid;
    QLabel *m_codeLabel;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QPlainTextEdit *m_memo;
    QPushButton *m_design;
    QPushButton *m_copy;
    QPushButton *m_import;
    QPushButton *m_export;
    QString m_oldCode;
};
