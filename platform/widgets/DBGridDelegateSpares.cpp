#include "platform/widgets/DBGridDelegateSpares.h"

#include "platform/widgets/DBGridColumn.h"
#include "platform/widgets/LookupMatches.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <algorithm>

DBGridDelegateSpares::Shape DBGridDelegateSpares::shapeOf(const DBGridColumn &column, bool enterMovesOn)
{
    Shape s;
    s.field = column.fieldName;
    s.pickList = column.pickList;
    s.dropDownRows = column.dropDownRows;
    s.enterMovesOn = enterMovesOn;
    if (!column.lookup.isEmpty()) {
        s.records = column.lookup.rows.data();
        for (const LookupList::Column &c : column.lookup.columns)
            s.lookupColumns << c.title + QLatin1Char('\t') + QString::number(c.chars);
        s.dropsDownWhileTyping = column.lookup.dropsDownWhileTyping;
    }
    return s;
}

void DBGridDelegateSpares::forgetDeleted()
{
    m_entries.removeIf([](const Entry &e) { return !e.editor; });
}

QComboBox *DBGridDelegateSpares::take(QWidget *parent, const Shape &shape)
{
    forgetDeleted();
    for (Entry &e : m_entries) {
        // Records made anew (at the address of the old ones) are not those the kept editor shows.
        const bool showsTheRecords = !shape.records || e.editor->model() == static_cast<QObject *>(shape.records);
        if (e.waiting && e.editor->parentWidget() == parent && e.shape == shape && showsTheRecords) {
            e.waiting = false;
            return e.editor;
        }
    }
    return nullptr;
}

bool DBGridDelegateSpares::has(QWidget *parent, const Shape &shape) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &e) {
        return e.waiting && e.editor && e.editor->parentWidget() == parent && e.shape == shape;
    });
}

void DBGridDelegateSpares::made(QComboBox *editor, const Shape &shape)
{
    forgetDeleted();
    m_entries.append({editor, shape, false});
}

bool DBGridDelegateSpares::keep(QWidget *editor)
{
    forgetDeleted();
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                 [editor](const Entry &e) { return e.editor == editor && !e.waiting; });
    if (at == m_entries.end())
        return false;
    if (has(at->editor->parentWidget(), at->shape)) {
        m_entries.erase(at);
        return false;
    }
    QComboBox *box = at->editor;
    // As a new editor: nothing typed, no list open, the full list at its top with nothing current.
    if (QCompleter *completer = box->completer()) {
        // A drop-down over records has its list of matches made with it; a pick list's is made when
        // first shown, and asking for it here would make it.
        if (qobject_cast<LookupCompleter *>(completer))
            completer->popup()->hide();
        completer->setCompletionPrefix(QString());
    }
    box->hidePopup();
    if (QAbstractItemView *list = box->view()) {
        list->setCurrentIndex(QModelIndex());
        list->scrollToTop();
    }
    at->waiting = true;
    return true;
}
