#pragma once
#include "delivery/NoteListQuery.h"

#include <QHash>
#include <QObject>
#include <functional>

class BrowseEditController;
class DBGrid;
class DataSet;
class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;
class QWidget;
class SaleXSDMasterLists;
class TPeriodButton;

// The note window's list side (widgets in SaleXSDListPanel.cpp, rows in SaleXSDListMoves.cpp): the quick-search group
// (速查通道), the note list found by its conditions (one tab), the list's context menu and the moves through the list.
// The list's data set is the window's: its current row is the note the header editor shows.
class SaleXSDListPanel : public QObject
{
    Q_OBJECT
public:
    // Builds the search group and the list tab as children of `window`; `list` is the note list.
    SaleXSDListPanel(QWidget *window, DataSet *list, BrowseEditController &modes);

    QWidget *searchGroup() const;
    QWidget *listSide() const;
    DBGrid *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }
    // Whether `w` is a box of the search group (Enter there runs the query).
    bool isSearchBox(const QWidget *w) const;

    // The menu's entries and the moves' actions are the window's own.
    void takeActions(const QHash<QString, QAction *> &actions);

    // The periods the window opens with and the first list, which leaves out what rows 1083 to 1085 ask.
    void openFirst();
    NoteListQuery::Conditions conditions() const;
    void runQuery(); // "查询(F1)"
    void clearConditions();
    void moveTo(int how); // 0 first, 1 previous, 2 next, 3 last (browse mode only)
    void updateNavigation();
    // Shows the current note as stored now, in place; a note deleted meanwhile makes the query run again.
    void refreshCurrentNote();
    // The saved note's row: added (a new note) or read again in place, and made current.
    void showSavedNote(const QString &code, bool added);
    // A new note saved from the list's inserted row: the row shows the note as stored, in the inserted
    // row's place, and stays current (its lines are not read here). False when the list cannot take it
    // so (sorted or filtered: see canPlaceSavedNote; the note not found): the inserted row is then still
    // there.
    bool placeSavedNote(const QString &code);
    // Whether the list's inserted row is where showSavedNote would add the note: the last row of a list
    // neither sorted nor filtered.
    bool canPlaceSavedNote() const;

    // The codes of the notes chosen now, in list order: `all` rows, `selected` rows with the current one.
    void chosenNotes(QStringList *all, QStringList *selected) const;
    void clearSelection();

    // The customer and product search boxes list every customer's code and name and every product name.
    void fillSearchLists(const SaleXSDMasterLists &masters);
    // After a save: the rows of the customers and products read again.
    void followSearchLists(const QList<int> &clientRows, const QList<int> &productRows);

    // The firm's terms on the search captions, the list's titles and the tab; the state colours of the
    // list rows when row 1093 asks for them (`option` gives the window's option rows).
    void applyTerms();
    void applyStateColours(const std::function<QString(int)> &option);
    void loadLayout(const QString &section);
    void saveLayout(const QString &section);

signals:
    // The current note was read again: its lines are to be shown anew.
    void noteReread();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSearchGroup(QWidget *window);
    void buildGrid(QWidget *window);
    void formatFields();
    void reportError(const QString &message);

    QWidget *m_window;
    DataSet *m_list;
    BrowseEditController &m_modes;
    QGroupBox *m_searchGroup = nullptr;
    QTabWidget *m_tabs = nullptr;
    DBGrid *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QHash<QString, QWidget *> m_search;      // by the list column searched
    QHash<QString, QLabel *> m_searchLabels; // by column
    QDateEdit *m_orderFrom = nullptr, *m_orderTo = nullptr, *m_makeFrom = nullptr, *m_makeTo = nullptr;
    TPeriodButton *m_orderPeriod = nullptr, *m_makePeriod = nullptr;
    QCheckBox *m_stateSearch[4] = {};
    QAction *m_moves[4] = {}; // first, prior, next, last
};
