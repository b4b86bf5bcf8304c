/*
 * Keeps one check state per node of a rights tree and applies the rights window's rules without
 * any widgets. setChecked cascades down, applies the "只读" rules and then recomputes every parent
 * from its children. load reads a string the same way, and save writes partly checked nodes as
 * "1".
 */
#include "shell/RightsTreeState.h"

namespace {
const QString kRead = QStringLiteral("只读");
}

// Starts with every node unchecked, one state per node of the tree.
RightsTreeState::RightsTreeState(Rights::Tree tree) : m_tree(tree), m_states(Rights::nodeCount(tree), Qt::Unchecked) {}

Qt::CheckState RightsTreeState::state(int pos) const
{
    if (pos < 1 || pos > count())
        return Qt::Unchecked;
    return m_states.at(pos - 1);
}

bool RightsTreeState::hasChildren(int pos) const
{
    const QList<Rights::Node> &nodes = Rights::nodes(m_tree);
    // A node's first child, if it has one, directly follows it, so only node pos+1 is tested, and
    // nodes.at(pos) is that node. Example: XTWH 2 has children (node 3's parent is 2); node 3 has
    // none.
    return pos < count() && nodes.at(pos).parent == pos;
}

void RightsTreeState::load(const QString &rights)
{
    for (int pos = 1; pos <= count(); ++pos)
        m_states[pos - 1] = Rights::granted(rights, pos) ? Qt::Checked : Qt::Unchecked;
    // The string's characters for nodes with children are overwritten here, so a module marked "1"
    // with none of its operations comes out unchecked.
    recomputeParents();
}

QString RightsTreeState::save() const
{
    QString out;
    out.reserve(count());
    for (Qt::CheckState s : m_states)
        out.append(s == Qt::Unchecked ? QLatin1Char('0') : QLatin1Char('1'));
    return out;
}

void RightsTreeState::cascadeDown(int pos, bool checked)
{
    const QList<Rights::Node> &nodes = Rights::nodes(m_tree);
    m_states[pos - 1] = checked ? Qt::Checked : Qt::Unchecked;
    // Descendants follow their ancestor directly in display order and sit deeper than it.
    const int level = nodes.at(pos - 1).level;
    for (int k = pos + 1; k <= count() && nodes.at(k - 1).level > level; ++k)
        m_states[k - 1] = checked ? Qt::Checked : Qt::Unchecked;
}

void RightsTreeState::recomputeParents()
{
    const QList<Rights::Node> &nodes = Rights::nodes(m_tree);
    // Children come after their parent, so walking backwards settles every child before its parent.
    for (int pos = count(); pos >= 1; --pos) {
        if (!hasChildren(pos))
            continue;
        bool anyOn = false, anyOff = false;
        for (int k = pos + 1; k <= count() && nodes.at(k - 1).level > nodes.at(pos - 1).level; ++k) {
            // Grandchildren inside the block are skipped. The direct children are already settled
            // by the backward walk. Example: one Checked and one Unchecked child make the parent
            // PartiallyChecked.
            if (nodes.at(k - 1).parent != pos)
                continue;
            const Qt::CheckState s = m_states.at(k - 1);
            if (s != Qt::Unchecked)
                anyOn = true;
            if (s != Qt::Checked)
                anyOff = true;
        }
        m_states[pos - 1] = anyOn && anyOff ? Qt::PartiallyChecked : (anyOn ? Qt::Checked : Qt::Unchecked);
    }
}

int RightsTreeState::readNodeOf(int pos) const
{
    if (pos < 1 || pos > count())
        return 0;
    const QList<Rights::Node> &nodes = Rights::nodes(m_tree);
    const Rights::Node &n = nodes.at(pos - 1);
    int module = 0;
    if (n.level == 1)
        module = pos;
    else if (n.level == 2)
        module = n.parent;
    if (module == 0)
        return 0;
    // "只读" is always the first operation of a module that has one.
    const int first = module + 1;
    // Example: XTWH SysSet (5) is followed by "执行", so it has no read node and 0 is returned.
    if (first <= count() && nodes.at(first - 1).parent == module && nodes.at(first - 1).name == kRead)
        return first;
    return 0;
}

bool RightsTreeState::setChecked(int pos, bool checked)
{
    if (pos < 1 || pos > count())
        return false;
    cascadeDown(pos, checked);
    const Rights::Node &n = Rights::nodes(m_tree).at(pos - 1);
    if (n.level == 2) {
        const int read = readNodeOf(pos);
        // The loop starts at the read node and runs over its later siblings, which are all of the
        // module's operations.
        if (read == pos && !checked) {
            // Without the right to open the window no operation inside it makes sense.
            for (int k = pos; k <= count() && Rights::nodes(m_tree).at(k - 1).parent == n.parent; ++k)
                m_states[k - 1] = Qt::Unchecked;
        } else if (read != 0 && read != pos && checked) {
            m_states[read - 1] = Qt::Checked;
        }
    }
    recomputeParents();
    return true;
}

bool RightsTreeState::click(int pos) { return setChecked(pos, state(pos) != Qt::Checked); }

void RightsTreeState::setAll(bool checked)
{
    // No recomputeParents is needed: with every node equal, the parents already agree with their
    // children.
    for (Qt::CheckState &s : m_states)
        s = checked ? Qt::Checked : Qt::Unchecked;
}
