#pragma once
#include "platform/report/ReportExpression.h"

#include <QString>
#include <memory>
#include <vector>

// A memo's text split into literal pieces and bracketed expressions, parsed once.
// "第[PAGE#]页" -> "第", PAGE#, "页". A bracket whose expression does not parse prints nothing and is
// listed in errors().
class ReportTemplate
{
public:
    struct Segment
    {
        QString text;                         // literal text, or the raw expression
        std::shared_ptr<ReportExprNode> expr; // null for literal text
    };

    static ReportTemplate parse(const QString &text);
    static ReportTemplate literal(const QString &text);

    const std::vector<Segment> &segments() const { return m_segments; }
    const QStringList &errors() const { return m_errors; }
    bool isConstant() const;
    bool usesTotalPages() const;
    // The one expression when the text is exactly "[expr]", else null.
    const ReportExprNode *singleExpression() const;

    // Evaluates with `format` applied to each expression's value.
    QString evaluate(ReportEvalContext &ctx, const QString &format) const;

private:
    std::vector<Segment> m_segments;
    QStringList m_errors;
};
