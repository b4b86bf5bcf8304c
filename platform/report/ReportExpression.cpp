/*
 * Turns the text inside a memo's brackets into a tree of ReportExprNode and evaluates that tree
 * against a ReportEvalContext. Lexer cuts the text into tokens, and Parser pulls them one at a
 * time through a chain of methods, one for each precedence level, from OR down to primary terms.
 * Both the finished tree and the depth of the parser's own recursion are capped at
 * ReportExpression::kMaxDepth. evaluate() then walks the tree and asks the context for fields,
 * variables, special names, aggregates and registered functions. It falls back to the built-in
 * functions, and uses the variant helpers at the end of the file for numbers, truth values and
 * text.
 */
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFormatter.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace {

struct Token
{
    // Quoted covers "…" and “…” texts, which name variables or field parts. String covers '…'
    // texts, which become constants. Error carries its message in `text`; an empty text gets a
    // generic message in Parser::advance.
    enum Type { End, Number, String, Quoted, Ident, Op, LParen, RParen, Comma, Dot, Error } type = End;
    QString text;
    double number = 0;
    QChar close; // LParen: the matching closer, ')' or ']'
};

// '#' and '$' count as identifier characters so PAGE# and LINE# lex as one name. Any code point
// above ASCII is allowed, so Chinese names need no quotes.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_' || c == u'#' || c == u'$' || c.unicode() > 0x7f; }
bool isIdentPart(QChar c) { return isIdentStart(c) || c.isDigit(); }

class Lexer
{
public:
    // Keeps only a reference to `s`, so the string must outlive the lexer. parse() satisfies this
    // by keeping `text` alive for the whole parse.
    explicit Lexer(const QString &s) : m_s(s) {}

    Token next()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        Token t;
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s[m_i];
        if (c.isDigit() || (c == u'.' && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())) {
            int start = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == u'.'))
                ++m_i;
            t.type = Token::Number;
            t.text = m_s.mid(start, m_i - start);
            bool ok = false;
            t.number = t.text.toDouble(&ok);
            if (!ok)
                t.type = Token::Error;
            return t;
        }
        // A typographic “ closes only at ”. Straight quotes close at the same character.
        if (c == u'\'' || c == u'"' || c == u'“') {
            const QChar close = c == u'“' ? QChar(u'”') : c;
            ++m_i;
            QString out;
            while (true) {
                if (m_i >= m_s.size()) {
                    t.type = Token::Error;
                    t.text = QStringLiteral("未结束的引号");
                    return t;
                }
                if (m_s[m_i] == close) {
                    // Inside 'it''s' or "a""b" a doubled quote stands for one quote character,
                    // giving it's and a"b. The curly pair has no such escape.
                    if (close != u'”' && m_i + 1 < m_s.size() && m_s[m_i + 1] == close) { // doubled quote
                        out += close;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                out += m_s[m_i++];
            }
            t.type = c == u'\'' ? Token::String : Token::Quoted;
            t.text = out;
            return t;
        }
        if (isIdentStart(c)) {
            int start = m_i;
            while (m_i < m_s.size() && isIdentPart(m_s[m_i]))
                ++m_i;
            t.type = Token::Ident;
            t.text = m_s.mid(start, m_i - start);
            return t;
        }
        ++m_i;
        switch (c.unicode()) {
        case '(':
            t.type = Token::LParen;
            t.close = u')';
            return t;
        case '[':
            t.type = Token::LParen;
            t.close = u']';
            return t;
        case ')':
        case ']':
            t.type = Token::RParen;
            t.text = c;
            return t;
        case ',':
            t.type = Token::Comma;
            return t;
        case '.':
            t.type = Token::Dot;
            return t;
        case '+':
        case '-':
        case '*':
        case '/':
        case '=':
            t.type = Token::Op;
            t.text = c;
            return t;
        case '<':
            t.type = Token::Op;
            // '<' looks one character ahead, so "<>" and "<=" become single operators; '>' does
            // the same only for ">=".
            if (m_i < m_s.size() && (m_s[m_i] == u'>' || m_s[m_i] == u'=')) {
                t.text = QString(c) + m_s[m_i++];
            } else
                t.text = c;
            return t;
        case '>':
            t.type = Token::Op;
            if (m_i < m_s.size() && m_s[m_i] == u'=') {
                t.text = QStringLiteral(">=");
                ++m_i;
            } else
                t.text = c;
            return t;
        default:
            t.type = Token::Error;
            t.text = QStringLiteral("无法识别的字符“%1”").arg(c);
            return t;
        }
    }

private:
    const QString &m_s;
    int m_i = 0;
};

