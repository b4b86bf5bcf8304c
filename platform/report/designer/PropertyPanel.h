#pragma once
#include "platform/report/designer/DesignerProperties.h"

#include <QHash>
#include <QWidget>

class DesignerScene;
class QFormLayout;
class QLabel;

// Edits the selected objects (or the selected band) through the property table. A change applies to every
// selected object that has the property and is one undo step. Editors are named "prop_<key>". Enter commits
// what is typed (Shift+Enter starts a new line of a memo's text); the mouse wheel changes a value only in
// the box the user clicked into. Positions and sizes are in millimetres, positions from the paper's edge.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPanel(DesignerScene *scene, QWidget *parent = nullptr);

    // Reads the targets' values into the editors.
    void refresh();
    QWidget *editor(const QString &key) const { return m_editors.value(key); }
    bool isShown(const QString &key) const;

    // The property boxes that take typed text (text, number and drop-down boxes, with their inner lines).
    QList<QWidget *> typingBoxes() const;
    // True when `box` (one of typingBoxes()) holds typing not handed over yet: the editing keys (Ctrl+Z)
    // then act on that text; otherwise they are the designer's, so an edit applied with Enter is undone by
    // Ctrl+Z while the focus is still in its box.
    static bool holdsUnappliedTyping(const QObject *box);

    // Hands over what is typed but not yet committed (a text box that still has the focus): called before
    // saving, previewing or closing, where a toolbar click does not take the focus away.
    void commitPending();

    // What the editors call; false when nothing changed (or the value was refused, with a message).
    bool applyObjectProperty(const QString &key, const QVariant &value);
    bool applyBandProperty(const QString &key, const QVariant &value);

private:
    QWidget *makeEditor(const QString &key, PropertyEditor type, const QStringList &choices, bool band);
    void apply(const QString &key, bool band, const QVariant &value);
    void setEditorValue(QWidget *w, PropertyEditor type, const QVariant &v);
    void fillDataLists();
    void pickColor(const QString &key, bool band);
    void pickPicture(const QString &key);

    DesignerScene *m_scene;
    QLabel *m_header;
    QFormLayout *m_form;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QWidget *> m_rows; // the widget placed in the form (editor or editor with buttons)
    QHash<QString, PropertyEditor> m_types;
    QObject *m_wheelGuard = nullptr;
    bool m_updating = false;
};
