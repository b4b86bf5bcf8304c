#pragma once
#include <QDialog>
#include <optional>

class DBGrid;
class DataSet;
class QDateEdit;
class QRadioButton;
class TPeriodButton;

// "历史价格选择": the prices a product was sold at, by delivery date and for all customers or the
// note's customer. Choosing a row hands its price back to the note line.
class TFrmOldPriceSelect : public QDialog
{
    Q_OBJECT
public:
    // `customerCode` (trimmed): the note's customer; empty hides "按当前客户".
    TFrmOldPriceSelect(QWidget *owner, const QString &productCode, const QString &customerCode);

    // "检索(&F)": reads the history with the current conditions.
    void search();
    // "确定(&O)" / double-click: takes the current row's price (when there is a row) and closes.
    void choose();
    std::optional<double> chosenPrice() const { return m_price; }
    DataSet *query() const { return m_query; }
    QRadioButton *currentCustomerButton() const { return m_current; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_productCode;
    QString m_customerCode;
    std::optional<double> m_price;
    DataSet *m_query;
    DBGrid *m_grid;
    QDateEdit *m_from;
    QDateEdit *m_to;
    TPeriodButton *m_period;
    QRadioButton *m_all;
    QRadioButton *m_current;
    bool m_shown = false;
};
