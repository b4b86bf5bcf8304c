/*
 * Holds the layout being designed and routes every change through a QUndoStack of
 * LayoutEditCommand objects, which exchange whole layouts via swapLayout. The stack's clean index
 * marks the saved state, so isModified and modifiedChanged are both read from it.
 */
#include "platform/report/designer/DesignerDocument.h"
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/designer/DesignerCommands.h"

#include <QUndoStack>

DesignerDocument::DesignerDocument(QObject *parent) : QObject(parent), m_undo(new QUndoStack(this))
{
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

DesignerDocument::~DesignerDocument()
{
    // The commands refer to this document; drop them before the layout goes.
    m_undo->clear();
}

void DesignerDocument::reset(const ReportLayout &layout)
{
    m_undo->clear();
    m_layout = layout;
    // After a reset the layout has at least one page, even when the loaded bytes held none.
    if (m_layout.pages().empty())
        m_layout.addPage();
    m_undo->setClean();
    emit layoutChanged();
}

bool DesignerDocument::loadBytes(const QByteArray &bytes, QString *error)
{
    ReportLayout loaded;
    if (!ReportLayoutIO::load(bytes, &loaded, error))
        return false;
    reset(loaded);
    return true;
}

QByteArray DesignerDocument::bytes() const { return ReportLayoutIO::save(m_layout); }

bool DesignerDocument::edit(const QString &text, const Change &change, const QString &mergeKey)
{
    ReportLayout copy(m_layout);
    if (!change(copy))
        return false;
    // QUndoStack::push calls redo() at once, which swaps the edited copy in; from then on the
    // command holds the previous layout.
    m_undo->push(new LayoutEditCommand(this, text, std::move(copy), mergeKey));
    return true;
}

bool DesignerDocument::isModified() const { return !m_undo->isClean(); }

void DesignerDocument::setSaved() { m_undo->setClean(); }

void DesignerDocument::swapLayout(ReportLayout &other)
{
    std::swap(m_layout, other);
    emit layoutChanged();
}
