#pragma once
#include "masterdata/PickerQueries.h"

#include "platform/widgets/DBGridColumn.h"

#include <QDialog>
#include <functional>

class DBGrid;
class DataSet;
class QBoxLayout;
class QLineEdit;
class QPushButton;

// What the three pickers share: a result grid over a query whose ticks stay in memory (never written
// back), a search box that searches on Enter, a row of buttons, and the grid's column layout kept in
// Config.ini under the picker's form name (loaded when created, saved when closed). By keyboard: the
// picker opens with the focus in the search box, Down there moves into the list, and Enter on a row of
// the list chooses it as the picker's "确定(&O)" does.
class PickerFrame : public QDialog
{
    Q_OBJECT
public:
    DataSet *rows() const { return m_result; }
    DBGrid *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_text; }
    QPushButton *button(const QString &objectName) const;

    // Ticks or unticks a listed row as a click on its tick box does (the picker's rules run).
    bool setTicked(int row, bool on);
    bool isTicked(int row) const;

    // Runs the current search again.
    virtual void search() = 0;
    // Enter on a row of the list: true when the picker chose the row; by default false, and Enter goes on
    // to the dialog.
    virtual bool chooseFromList() { return false; }

protected:
    PickerFrame(QWidget *owner, const QString &formName, const QString &caption, const QSize &clientSize);

    // The tick column "选择" of the pickers that take several rows.
    static DBGridColumn tickColumn(int width);
    // The result grid under what `layout` holds so far, its layout loaded: a double-click on a row (not on
    // its tick) calls `doubleClicked`.
    void setUpGrid(QBoxLayout *layout, const QList<DBGridColumn> &columns, std::function<void()> doubleClicked);
    // The search box, taking at most `width` characters.
    QLineEdit *makeSearchBox(const QString &hint, int width);
    // The row of buttons at the foot of `layout`, right-aligned, in the order given; the last is
    // "取消(&C)", which closes the picker.
    struct Button
    {
        const char *objectName;
        const char *caption;
        std::function<void()> pressed;
    };
    void addButtons(QBoxLayout *layout, const QList<Button> &buttons, const char *cancelName);
    // Opens the result on the statement; a failure is shown and leaves the grid empty.
    bool open(const PickerQueries::Statement &s);

    void done(int r) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_formName;
    DataSet *m_result = nullptr;
    DBGrid *m_grid = nullptr;
    QLineEdit *m_text = nullptr;
    bool m_layoutSaved = false;
    bool m_shown = false;
};
