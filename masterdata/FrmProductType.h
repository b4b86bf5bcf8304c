#pragma once
#include <QDialog>

class BrowseEditController;
class DBGrid;
class DataSet;
class QLineEdit;
class QPlainTextEdit;
class RecordToolBar;

// "产品类别": the flat list of category names products are filed under (by name).
class TFrmProductType : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmProductType(QWidget *owner = nullptr, const QString &actionCaption = QStringLiteral("产品类别"));

    DataSet *query() const { return m_query; }
    DBGrid *grid() const { return m_grid; }
    RecordToolBar *bar() const { return m_bar; }
    bool isEditing() const;

    bool addNew();
    bool modify();
    bool removeRows();
    bool save();
    bool cancelEdit();
    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setEditing(bool on);
    void updateNavigation();

    QString m_actionCaption;
    BrowseEditController *m_modes;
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
