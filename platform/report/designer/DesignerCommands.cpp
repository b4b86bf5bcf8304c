#include "platform/report/designer/DesignerCommands.h"
#include "platform/report/designer/DesignerDocument.h"

LayoutEditCommand::LayoutEditCommand(DesignerDocument *doc, const QString &text, ReportLayout after,
                                     const QString &mergeKey)
    : QUndoCommand(text)
    , m_doc(doc)
    , m_other(std::move(after))
    , m_mergeKey(mergeKey)
{}

void LayoutEditCommand::swap() { m_doc->swapLayout(m_other); }

bool LayoutEditCommand::mergeWith(const QUndoCommand *other)
{
    const auto *o = dynamic_cast<const LayoutEditCommand *>(other);
    if (!o || m_mergeKey.isEmpty() || o->m_mergeKey != m_mergeKey)
        return false;
    // This command keeps the state before the first step; the newer step's own "before" is dropped.
    return true;
}