using NodePtr = std::unique_ptr<ReportExprNode>;

// Names that become Aggregate nodes, with band and running arguments, instead of ordinary Call
// nodes. Matching is against the upper-cased function name.
const QStringList kAggregates = {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                 QStringLiteral("MIN"), QStringLiteral("MAX")};

class Parser
{
public:
    // Loads the first token so that every parse method can inspect m_tok on entry.
    explicit Parser(const QString &s) : m_lex(s) { advance(); }

    // A tree built without error but followed by more tokens is rejected. For example, "a=b=c"
    // stops after "a=b" because comparisons don't chain, and the leftover "=c" is reported.
    NodePtr parseAll(QString *error)
    {
        NodePtr n = parseOr();
        if (n && m_tok.type != Token::End)
            fail(QStringLiteral("多余的内容“%1”").arg(m_tok.text));
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return nullptr;
        }
        return n;
    }

private:
    void advance()
    {
        m_tok = m_lex.next();
        if (m_tok.type == Token::Error)
            fail(m_tok.text.isEmpty() ? QStringLiteral("语法错误") : m_tok.text);
    }
    // Keeps only the first message. Later failures caused by the first one, such as a missing
    // operand after a lexer error, don't overwrite it.
    void fail(const QString &e)
    {
        if (m_error.isEmpty())
            m_error = e;
    }
    bool isKeyword(const char *kw) const
    {
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    static NodePtr make(ReportExprNode::Kind k, const QString &name = {})
    {
        auto n = std::make_unique<ReportExprNode>();
        n->kind = k;
        n->name = name;
        return n;
    }
    // A node over `children`; nullptr once anything failed or the tree grows deeper than evaluation may go.
    NodePtr withChildren(NodePtr n, std::vector<NodePtr> children)
    {
        // Example: in 1+1+…+1 each leaf has depth 1 and each new left-nested Binary adds one. So
        // 199 operators reach depth 200 and the 200th is refused.
        int depth = 0;
        for (const NodePtr &c : children) {
            if (!c) {
                fail(QStringLiteral("表达式不完整"));
                return nullptr;
            }
            depth = std::max(depth, c->depth);
        }
        if (!m_error.isEmpty())
            return nullptr;
        if (depth + 1 > ReportExpression::kMaxDepth) {
            tooDeep();
            return nullptr;
        }
        n->depth = depth + 1;
        n->children = std::move(children);
        return n;
    }
    NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        std::vector<NodePtr> c;
        c.push_back(std::move(a));
        c.push_back(std::move(b));
        return withChildren(make(ReportExprNode::Kind::Binary, op), std::move(c));
    }
    void tooDeep() { fail(QStringLiteral("表达式过长或嵌套过深（超过%1层）").arg(ReportExpression::kMaxDepth)); }
    // Guards the parser's own recursion (brackets, unary operators, function arguments).
    struct Nest
    {
        // Parser whose nesting counter this guard raised; the destructor lowers it again on every
        // return path, including early failures.
        Parser &p;
        bool ok;
        // Counts active brackets, unary operators and calls. It is separate from node depth
        // because "((((1))))" builds a one-node tree while still recursing once per bracket.
        explicit Nest(Parser &parser) : p(parser), ok(++parser.m_nesting <= ReportExpression::kMaxDepth)
        {
            if (!ok)
                p.tooDeep();
        }
        ~Nest() { --p.m_nesting; }
    };

    // Each level calls the next tighter one. A loop makes the operators left-associative, so 1-2-3
    // parses as (1-2)-3.
    NodePtr parseOr()
    {
        NodePtr l = parseAnd();
        while (l && isKeyword("OR")) {
            advance();
            l = binary(QStringLiteral("OR"), std::move(l), parseAnd());
        }
        return l;
    }
    NodePtr parseAnd()
    {
        NodePtr l = parseCompare();
        while (l && isKeyword("AND")) {
            advance();
            l = binary(QStringLiteral("AND"), std::move(l), parseCompare());
        }
        return l;
    }
    NodePtr parseCompare()
    {
        NodePtr l = parseAdd();
        static const QStringList ops = {"=", "<>", "<", ">", "<=", ">="};
        if (l && m_tok.type == Token::Op && ops.contains(m_tok.text)) {
            QString op = m_tok.text;
            advance();
            l = binary(op, std::move(l), parseAdd());
        }
        return l;
    }
    NodePtr parseAdd()
    {
        NodePtr l = parseMul();
        while (l && m_tok.type == Token::Op && (m_tok.text == u"+" || m_tok.text == u"-")) {
            QString op = m_tok.text;
            advance();
            l = binary(op, std::move(l), parseMul());
        }
        return l;
    }
    NodePtr parseMul()
    {
        NodePtr l = parseUnary();
        while (l
               && ((m_tok.type == Token::Op && (m_tok.text == u"*" || m_tok.text == u"/")) || isKeyword("DIV")
                   || isKeyword("MOD"))) {
            // Upper-cased so that "div" and "mod" reach arith() as DIV and MOD.
            QString op = m_tok.text.toUpper();
            advance();
            l = binary(op, std::move(l), parseUnary());
        }
        return l;
    }
    NodePtr parseUnary()
    {
        // Unary minus and NOT bind tighter than any binary operator. "-2*3" is (-2)*3, and "NOT a
        // = b" is (NOT a) = b.
        const bool minus = m_tok.type == Token::Op && m_tok.text == u"-";
        if (minus || isKeyword("NOT")) {
            Nest nest(*this);
            if (!nest.ok)
                return nullptr;
            advance();
            auto n = make(ReportExprNode::Kind::Unary, minus ? QStringLiteral("-") : QStringLiteral("NOT"));
            NodePtr c = parseUnary();
            if (!c)
                return nullptr;
            std::vector<NodePtr> children;
            children.push_back(std::move(c));
            return withChildren(std::move(n), std::move(children));
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        // An earlier failure may still leave a usable token in m_tok, so this check stops parsing
        // from building on it.
        if (!m_error.isEmpty())
            return nullptr;
        switch (m_tok.type) {
        case Token::Number: {
            auto n = make(ReportExprNode::Kind::Constant);
            n->value = m_tok.number;
            advance();
            return n;
        }
        case Token::String: {
            auto n = make(ReportExprNode::Kind::Constant);
            n->value = m_tok.text;
            advance();
            return n;
        }
        case Token::Quoted: {
            auto n = make(ReportExprNode::Kind::Variable, m_tok.text);
            advance();
            return n;
        }
        case Token::LParen: {
            Nest nest(*this);
            if (!nest.ok)
                return nullptr;
            QChar close = m_tok.close;
            advance();
            NodePtr inner = parseOr();
            if (!inner)
                return nullptr;
            // Round and square brackets must pair with their own kind, so "(1]" fails with the
            // expected closer in the message.
            if (m_tok.type != Token::RParen || m_tok.text != QString(close)) {
                fail(QStringLiteral("缺少“%1”").arg(close));
                return nullptr;
            }
            advance();
            return inner;
        }
        case Token::Ident:
            return parseIdentifier();
        case Token::End:
            fail(QStringLiteral("表达式不完整"));
            return nullptr;
        default:
            fail(QStringLiteral("语法错误“%1”").arg(m_tok.text));
            return nullptr;
        }
    }

    NodePtr parseIdentifier()
    {
        QString first = m_tok.text;
        advance();
        // Only '(' starts a call. A name followed by '[' stays an Identifier, and the '[' then
        // counts as surplus content.
        if (m_tok.type == Token::LParen && m_tok.close == u')')
            return parseCall(first.toUpper());
        if (m_tok.type != Token::Dot) {
            auto n = make(ReportExprNode::Kind::Identifier, first);
            return n;
        }
        QStringList parts{first};
        while (m_tok.type == Token::Dot) {
            advance();
            if (m_tok.type != Token::Ident && m_tok.type != Token::Quoted) {
                fail(QStringLiteral("字段名不完整"));
                return nullptr;
            }
            parts << m_tok.text;
            advance();
        }
        // The last part is the field and everything before it is the data set. For example,
        // Form.DataSet."Field" gives dataSet "Form.DataSet" and name "Field".
        auto n = make(ReportExprNode::Kind::Field, parts.takeLast());
        n->dataSet = parts.join(u'.');
        return n;
    }

    NodePtr parseCall(const QString &name)
    {
        Nest nest(*this);
        if (!nest.ok)
            return nullptr;
        advance(); // (
        std::vector<NodePtr> args;
        if (!(m_tok.type == Token::RParen && m_tok.text == u")")) {
            while (true) {
                NodePtr a = parseOr();
                if (!a)
                    return nullptr;
                args.push_back(std::move(a));
                if (m_tok.type == Token::Comma) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (!(m_tok.type == Token::RParen && m_tok.text == u")")) {
            fail(QStringLiteral("函数 %1 缺少“)”").arg(name));
            return nullptr;
        }
        advance();
        // Only the value argument becomes a child. The band and running arguments are read once
        // here, then destroyed with `args`, and are never evaluated.
        if (kAggregates.contains(name)) {
            auto n = make(ReportExprNode::Kind::Aggregate, name);
            size_t next = 0;
            // COUNT(Band) takes the band only; the others take the value first.
            if (name != u"COUNT" || (args.size() >= 2)) {
                if (args.empty()) {
                    fail(QStringLiteral("函数 %1 缺少参数").arg(name));
                    return nullptr;
                }
                std::vector<NodePtr> value;
                value.push_back(std::move(args[0]));
                n = withChildren(std::move(n), std::move(value));
                if (!n)
                    return nullptr;
                next = 1;
            }
            if (next < args.size()) {
                const auto &b = args[next];
                // The band is taken from a bare name, a quoted variable name or a constant's text.
                // Any other expression in that slot leaves bandName empty, which means the default
                // band.
                if (b->kind == ReportExprNode::Kind::Identifier || b->kind == ReportExprNode::Kind::Variable)
                    n->bandName = b->name;
                else if (b->kind == ReportExprNode::Kind::Constant)
                    n->bandName = b->value.toString();
                ++next;
            }
            if (next < args.size())
                n->running = ReportExpression::toBool(args[next]->value);
            return n;
        }
        return withChildren(make(ReportExprNode::Kind::Call, name), std::move(args));
    }

    Lexer m_lex;
    Token m_tok;
    QString m_error;
    int m_nesting = 0;
};

// '+' with a text on either side joins texts, so 'No.' + 5 is text. A date plus a number adds
// whole days, truncated, so 2.7 adds 2. A date minus a date gives the day count as a double.
QVariant arith(const QString &op, const QVariant &a, const QVariant &b)
{
    using namespace ReportExpression;
    if (op == u"+" && (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString))
        return toText(a) + toText(b);
    if (op == u"+" && a.typeId() == QMetaType::QDate && isNumeric(b))
        return a.toDate().addDays(qint64(toNumber(b)));
    if (op == u"-" && a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return double(b.toDate().daysTo(a.toDate()));
    const double x = toNumber(a), y = toNumber(b);
    if (op == u"+")
        return x + y;
    if (op == u"-")
        return x - y;
    if (op == u"*")
        return x * y;
    // Division, DIV and MOD by zero yield 0 and never infinity or NaN. DIV truncates toward zero,
    // so 7 DIV -2 is -3. MOD takes the sign of the left side, so -7 MOD 3 is -1.
    if (op == u"/")
        return y == 0 ? QVariant(0.0) : QVariant(x / y);
    if (op == u"DIV")
        return y == 0 ? QVariant(0.0) : QVariant(std::trunc(x / y));
    if (op == u"MOD")
        return y == 0 ? QVariant(0.0) : QVariant(std::fmod(x, y));
    return {};
}

// Numbers, including bools, compare by value, and dates or date-times by time. Anything else, such
// as a number against a text field, falls back to comparing the texts character by character.
int compare(const QVariant &a, const QVariant &b)
{
    using namespace ReportExpression;
    if (isNumeric(a) && isNumeric(b)) {
        double x = toNumber(a), y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime)
        && (b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime)) {
        QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return toText(a).compare(toText(b));
}

// Fallback after the context's registered functions, so a registered function with the same name
// takes precedence. A missing argument reads as an invalid variant.
QVariant builtin(const QString &name, const QVariantList &args, bool *found)
{
    using namespace ReportExpression;
    *found = true;
    auto arg = [&](int i) { return i < args.size() ? args[i] : QVariant(); };
    if (name == u"IF" || name == u"IIF")
        return toBool(arg(0)) ? arg(1) : arg(2);
    if (name == u"FORMATFLOAT")
        return ReportFormatter::formatNumber(toNumber(arg(1)), toText(arg(0)));
    if (name == u"FORMATDATETIME")
        return ReportFormatter::format(arg(1), toText(arg(0)));
    if (name == u"STR")
        return toText(arg(0));
    if (name == u"TRIM")
        return toText(arg(0)).trimmed();
    if (name == u"UPPERCASE")
        return toText(arg(0)).toUpper();
    if (name == u"LOWERCASE")
        return toText(arg(0)).toLower();
    if (name == u"COPY") // 1-based start like the layouts' scripting language
        return toText(arg(0)).mid(qMax(0, int(toNumber(arg(1))) - 1), int(toNumber(arg(2))));
    if (name == u"LENGTH")
        return double(toText(arg(0)).size());
    if (name == u"ROUND") {
        // ROUND with one argument rounds to 0 decimals, halves away from zero.
        const double d = args.size() > 1 ? toNumber(arg(1)) : 0;
        return ReportFormatter::roundHalfAway(toNumber(arg(0)), int(d));
    }
    if (name == u"ABS")
        return std::fabs(toNumber(arg(0)));
    *found = false;
    return {};
}

} // namespace

bool ReportExprNode::usesTotalPages() const
{
    // Matches only a bare TOTALPAGES name, in any letter case. A "TOTALPAGES" in quotes is a
    // Variable and doesn't count.
    if ((kind == Kind::Identifier) && name.compare(u"TOTALPAGES", Qt::CaseInsensitive) == 0)
        return true;
    for (const auto &c : children)
        if (c->usesTotalPages())
            return true;
    return false;
}

void ReportExprNode::collectAggregates(std::vector<const ReportExprNode *> &out) const
{
    // Depth-first: an aggregate is listed before any aggregates nested in its value argument.
    if (kind == Kind::Aggregate)
        out.push_back(this);
    for (const auto &c : children)
        c->collectAggregates(out);
}

namespace ReportExpression {

std::unique_ptr<ReportExprNode> parse(const QString &text, QString *error)
{
    Parser p(text);
    return p.parseAll(error);
}

QVariant evaluate(const ReportExprNode &n, ReportEvalContext &ctx)
{
    using K = ReportExprNode::Kind;
    switch (n.kind) {
    case K::Constant:
        return n.value;
    case K::Field: {
        bool ok = false;
        QVariant v = ctx.field(n.dataSet, n.name, &ok);
        // An unknown field is warned about, and the context's invalid variant is returned as is.
        if (!ok)
            ctx.warn(QStringLiteral("未知的字段 %1.\"%2\"").arg(n.dataSet, n.name));
        return v;
    }
    case K::Variable: {
        bool found = false;
        QVariant v = ctx.variable(n.name, &found);
        // An unset quoted variable yields an empty text rather than a warning.
        if (!found) // a variable never set prints empty, like an unset one in the old layouts
            return QString();
        return v;
    }
    case K::Identifier: {
        bool found = false;
        // A bare name is looked up in order among special names (upper-cased), report variables
        // and fields of the default data set. The first match wins.
        QVariant v = ctx.special(n.name.toUpper(), &found);
        if (found)
            return v;
        v = ctx.variable(n.name, &found);
        if (found)
            return v;
        v = ctx.field(QString(), n.name, &found);
        if (found)
            return v;
        ctx.warn(QStringLiteral("未知的名称 %1").arg(n.name));
        return {};
    }
    case K::Unary: {
        QVariant v = evaluate(*n.children[0], ctx);
        if (n.name == u"NOT")
            return !toBool(v);
        return -toNumber(v);
    }
    case K::Binary: {
        // The C++ && and || short-circuit, so the right side isn't evaluated once the left decides
        // the result.
        if (n.name == u"AND")
            return toBool(evaluate(*n.children[0], ctx)) && toBool(evaluate(*n.children[1], ctx));
        if (n.name == u"OR")
            return toBool(evaluate(*n.children[0], ctx)) || toBool(evaluate(*n.children[1], ctx));
        QVariant a = evaluate(*n.children[0], ctx), b = evaluate(*n.children[1], ctx);
        if (n.name == u"=")
            return compare(a, b) == 0;
        if (n.name == u"<>")
            return compare(a, b) != 0;
        if (n.name == u"<")
            return compare(a, b) < 0;
        if (n.name == u">")
            return compare(a, b) > 0;
        if (n.name == u"<=")
            return compare(a, b) <= 0;
        if (n.name == u">=")
            return compare(a, b) >= 0;
        return arith(n.name, a, b);
    }
    case K::Call: {
        // IF evaluates only the branch it takes.
        if ((n.name == u"IF" || n.name == u"IIF") && n.children.size() == 3)
            return evaluate(*n.children[toBool(evaluate(*n.children[0], ctx)) ? 1 : 2], ctx);
        QVariantList args;
        for (const auto &c : n.children)
            args << evaluate(*c, ctx);
        bool found = false;
        QVariant v = ctx.callFunction(n.name, args, &found);
        if (found)
            return v;
        v = builtin(n.name, args, &found);
        if (found)
            return v;
        ctx.warn(QStringLiteral("未知的函数 %1").arg(n.name));
        return {};
    }
    case K::Aggregate:
        return ctx.aggregate(&n);
    }
    return {};
}

QVariant evaluateAggregateArgument(const ReportExprNode &n, ReportEvalContext &ctx)
{
    // An aggregate without a value child, which is COUNT(Band), contributes 1.0 per row.
    if (n.children.empty())
        return 1.0;
    return evaluate(*n.children[0], ctx);
}

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
    // Bool counts as numeric, so TRUE adds 1 in arithmetic and compares as 1.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

double toNumber(const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    if (isNumeric(v))
        return v.toDouble();
    // Invalid and null values read as 0 with ok left true.
    if (!v.isValid() || v.isNull()) {
        return 0;
    }
    bool good = false;
    QString s = v.toString().trimmed();
    // Thousands separators and the yuan sign are stripped, so "￥1,234.50" reads as 1234.5.
    s.remove(u',');
    s.remove(u'￥');
    double d = s.toDouble(&good);
    if (!good) {
        // Text that isn't a number gives 0. ok is false unless the trimmed text was empty, because
        // an empty cell counts as a valid zero.
        if (ok)
            *ok = s.isEmpty();
        return 0;
    }
    return d;
}

bool toBool(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumeric(v))
        return v.toDouble() != 0;
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return false;
    static const QStringList yes = {"Y", "YES", "T", "TRUE", "1", "-1", "√", "是"};
    // Matching is case-insensitive through toUpper, so "yes" and "True" are true. Any other
    // non-empty text, such as "N", is false.
    return yes.contains(s.toUpper());
}

QString toText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return ReportFormatter::plainNumber(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight prints as the date alone, for values that carry only a
        // date.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

} // namespace ReportExpression
