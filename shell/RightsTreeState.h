#pragma once
#include "shell/RightsTree.h"

#include <QList>
#include <QString>
#include <Qt>

// The check states of one rights tree as the rights window shows them, without widgets.
//
// Checking or unchecking a node sets all nodes below it; a node with children is checked when all of
// them are, unchecked when none is and partly checked otherwise. On top of that the window keeps each
// module's "只读" node in step with its operations:
//  - unchecking "只读" unchecks every operation of the module;
//  - checking any other operation of a module that has "只读" checks "只读" too.
// "执行" nodes and module or root nodes carry no such rule.
class RightsTreeState
{
public:
    explicit RightsTreeState(Rights::Tree tree);

    Rights::Tree tree() const { return m_tree; }
    int count() const { return int(m_states.size()); }
    // State of the node at `pos` (1-based); Unchecked outside the tree.
    Qt::CheckState state(int pos) const;

    // Loads a rights string: every node below the root that has no children takes "1" as checked and
    // anything else (a missing character included) as unchecked; nodes with children follow them. So
    // the result never depends on what was shown before.
    void load(const QString &rights);
    // The string to store: one character per node, "1" for checked or partly checked.
    QString save() const;

    // The user sets a node's check box (the node becomes the tree's selected node), with the cascade
    // and the module rules. Returns false for a position outside the tree.
    bool setChecked(int pos, bool checked);
    // A click on the node's box: partly checked and unchecked become checked, checked unchecked.
    bool click(int pos);
    // Every node checked / unchecked.
    void setAll(bool checked);

    // The module's "只读" node (0 when the module has none), for a module or one of its operations.
    int readNodeOf(int pos) const;

private:
    void cascadeDown(int pos, bool checked);
    void recomputeParents();
    bool hasChildren(int pos) const;

    Rights::Tree m_tree;
    QList<Qt::CheckState> m_states; // index pos-1
};
