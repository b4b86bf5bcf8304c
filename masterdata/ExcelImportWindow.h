#pragma once
#include "masterdata/ExcelImport.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableView;
class SheetRowsModel;
class TFrmMaster;
class WorkbookReader;

// "产品资料导入" / "客户资料导入": choose a workbook and a sheet, correct cells or remove rows in the sheet
// grid (the workbook itself is never changed), say which sheet column feeds which database column, and
// import. Rows that cannot be imported are listed in the message window; the dialog stays open.
class TFrmProductImport : public QDialog
{
    Q_OBJECT
public:
    TFrmProductImport(QWidget *owner, const QString &caption, std::function<void()> refreshOwner = {});
    ~TFrmProductImport() override;

    ExcelImport::Kind kind() const { return m_kind; }
    QLineEdit *pathBox() const { return m_path; }
    QComboBox *sheetBox() const { return m_sheets; }
    QComboBox *mappingBox(int i) const { return m_maps.value(i); }
    QLabel *mappingLabel(int i) const { return m_labels.value(i); }
    QTableView *sheetGrid() const { return m_grid; }
    QProgressBar *progressBar() const { return m_progress; }

    void chooseFile(); // the button beside the path
    bool openWorkbook(const QString &path);
    void loadSheet();          // a change of the sheet list
    void removeSelectedRows(); // "将选择的数据删除"
    void applyColumnWidths();  // the two radio buttons
    bool importRows();         // "确定(&O)"; false when a check or the question stopped it
    const ExcelImport::Result &lastResult() const { return m_last; }

    // Opens the import of the master window (customers or products) modally; it needs the right to add.
    static void openFor(TFrmMaster *owner);
    // Makes the master window's "导入(F9)" open its import.
    static void hook(TFrmMaster *owner);

protected:
    TFrmProductImport(QWidget *owner, const QString &caption, std::function<void()> refreshOwner,
                      ExcelImport::Kind kind);
    void showEvent(QShowEvent *event) override;
    // The firm's terms on the mapping labels: (column, term position).
    virtual QList<QPair<QString, int>> relabelTerms() const;

private:
    void build();

    ExcelImport::Kind m_kind;
    std::function<void()> m_refreshOwner;
    std::unique_ptr<WorkbookReader> m_reader;
    QLineEdit *m_path = nullptr;
    QComboBox *m_sheets = nullptr;
    QList<QComboBox *> m_maps;
    QList<QLabel *> m_labels;
    QTableView *m_grid = nullptr;
    SheetRowsModel *m_rows = nullptr;
    QRadioButton *m_fit = nullptr;
    QRadioButton *m_even = nullptr;
    QProgressBar *m_progress = nullptr;
    ExcelImport::Result m_last;
    bool m_relabelled = false;
};

// The customer import: the same dialog with the customer columns and messages.
class TFrmClientImport : public TFrmProductImport
{
    Q_OBJECT
public:
    TFrmClientImport(QWidget *owner, const QString &caption, std::function<void()> refreshOwner = {});

protected:
    QList<QPair<QString, int>> relabelTerms() const override;
};
