#pragma once
#include <QDialog>

#include "delivery/NoteSearch.h"

class DBGrid;
class DataSet;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class TPeriodButton;

// "查找选择": the note picker of batch printing. It lists the notes of a period (void ones too), finds
// a note by one of its fields, and hands the note taken to the number box it serves: the start or the end
// of a range (the picker then closes), or a list of numbers (the note is added unless listed already,
// and the picker stays open for more).
class TFrmSaleFindSelect : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Start = 1, End = 2, List = 3 };

    TFrmSaleFindSelect(QWidget *owner, Mode mode, QLineEdit *target);

    // Opens the picker modally for `target`.
    static void PickNoteCode(QWidget *owner, Mode mode, QLineEdit *target);
    // The number box with its picker button beside it, as the batch printing window lays it out. The
    // button follows the box's enabling; a list box is read-only, shows its whole text as a hint, and any
    // key pressed in it opens the picker.
    static QWidget *withPicker(QLineEdit *target, Mode mode);

    // Reloads the list for the two dates.
    void refresh();
    // "查找(&L)" (from the first note) and "下一个(&N)" (from the note after the current one). False when
    // nothing matched (the user has been told).
    bool Button1Click(bool next = false);
    // "&OK", a double click, Enter or Space in the grid: takes the current note.
    void DBGridEh1DblClick();

    NoteSearch::Criteria criteria() const;
    DataSet *query() const { return m_query; }

    QRadioButton *exactKind = nullptr;    // "精确查找(&E)"
    QRadioButton *startKind = nullptr;    // "起始部份匹配查找(&P)"
    QRadioButton *anywhereKind = nullptr; // "模糊查找(&A)"
    QList<QRadioButton *> fieldButtons;   // "送货单号", "客户名称", "送货日期", "制单人", "结算方式"
    TPeriodButton *periodButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_searchText = nullptr;    // the search text
    QCheckBox *m_ignoreCaseBox = nullptr; // "忽略大小写(&C)"
    QDateEdit *m_fromDate = nullptr;
    QDateEdit *m_toDate = nullptr;
    DBGrid *m_noteGrid = nullptr;

    QString searchedField() const;
    QString shownValue(int row, const QString &field) const;

    Mode m_mode;
    QLineEdit *m_target;
    DataSet *m_query;
    bool m_shown = false;
};
