#pragma once
#include "shell/RecordWindow.h"

#include <QDialog>

class DBGrid;
class DataSet;
class QLineEdit;
class QPlainTextEdit;
class RecordToolBar;

// "产品类别": the flat list of category names products are filed under (by name).
class TFrmProductType : public RecordWindow
{
    Q_OBJECT
public:
    explicit TFrmProductType(QWidget *owner = nullptr, const QString &actionCaption = QStringLiteral("产品类别"));

    DataSet *query() const { return m_query; }
    DBGrid *grid() const { return m_grid; }
    RecordToolBar *bar() const { return m_bar; }

    void refresh();

protected:
    bool mayStart(Start what) override;
    void focusEntry(bool adding) override;
    bool checkEntry() override;

private:
    RecordToolBar *m_bar;
    DataSet *m_query;
    DBGrid *m_grid;
    QLineEdit *m_name;
    QPlainTextEdit *m_memo;
};

class QComboBox;
class QRadioButton;
class TFrmMaster;

// "批量分类": sets the category of the listed or of the selected products of the products window.
class TFrmProductTypeBatch : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmProductTypeBatch(TFrmMaster *products);
    QComboBox *category() const { return m_category; }
    QRadioButton *allRows() const { return m_all; }
    // "确定(&O)": false when refused or not confirmed (the dialog stays open).
    bool apply();

private:
    TFrmMaster *m_products;
    QComboBox *m_category;
    QRadioButton *m_all;
    QRadioButton *m_selected;
};
