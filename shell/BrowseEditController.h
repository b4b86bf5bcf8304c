#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

// Browse and edit mode of a maintenance window, held in one place. The window registers its actions and
// controls with the rule each follows; every enabled and read-only state is then derived from the mode
// (and the extra conditions the window gives), never flipped by hand, so no path can leave a control in
// the wrong state.
//
//   BrowseEditController modes(this);
//   modes.addAction(actNew, BrowseEditController::BrowseOnly);
//   modes.addAction(actSave, BrowseEditController::EditOnly);
//   modes.addEditor(codeBox);                 // read-only (grey text) while browsing
//   modes.addWidget(list, BrowseEditController::BrowseOnly);
//   modes.addWidget(codeBox, [&](Mode m) { return m == Mode::Browse || !autoCode; });
//   modes.setMode(Mode::Edit);
class BrowseEditController : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Browse, Edit };
    using Rule = std::function<bool(Mode)>;
    static bool BrowseOnly(Mode m) { return m == Mode::Browse; }
    static bool EditOnly(Mode m) { return m == Mode::Edit; }
    static bool Always(Mode) { return true; }

    explicit BrowseEditController(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    bool isEditing() const { return m_mode == Mode::Edit; }
    void setMode(Mode mode);
    void toggle() { setMode(isEditing() ? Mode::Browse : Mode::Edit); }

    // The action is enabled exactly when `rule` holds.
    void addAction(QAction *action, Rule rule);
    // The widget is enabled exactly when `rule` holds.
    void addWidget(QWidget *widget, Rule rule);
    // A data control: editable while editing, read-only with grey text while browsing (line edits,
    // combo boxes, date boxes, grids). `editable` may narrow editing further (a column switched off).
    void addEditor(QWidget *editor, Rule editable = EditOnly);

    // Derives every registered state again (call after a condition outside the mode changed).
    void refresh();

    // What the controller makes of an editor: read-only in browse mode (exposed for tests).
    static bool isReadOnly(const QWidget *editor);

signals:
    void modeChanged(BrowseEditController::Mode mode);

private:
    static void setReadOnly(QWidget *editor, bool readOnly);
    struct ActionRule
    {
        QPointer<QAction> action;
        Rule rule;
    };
    struct WidgetRule
    {
        QPointer<QWidget> widget;
        Rule rule;
        bool editor;
    };
    Mode m_mode = Mode::Browse;
    QList<ActionRule> m_actions;
    QList<WidgetRule> m_widgets;
};
