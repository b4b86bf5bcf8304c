#pragma once
#include "shell/LayoutStore.h"
#include "shell/PrintFixups.h"

#include <QList>

class QComboBox;
class ReportMemoryRows;
class QDialog;
class QPushButton;

// What the batch print windows share: the "报表名称" box over the layouts of one class, the chosen layout,
// and the preparing of it with the usual print fix-ups through the main window's report engine.
class BatchLayoutChoice
{
public:
    BatchLayoutChoice(QDialog *window, const LayoutStore &store, const QString &layoutClass);

    QComboBox *box() const { return m_box; }
    const LayoutStore &store() const { return m_store; }

    // Lists the class's layouts (only the default one when `onlyDefault`), the default current; a store
    // that cannot be read is said over the window.
    void load(bool onlyDefault);
    // The layout chosen, or nullptr after saying there is none to print with (nor a main window to
    // print through).
    const StoredLayout *chosen() const;
    // Whether `rows` can be printed: none (they could not be read) says `error`, no rows says so.
    bool printable(const ReportMemoryRows *rows, const QString &error) const;
    // Prepares `layout` with the company's name, the overlay alignment of the settings and the
    // caller's `fix` (prices hidden, layout changes); previews unless `showPreview` is false. False after
    // saying why.
    bool prepare(const StoredLayout &layout, PrintFixups::Options fix, bool showPreview) const;

    // The window's "清除(&D)", "确定(&O)" (the default) and "取消(&C)" (closes the window) buttons.
    struct Buttons
    {
        QPushButton *clear;
        QPushButton *ok;
        QPushButton *cancel;
    };
    Buttons makeButtons() const;

private:
    QDialog *m_window;
    LayoutStore m_store;
    QString m_class;
    QComboBox *m_box;
    QList<StoredLayout> m_layouts;
};
