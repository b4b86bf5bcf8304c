/*
 * Splits a memo's text into literal runs and bracketed expressions once, so that evaluate() only
 * walks the stored segments. parse() scans character by character and finds each bracket's
 * matching close while skipping quoted text and counting nested brackets. It hands the inner text
 * to ReportExpression::parse. A bracket that fails to parse adds an entry to the error list and no
 * segment. The query methods look only at which segments carry an expression.
 */
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportFormatter.h"

ReportTemplate ReportTemplate::literal(const QString &text)
{
    ReportTemplate t;
    if (!text.isEmpty())
        t.m_segments.push_back({text, nullptr});
    return t;
}

ReportTemplate ReportTemplate::parse(const QString &text)
{
    ReportTemplate t;
    QString lit;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c != u'[') {
            lit += c;
            ++i;
            continue;
        }
        // find the matching ']' outside quotes, counting nested brackets
        int depth = 0, j = i;
        QChar quote;
        for (; j < n; ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == u'\'' || d == u'"') {
                quote = d;
                continue;
            }
            // A curly opening quote is closed by the curly closing quote, not by itself as the
            // ASCII quotes are.
            if (d == u'“') {
                quote = QChar(u'”');
                continue;
            }
            if (d == u'[')
                ++depth;
            else if (d == u']' && --depth == 0)
                break;
        }
        if (j >= n) { // no closing bracket: the rest is text
            lit += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + 1, j - i - 1);
        QString err;
        std::shared_ptr<ReportExprNode> node(ReportExpression::parse(inner, &err).release());
        if (!node) {
            // Listed for the designer and the preview; the broken expression prints nothing rather than
            // its own source text on a customer's note.
            t.m_errors << QStringLiteral("[%1]: %2")
                              .arg(inner.size() > 60 ? inner.left(60) + QStringLiteral("…") : inner, err);
        } else {
            // The pending literal is flushed only before a good expression. After a broken bracket
            // it keeps accumulating, so the text on both sides of that bracket becomes one
            // segment.
            if (!lit.isEmpty()) {
                t.m_segments.push_back({lit, nullptr});
                lit.clear();
            }
            t.m_segments.push_back({inner, node});
        }
        // Resumes after the closing bracket, so the bracket characters themselves never reach a
        // segment.
        i = j + 1;
    }
    if (!lit.isEmpty())
        t.m_segments.push_back({lit, nullptr});
    return t;
}

bool ReportTemplate::isConstant() const
{
    for (const auto &s : m_segments)
        if (s.expr)
            return false;
    return true;
}

bool ReportTemplate::usesTotalPages() const
{
    for (const auto &s : m_segments)
        if (s.expr && s.expr->usesTotalPages())
            return true;
    return false;
}

const ReportExprNode *ReportTemplate::singleExpression() const
{
    if (m_segments.size() == 1 && m_segments[0].expr)
        return m_segments[0].expr.get();
    return nullptr;
}

QString ReportTemplate::evaluate(ReportEvalContext &ctx, const QString &format) const
{
    // Shortcut for a single literal segment, which is returned unchanged with no formatting. An
    // empty template has no segments and gets an empty string from the loop.
    if (m_segments.size() == 1 && !m_segments[0].expr)
        return m_segments[0].text;
    QString out;
    for (const auto &s : m_segments) {
        if (!s.expr) {
            out += s.text;
            continue;
        }
        const QVariant v = ReportExpression::evaluate(*s.expr, ctx);
        // With no format, the value uses the expression module's plain text conversion; otherwise
        // the same format applies to every expression in the template.
        out += format.isEmpty() ? ReportExpression::toText(v) : ReportFormatter::format(v, format);
    }
    return out;
}
