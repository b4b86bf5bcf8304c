/*
 * Holds an ordered table of rules, each tying a position of the custom terms to the captions it
 * rewrites, and applies that table to a set of designed captions. relabel works on a running copy,
 * so a caption touched by several rules builds on the earlier result; Chk1112, for instance, is
 * rewritten by the rules for terms 1, 11 and 34. keys lists every key once, in first-seen order.
 * The table is built once on first use and ends with one rule per shown grid column.
 */
#include "delivery/FrmGoodsOrderInfoTerms.h"

#include "delivery/NoteDescription.h"
#include "shell/Relabel.h"

#include <QSet>
#include <vector>

namespace GoodsOrderTerms {

namespace {

// One change: `become` empty replaces the rule's word inside the caption; otherwise the caption is
// rebuilt as prefix + term + suffix.
struct Change
{
    QString key;
    const char *prefix = nullptr;
    const char *suffix = nullptr;
};

struct Rule
{
    // Position handed to the `term` callback; its word replaces or rebuilds the captions below.
    int term;
    const char *word; // the designed word a replacement looks for (nullptr: captions are only rebuilt)
    std::vector<Change> changes;
};

// Brace entries such as {"Chk1116"} leave prefix null and so take the replace path; become with an
// empty prefix still rebuilds, because "" is a non-null pointer.
Change become(const QString &key, const char *prefix, const char *suffix) { return Change{key, prefix, suffix}; }

const std::vector<Rule> &rules()
{
    // A function-local static: the table, including the grid-column rules, is built on the first
    // call only.
    static const std::vector<Rule> r = [] {
        std::vector<Rule> out = {
            {1,
             "送货",
             {{"Chk1116"},
              {"Chk1117"},
              {"Chk1118"},
              {"Chk1114"},
              {"Chk1115"},
              {"Chk1110"},
              {"Chk1111"},
              {"Chk1112"},
              {"Chk1113"},
              {"Chk1119"},
              {"Chk1120"},
              {"Chk1132"},
              {"Chk1133"},
              {"Chk1134"},
              {"Chk1135"},
              {"Chk1136"},
              {"Chk1137"}}},
            {2,
             "送货单",
             {become("LblTitle", "", "参数设置"),
              become("TabRemark", "", "备注及颜色标识"),
              become("Lbl1092", "", "总备注"),
              become("Lbl1067", "", "保存后"),
              {"LblHeader"},
              {"Chk1063"},
              {"Chk1047"},
              {"Cbo1071#1"},
              {"Cbo1071#2"},
              {"Chk1081"},
              {"GrpRemark"},
              {"GrpColours"},
              {"Lbl1074"}}},
            {11,
             "产品",
             {become("Lbl1011", "", "单价来源"), {"Cbo1011#2"}, {"Chk1121"}, {"Chk1112"}, {"Chk1113"}, {"Chk1105"}}},
            {3,
             "客户",
             {{"Chk1065"},
              {"Cbo1011#1"},
              {"Cbo1091#1"},
              {"Cbo1091#2"},
              {"Cbo1092#1"},
              {"Cbo1092#2"},
              {"Cbo1092#3"},
              {"Chk1110"},
              {"Chk1111"},
              {"Chk1104"}}},
            {10,
             "业务员",
             {{"Cbo1091#0"}, {"Cbo1091#1"}, {"Cbo1091#2"}, {"Chk1119"}, {"Chk1120"}, {"Lbl1077"}, {"Chk1103"}}},
            {16, "数量", {{"Lbl1072"}}},
            {17, "单价", {{"Chk1062"}}},
            {15, "单位", {{"Chk1064"}, {"Chk1109"}}},
            {18, "金额", {{"Chk1063"}}},
            {25, "颜色", {{"Chk1106"}}},
            {33, "成本价", {{"Chk1121"}, {"Chk1116"}}},
            {34, "成本额", {{"Chk1117"}, {"Chk1114"}, {"Chk1110"}, {"Chk1112"}, {"Chk1119"}}},
            {35, "毛利润", {{"Chk1118"}, {"Chk1115"}, {"Chk1111"}, {"Chk1113"}, {"Chk1120"}}},
            {7, "送货车号", {{"Lbl1076"}, {"Chk1102"}}},
            {8, "送货日期", {{"Lbl1073"}}},
            {9, "合同号码", {{"Lbl1075"}}},
            {26, "付款方式", {{"Lbl1078"}, {"Chk1107"}}},
            {36, "托运公司", {{"Lbl1079"}, {"Chk1108"}}},
        };
        // Each show-column box of the line grid reads "显示" + the column's term.
        for (const NoteDescription::Column *c : NoteDescription::shownColumns())
            out.push_back({int(c->term), nullptr, {become(QStringLiteral("Chk%1").arg(c->showRow), "显示", "")}});
        return out;
    }();
    return r;
}

} // namespace

QHash<QString, QString> relabel(const QHash<QString, QString> &designed, const std::function<QString(int)> &term)
{
    QHash<QString, QString> current = designed;
    QHash<QString, QString> changed;
    for (const Rule &rule : rules()) {
        const QString word = term(rule.term);
        // An empty word skips the whole rule, so those captions keep whatever text earlier rules
        // gave them.
        if (word.isEmpty())
            continue;
        for (const Change &c : rule.changes) {
            const QString key = c.key;
            // Keys the caller did not collect are skipped, so relabel never invents a caption.
            if (!current.contains(key))
                continue;
            QString text;
            // Example: become("Lbl1011", "", "单价来源") with the word "货 品" gives "货品单价来源", its
            // spaces removed.
            if (c.prefix)
                text =
                    QString(QString::fromUtf8(c.prefix) + word + QString::fromUtf8(c.suffix)).remove(QLatin1Char(' '));
            else
                text = Relabel::replaced(current.value(key), QString::fromUtf8(rule.word), word);
            // current is updated so later rules see this text; changed keeps only the last text of
            // each key.
            current.insert(key, text);
            changed.insert(key, text);
        }
    }
    return changed;
}

QList<QString> keys()
{
    QList<QString> out;
    // seen drops repeats: Chk1112 appears in four rules but is listed once.
    QSet<QString> seen;
    for (const Rule &rule : rules())
        for (const Change &c : rule.changes) {
            const QString key = c.key;
            if (!seen.contains(key)) {
                seen.insert(key);
                out << key;
            }
        }
    return out;
}

} // namespace GoodsOrderTerms
