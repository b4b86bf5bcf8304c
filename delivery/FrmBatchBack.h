#pragma once
#include "platform/widgets/ScanBox.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QMenu;
class QTreeWidget;

// "批量回单录入": note numbers typed or read by a bar-code scanner are collected in a list and signed
// back together with one sign date. Each note is signed in its own transaction after its states are
// read again; the final message counts the notes actually signed.
class TFrmBatchBack : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBatchBack(QWidget *owner = nullptr);

    QLineEdit *numberEdit() const { return m_edit; }
    QDateEdit *signDate() const { return m_date; }
    QTreeWidget *list() const { return m_list; }
    // Enter in the number box: adds the note, or tells why not. False when refused (the number stays,
    // selected, so that the next scan replaces it).
    bool addScanned();
    // "撤销签回(支持多选)": removes the selected rows from the list (nothing is written).
    void N1Click();
    // "确定(&O)".
    void RzDialogButtons1ClickOk();

private:
    ScanBox::Outcome take(const QString &code);

    QLineEdit *m_edit = nullptr;
    QDateEdit *m_date = nullptr;
    QTreeWidget *m_list = nullptr;
    QMenu *m_menu = nullptr;
    ScanBox *m_scan = nullptr;
};
