#pragma once
#include "platform/report/ReportModel.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QUndoStack;

// The layout being designed and its edit history. Every change goes through edit(): the change is made on
// a copy of the layout and pushed as one undo step, so undo and redo restore whole states and never leave
// half an edit behind. Views hold names and indexes (never pointers) across changes.
class DesignerDocument : public QObject
{
    Q_OBJECT
public:
    explicit DesignerDocument(QObject *parent = nullptr);
    ~DesignerDocument() override;

    const ReportLayout &layout() const { return m_layout; }
    QUndoStack *undoStack() const { return m_undo; }

    // Replaces the layout (history cleared, state unmodified).
    void reset(const ReportLayout &layout);
    // Loads stored bytes; false with `error` set (nothing changed) when they are not a layout of ours.
    bool loadBytes(const QByteArray &bytes, QString *error);
    QByteArray bytes() const;

    // Runs `change` on a copy of the layout; when it returns true the copy becomes the layout as one undo
    // step named `text`. Steps with the same non-empty `mergeKey` in a row collapse into one (arrow keys).
    using Change = std::function<bool(ReportLayout &)>;
    bool edit(const QString &text, const Change &change, const QString &mergeKey = QString());

    bool isModified() const;
    void setSaved();

    // Called by the undo commands only.
    void swapLayout(ReportLayout &other);

signals:
    void layoutChanged();
    void modifiedChanged(bool modified);

private:
    ReportLayout m_layout;
    QUndoStack *m_undo;
};
