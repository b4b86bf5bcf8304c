#pragma once
#include <QDialog>
#include <QStringList>

#include "delivery/BatchLayoutChoice.h"
#include "delivery/BatchStatementSetup.h"
#include "shell/LayoutStore.h"
#include "shell/StatementCustomerTarget.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPeriodButton;

// "批量打印对账单": one statement report over the lines of all customers, or of the customers listed, in a
// period and state, on a chosen statement layout. Printing goes from the preview; the window stays open.
class TFrmBatchPrintAccount : public QDialog, public StatementCustomerTarget
{
    Q_OBJECT
public:
    // Takes the opener's period and state boxes; lists every statement layout with the default current.
    TFrmBatchPrintAccount(const BatchStatementSetup &setup, QWidget *owner, const LayoutStore &store = LayoutStore());

    // What the reports window's "批量打印对账单" does: nothing without Report.db; otherwise the statement
    // layouts (only the default one when settings row 1082 is "Y"), "不显示价格" from row 1080, the
    // opener's period and state boxes, shown modally.
    static void openFrom(const BatchStatementSetup &setup, QWidget *owner);

    // Lists only the default statement layout (row 1082 "Y") or all of them, the default current.
    void loadLayouts(bool onlyDefault);

    // The customer multi-picker's hand-over: codes not listed yet are added.
    void addCustomerCodes(const QStringList &codes) override;
    QStringList customerCodes() const { return m_codes; }

    // "确定(&O)": builds the statement data and prepares the chosen layout; previews unless `showPreview`
    // is false (tests read the prepared report). False with a message when nothing can print.
    bool RzBitBtn2Click(bool showPreview = true);
    // The picker button: opens the installed customer multi-picker over this window.
    void SpeedButton3Click();
    // "清除(&D)".
    void RzBitBtn3Click();

    QComboBox *layoutBox = nullptr;        // "报表名称"
    TPeriodButton *periodButton = nullptr; // "时段选择"
    QRadioButton *allCustomers = nullptr;  // "按所有客户"
    QRadioButton *someCustomers = nullptr; // "按指定客户"
    QGroupBox *customerGroup = nullptr;    // "指定客户"
    QCheckBox *hidePrices = nullptr;       // "不显示价格"

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDateEdit *m_fromDate = nullptr;              // from
    QDateEdit *m_toDate = nullptr;                // to
    QCheckBox *m_printedBox = nullptr;            // "已打印"
    QCheckBox *m_signedBackBox = nullptr;         // "已签回"
    QCheckBox *m_paidBox = nullptr;               // "已收款"
    QLineEdit *m_customerCodes = nullptr;         // "客户编号：" (read-only)
    QPushButton *m_pickCustomersButton = nullptr; // the customer picker

    void RadioGroup1Click();
    void setCodes(const QStringList &codes);

    BatchLayoutChoice m_layouts;
    QStringList m_codes;
    bool m_shown = false;
};
