#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

// Expressions inside the brackets of a memo:
//   Form.DataSet."Field"  Form.DataSet.Field  DataSet."Field"   a field of a registered data set
//   "公司名称"                                                  a report variable
//   'text'  12.5                                                constants
//   + - * / ( )  = <> < > <= >=  AND OR NOT                     operators ('+' joins texts)
//   PAGE#  TOTALPAGES  LINE#  DATE  TIME  NOW                   page and row numbers, the clock
//   SUM(expr[, Band[, 1]])  COUNT(Band)  AVG/MIN/MAX(expr[, Band])
//       over the rows printed by Band (default: the page's master data band); the running flag 1 keeps
//       the total across pages and groups, otherwise a sum in a page footer is per page, in a group
//       footer per group and in the summary per report
//   IF(cond, a, b)  FORMATFLOAT(fmt, x)  FORMATDATETIME(fmt, d)  STR(x)  TRIM(s)  COPY(s, from, n)
//   any function the program registers (the amount in Chinese words, for instance)
class ReportExprNode
{
public:
    enum class Kind { Constant, Field, Variable, Identifier, Unary, Binary, Call, Aggregate };
    Kind kind = Kind::Constant;
    QVariant value;  // Constant
    QString dataSet; // Field: "Form.DataSet" (or a shorter suffix of it)
    QString
        name; // Field: field; Variable/Identifier: name; Call/Aggregate: upper-case function; Unary/Binary: operator
    QString bandName;     // Aggregate: the band whose rows are summed (empty: default)
    bool running = false; // Aggregate: never reset
    int depth = 1;        // levels of the tree below and including this node
    std::vector<std::unique_ptr<ReportExprNode>> children;

    bool usesTotalPages() const;
    void collectAggregates(std::vector<const ReportExprNode *> &out) const;
};

class ReportEvalContext
{
public:
    virtual ~ReportEvalContext() = default;
    // `dataSet` as written (possibly empty for a bare field name); returns an invalid variant and ok=false
    // when neither the data set nor the field is known.
    virtual QVariant field(const QString &dataSet, const QString &field, bool *ok) = 0;
    virtual QVariant variable(const QString &name, bool *found) = 0;
    // PAGE#, TOTALPAGES, LINE#, DATE, TIME, NOW; found=false for any other name.
    virtual QVariant special(const QString &upperName, bool *found) = 0;
    virtual QVariant aggregate(const ReportExprNode *node) = 0;
    // Functions the program registered; found=false when unknown.
    virtual QVariant callFunction(const QString &upperName, const QVariantList &args, bool *found) = 0;
    // Problems met while evaluating (unknown names): reported once per text by the caller.
    virtual void warn(const QString &message) { Q_UNUSED(message); }
};

namespace ReportExpression {
// Deepest expression tree (and bracket nesting) accepted: evaluation recurses once per level, so a hostile
// layout with thousands of nested brackets or a chain of thousands of operators is refused at parsing.
inline constexpr int kMaxDepth = 200;
// Parses one expression; nullptr with `error` set on a syntax error.
std::unique_ptr<ReportExprNode> parse(const QString &text, QString *error);
QVariant evaluate(const ReportExprNode &node, ReportEvalContext &ctx);
// Evaluates the aggregate's argument for the current row (what SUM adds up).
QVariant evaluateAggregateArgument(const ReportExprNode &node, ReportEvalContext &ctx);

// Variant helpers shared with the formatter.
bool isNumeric(const QVariant &v);
double toNumber(const QVariant &v, bool *ok = nullptr);
bool toBool(const QVariant &v);
QString toText(const QVariant &v);
} // namespace ReportExpression
