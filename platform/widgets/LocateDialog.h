#pragma once
#include "platform/widgets/GridSearch.h"

#include <QDialog>
#include <QPointer>

class DBGrid;
class QComboBox;
class QLineEdit;
class QCheckBox;
class QPushButton;
class TextMatchBox;

// The find dialog of the list windows: looks for a text in one field of a grid (any field selectable)
// and makes the row found the grid's current row. "查找(&L)" finds the first match, "下一个(&N)" the next
// one after the current row; the dialog stays open until closed.
class LocateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LocateDialog(DBGrid *grid, QWidget *parent = nullptr);

    void setField(const QString &field);
    QString field() const;
    void setText(const QString &text);
    void setMatch(TextMatch match);
    void setCaseSensitive(bool on);
    // Which button Enter presses: find next (true) or find first.
    void setFindNextDefault(bool on);
    // Whether a failed search says so in a message box.
    void setShowMessages(bool on) { m_showMessages = on; }

    bool findFirst();
    bool findNext();

    // Opens the dialog modally on `grid` with `field` chosen first.
    static void run(DBGrid *grid, const QString &field, const QString &caption = QStringLiteral("查找"));

private:
    bool find(int fromRow, const QString &notFound);
    TextMatch match() const;

    QPointer<DBGrid> m_grid;
    QComboBox *m_field;
    QLineEdit *m_text;
    TextMatchBox *m_match;
    QCheckBox *m_caseSensitive;
    QPushButton *m_first;
    QPushButton *m_next;
    bool m_showMessages = true;
};
