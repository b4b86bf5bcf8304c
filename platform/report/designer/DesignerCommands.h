#pragma once
#include "platform/report/ReportModel.h"

#include <QUndoCommand>

class DesignerDocument;

// One edit of a layout. It holds the state the document does not hold at the moment: the new state until
// it is first done, then the old one; undo and redo swap the two.
class LayoutEditCommand : public QUndoCommand
{
public:
    LayoutEditCommand(DesignerDocument *doc, const QString &text, ReportLayout after, const QString &mergeKey);

    void undo() override { swap(); }
    void redo() override { swap(); }
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 0x5244; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void swap();
    DesignerDocument *m_doc;
    ReportLayout m_other;
    QString m_mergeKey;
};
