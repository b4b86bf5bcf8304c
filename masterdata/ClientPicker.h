#pragma once
#include "masterdata/PickerFrame.h"

class NotePickTarget;
class QComboBox;

// "客户检索": one active customer for the header of the note being entered. The chosen customer goes to
// the note through its target, which fills the header with the window's salesman and remark rules.
class TFrmSelectClient : public PickerFrame
{
    Q_OBJECT
public:
    TFrmSelectClient(QWidget *owner, NotePickTarget &target);

    QComboBox *regionBox() const { return m_region; }
    QComboBox *typeBox() const { return m_type; }

    void search() override; // "检索(&F)", Enter, a region or type chosen
    void clearConditions(); // "清除(&C)" (no search)
    bool choose();          // "确定(&O)", a double-click or Enter in the list; false on an empty list
    bool chooseFromList() override
    {
        choose();
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NotePickTarget &m_target;
    QComboBox *m_region = nullptr;
    QComboBox *m_type = nullptr;
};
