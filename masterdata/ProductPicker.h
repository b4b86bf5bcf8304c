#pragma once
#include "masterdata/PickerFrame.h"
#include "masterdata/ProductPickRules.h"

class QComboBox;
class QRadioButton;

// "产品检索": products as lines of the note being entered, or as pending quotation rows of the open
// customer. Ticking a product adds it, unticking takes it off again, a double-click adds it (or takes a
// ticked one off) and keeps the picker open; "确定(&O)" adds the current product unless it is ticked, and
// closes. Ticks live in the picker only.
class TFrmSelectProduct : public PickerFrame
{
    Q_OBJECT
public:
    // Exactly one of `note` and `quotation` is given.
    TFrmSelectProduct(QWidget *owner, NotePickTarget *note, QuotationPickTarget *quotation);

    QComboBox *categoryBox() const { return m_category; }
    QRadioButton *allScope() const { return m_all; }
    QRadioButton *customerScope() const { return m_customer; }

    void search() override; // "检索(&F)", Enter, a category chosen, a scope clicked
    void refresh();         // "刷新(&R)": the current statement again
    void clearConditions(); // "清除(&C)" (no search)
    // "确定(&O)", a double-click or a tick click on the current row.
    void choose(ProductPickRules::Gesture gesture);
    // Enter on a row: as "确定(&O)".
    bool chooseFromList() override
    {
        choose(ProductPickRules::Gesture::Ok);
        return true;
    }

private:
    NotePickTarget::Product current() const;

    NotePickTarget *m_note;
    ProductPickRules m_rules;
    PickerQueries::Statement m_last;
    QComboBox *m_category = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_customer = nullptr;
};
