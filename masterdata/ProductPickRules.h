#pragma once
#include "shell/NotePickTarget.h"
#include "shell/QuotationPickTarget.h"

#include <QHash>
#include <QList>

class QWidget;

// What one gesture of the product picker does to the window it serves: the lines of a note, or the
// pending quotation rows of the open customer.
class ProductPickRules
{
public:
    enum class Gesture { Ok, DoubleClick, Tick };
    struct Outcome
    {
        bool close = false;   // the picker closes (only "确定(&O)")
        bool stopped = false; // the product is already on the note: told, nothing changed
    };

    // At most one of the targets is given: the picker serves the window that opened it.
    ProductPickRules(NotePickTarget *note, QuotationPickTarget *quotation, QWidget *owner)
        : m_note(note)
        , m_quotation(quotation)
        , m_owner(owner)
    {}

    // `ticked`: the row's tick before the gesture (a tick click still sees the old tick).
    Outcome choose(const NotePickTarget::Product &p, bool ticked, Gesture gesture);

    // The quotation rows this picker added and still holds, by product code.
    int pendingRows(const QString &code) const { return int(m_added.value(code).size()); }

private:
    NotePickTarget *m_note;
    QuotationPickTarget *m_quotation;
    QWidget *m_owner;
    QHash<QString, QList<quint64>> m_added;
};
