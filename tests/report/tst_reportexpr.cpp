// Expressions in memo texts, display formats and bar code encoding.
#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFormatter.h"
#include "platform/report/ReportTemplate.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <bit>
#include <cmath>
#include <vector>

namespace {
// A small context: one data set "FSaleXSD.XSReport" row, variables, PAGE# = 3 and a registered function.
class Ctx : public ReportEvalContext
{
public:
    // Accepts an empty data set name or either the full or short name of the one data set, so bare
    // names like [Money] and both qualified forms resolve here; any other data set fails before
    // the field is looked at.
    QVariant field(const QString &ds, const QString &f, bool *ok) override
    {
        *ok = (ds.isEmpty() || ds == u"FSaleXSD.XSReport" || ds == u"XSReport");
        if (!*ok)
            return {};
        // Only Money matches without regard to case; ItemName and OrderDate must match exactly,
        // and any other field falls through to set ok back to false.
        if (f.compare(u"Money", Qt::CaseInsensitive) == 0)
            return 1234.5;
        if (f == u"ItemName")
            return QStringLiteral("螺丝");
        // The date comes back as text in its stored shape, so the format test on it exercises
        // formatting a date from text rather than from a QDateTime.
        if (f == u"OrderDate")
            return QStringLiteral("2014-05-01 00:00:00");
        *ok = false;
        return {};
    }
    QVariant variable(const QString &n, bool *found) override
    {
        *found = n == u"公司名称";
        // Only this one variable name is known; every other name reports not found, which lets
        // unknown names reach the warning path.
        return *found ? QVariant(QStringLiteral("翎澈商贸")) : QVariant();
    }
    QVariant special(const QString &n, bool *found) override
    {
        *found = n == u"PAGE#";
        // PAGE# is answered as a special name, separate from fields and variables, with a fixed
        // page number of 3.
        return *found ? QVariant(3) : QVariant();
    }
    // Every aggregate node yields 99.0 whatever its function, argument or band, so template tests
    // check only how the result is formatted, not how it is summed.
    QVariant aggregate(const ReportExprNode *) override { return 99.0; }
    QVariant callFunction(const QString &n, const QVariantList &a, bool *found) override
    {
        *found = n == u"大写金额";
        // Echoes the first argument through ReportExpression::toText, so with Money as the
        // argument the result shows how toText prints 1234.5 without trailing zeros.
        return *found ? QVariant(QStringLiteral("金额%1").arg(ReportExpression::toText(a.value(0)))) : QVariant();
    }
    // Collects every warning so a test can count how many unresolved names were reported.
    void warn(const QString &m) override { warnings << m; }
    QStringList warnings;
};
} // namespace

// Each test with a matching _data method runs once per row, with the row's columns fetched by
// QFETCH.
class TestReportExpr : public QObject
{
    Q_OBJECT
private slots:
    void templates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal") << "送货单"
                                 << ""
                                 << "送货单";
        QTest::newRow("field quoted") << "[FSaleXSD.XSReport.\"ItemName\"]"
                                      << ""
                                      << "螺丝";
        QTest::newRow("field short data set") << "[XSReport.\"ItemName\"]"
                                              << ""
                                              << "螺丝";
        QTest::newRow("field bare") << "[ItemName]"
                                    << ""
                                    << "螺丝";
        QTest::newRow("variable") << "公司：[\"公司名称\"]"
                                  << ""
                                  << "公司：翎澈商贸";
        QTest::newRow("curly quotes variable") << "[“公司名称”]"
                                               << ""
                                               << "翎澈商贸";
        QTest::newRow("page") << "第[PAGE#]页"
                              << ""
                              << "第3页";
        // Money times 2 plus 1 is 1234.5 * 2 + 1 = 2470, printed without decimals when no format
        // is given.
        QTest::newRow("arith") << "[FSaleXSD.XSReport.\"Money\" * 2 + 1]"
                               << ""
                               << "2470";
        // Parentheses first, then multiply and divide before subtract: 3 * 3 - 4 / 2 = 9 - 2 = 7,
        // and the whole result prints as 7.
        QTest::newRow("precedence") << "[(1 + 2) * 3 - 4 / 2]"
                                    << ""
                                    << "7";
        QTest::newRow("concat") << "['A' + 'B']"
                                << ""
                                << "AB";
        QTest::newRow("if") << "[IF(Money > 1000, '大', '小')]"
                            << ""
                            << "大";
        // The aggregate answers 99.0 from the context, and the format "0.00" turns it into 99.00.
        QTest::newRow("aggregate") << "[SUM([FSaleXSD.XSReport.\"Money\"], MasterData1)]"
                                   << "0.00"
                                   << "99.00";
        QTest::newRow("format money") << "[Money]"
                                      << "￥,0.00;-￥,0.00"
                                      << "￥1,234.50";
        QTest::newRow("format date text") << "[OrderDate]"
                                          << "yyyy年mm月dd日"
                                          << "2014年05月01日";
        QTest::newRow("registered function") << "[大写金额(Money)]"
                                             << ""
                                             << "金额1234.5";
        QTest::newRow("formatfloat") << "[FORMATFLOAT('0.0', 2.25)]"
                                     << ""
                                     << "2.3";
        // A [ with no closing ] is not an expression, so the memo text is kept exactly as written.
        QTest::newRow("unclosed bracket stays text") << "a[b"
                                                     << ""
                                                     << "a[b";
        // An expression that fails to parse prints as nothing while the text around it is kept.
        QTest::newRow("bad expression prints nothing") << "x[1 +]y"
                                                       << ""
                                                       << "xy";
        QTest::newRow("unfinished aggregate prints nothing") << "合计[SUM(]元"
                                                             << ""
                                                             << "合计元";
        // In binary, 1.005 lies just below 1.005, yet it rounds up because rounding goes by its
        // written decimal value.
        QTest::newRow("round half away on the decimal") << "[ROUND(1.005, 2)]"
                                                        << ""
                                                        << "1.01";
        QTest::newRow("round negative half away") << "[ROUND(-2.675, 2)]"
                                                  << ""
                                                  << "-2.68";
        // 1.15 * 3 is a double just under 3.45; its fifteen-digit decimal is 3.45000000000000,
        // which rounds half away to 3.5.
        QTest::newRow("round computed value") << "[ROUND(1.15 * 3, 1)]"
                                              << ""
                                              << "3.5";
        // A negative number of places rounds to the left of the point: 1250 at -2 places is 12.5
        // hundreds, which rounds half away to 13 hundreds, 1300.
        QTest::newRow("round to tens") << "[ROUND(1250, -2)]"
                                       << ""
                                       << "1300";
        // With no places argument, ROUND rounds to a whole number, and 2.5 goes away from zero to
        // 3.
        QTest::newRow("round without places") << "[ROUND(2.5)]"
                                              << ""
                                              << "3";
    }
    void templates()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        Ctx ctx;
        // The format column applies to the value of each bracketed expression; an empty format
        // leaves the default printing.
        QCOMPARE(ReportTemplate::parse(text).evaluate(ctx, format), expected);
    }

    void unknownNamesWarnAndPrintEmpty()
    {
        Ctx ctx;
        // Each bracket fails in its own way: an unaccepted data set, a name that is neither a
        // field nor a variable nor special, and a function the context does not register. Each
        // prints empty while the separators remain.
        QCOMPARE(ReportTemplate::parse("[Other.\"X\"]|[NoSuchName]|[NOFUNC(1)]").evaluate(ctx, {}), QString("||"));
        // Exactly one warning per unresolved bracket, not one per lookup attempt.
        QCOMPARE(ctx.warnings.size(), 3);
    }

    void parseErrors_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::newRow("dangling operator") << "1 +";
        QTest::newRow("open paren") << "(1 + 2";
        QTest::newRow("unterminated string") << "'abc";
        QTest::newRow("stray char") << "1 ? 2";
        QTest::newRow("dot at end") << "A.B.";
    }
    void parseErrors()
    {
        QFETCH(QString, expr);
        QString err;
        // A failed parse returns a null node and must also fill the error text, which the
        // templates show.
        QVERIFY(!ReportExpression::parse(expr, &err));
        QVERIFY(!err.isEmpty());
    }

    // Hostile texts are refused with a message; none of them may exhaust the stack in parsing, evaluating
    // or freeing the tree.
    void depthLimit_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<bool>("accepted");
        // 20000 levels is far deeper than any real expression, so every row built with it must
        // stop at the depth check.
        const int n = 20000;
        QTest::newRow("nested parentheses") << QString(n, u'(') + "1" + QString(n, u')') << false;
        QTest::newRow("nested brackets") << QString(n, u'[') + "1" + QString(n, u']') << false;
        QTest::newRow("minus chain") << QString(n, u'-') + "1" << false;
        QTest::newRow("NOT chain") << QString("NOT ").repeated(n) + "1" << false;
        // A flat chain of additions still builds a tree 20000 deep, since each + takes the
        // previous sum as an operand, so it counts as nesting too.
        QTest::newRow("long sum") << "1" + QString("+1").repeated(n) << false;
        QTest::newRow("long AND") << "1" + QString(" AND 1").repeated(n) << false;
        QTest::newRow("nested calls") << QString("ABS(").repeated(n) + "1" + QString(n, u')') << false;
        QTest::newRow("nested aggregate") << QString("SUM(").repeated(n) + "1" + QString(n, u')') << false;
        // Fifty parentheses around 1 followed by a hundred additions stays within the limit and
        // evaluates to 1 + 100 = 101, the value checked below.
        QTest::newRow("modest nesting still works")
            << QString(50, u'(') + "1" + QString(50, u')') + QString("+1").repeated(100) << true;
    }
    void depthLimit()
    {
        QFETCH(QString, expr);
        QFETCH(bool, accepted);
        QString err;
        auto node = ReportExpression::parse(expr, &err);
        QCOMPARE(bool(node), accepted);
        if (!accepted)
            QVERIFY2(err.contains(QStringLiteral("嵌套过深")), qPrintable(err));
        // the same text inside a memo prints nothing and lists the error
        const ReportTemplate t = ReportTemplate::parse("[" + expr + "]");
        // A memo records parse errors instead of failing, and the list is empty only when the
        // expression was accepted.
        QCOMPARE(t.errors().isEmpty(), accepted);
        Ctx ctx;
        QCOMPARE(t.evaluate(ctx, {}), accepted ? QString("101") : QString());
    }

    void aggregateArguments()
    {
        QString err;
        auto n = ReportExpression::parse("SUM(Money, 'Band2', 1)", &err);
        QVERIFY(n);
        // A quoted second argument becomes the band name, and a nonzero third argument sets
        // running.
        QCOMPARE(n->kind, ReportExprNode::Kind::Aggregate);
        QCOMPARE(n->bandName, QString("Band2"));
        QVERIFY(n->running);
        auto c = ReportExpression::parse("COUNT(MasterData1)", &err);
        QVERIFY(c);
        // A lone argument that names a band is taken as the band, leaving the aggregate without a
        // child expression.
        QCOMPARE(c->bandName, QString("MasterData1"));
        QVERIFY(c->children.empty());
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << 2.675 << "0.00"
                                      << "2.68";
        // Halves round away from zero on both sides, so -2.5 gives -3 rather than -2.
        QTest::newRow("half away from zero negative") << -2.5 << "0"
                                                      << "-3";
        QTest::newRow("thousands") << 1234567.891 << "#,##0.00"
                                   << "1,234,567.89";
        // A pattern with two sections uses the second for negatives, and that section supplies its
        // own minus sign, so no extra sign is added.
        QTest::newRow("currency sections negative") << -1234.5 << "￥,0.00;-￥,0.00"
                                                    << "-￥1,234.50";
        // A pattern is read once and kept: the same patterns again, with other values and sections.
        QTest::newRow("currency sections positive") << 9876543210.555 << "￥,0.00;-￥,0.00"
                                                    << "￥9,876,543,210.56";
        // The negative section is a quoted empty text, so a negative value prints nothing, while
        // positives use the first section.
        QTest::newRow("negative section quoted empty") << -0.125 << "0.00;\"\""
                                                       << "";
        QTest::newRow("positive beside a quoted empty") << 12.3456 << "0.00;\"\""
                                                        << "12.35";
        QTest::newRow("zero section") << 0.0 << "#,##0.00##;-#,##0.00##;\"零\""
                                      << "零";
        QTest::newRow("price beside a zero section") << 1234.56785 << "#,##0.00##;-#,##0.00##;\"零\""
                                                     << "1,234.5679";
        // A % in the pattern is printed literally; the value is not multiplied by 100.
        QTest::newRow("percent no scaling") << 5.0 << "0%"
                                            << "5%";
        QTest::newRow("optional decimals") << 3.1 << "0.##"
                                           << "3.1";
        QTest::newRow("optional decimals whole") << 3.0 << "0.##"
                                                 << "3";
        QTest::newRow("zero section") << 0.0 << "0.00;-0.00;'—'"
                                      << "—";
        // -0.001 rounds to zero at two places, and a zero result prints without a minus sign.
        QTest::newRow("negative rounds to zero") << -0.001 << "0.00"
                                                 << "0.00";
        QTest::newRow("leading zeros") << 7.0 << "000"
                                       << "007";
        // a unit price prints the decimals it has: at least two, up to the four a price is kept with
        QTest::newRow("price three decimals") << 0.068 << "#,##0.00##"
                                              << "0.068";
        QTest::newRow("price two decimals") << 12.35 << "#,##0.00##"
                                            << "12.35";
        QTest::newRow("price whole") << 1250.0 << "#,##0.00##"
                                     << "1,250.00";
        QTest::newRow("price four decimals") << 3.1416 << "#,##0.00##"
                                             << "3.1416";
        // 0.06875 has five decimals; the fifth rounds half away, giving 0.0688.
        QTest::newRow("price past four decimals") << 0.06875 << "#,##0.00##"
                                                  << "0.0688";
        QTest::newRow("price in the millions") << 1234567.89 << "#,##0.00##"
                                               << "1,234,567.89";
        // without a pattern a value prints as the decimal it stands for, never a double's binary noise
        QTest::newRow("plain ten digits") << 1223027214.18 << ""
                                          << "1223027214.18";
        QTest::newRow("plain eight digits") << 13236656.18 << ""
                                            << "13236656.18";
        // The sum is the double 0.30000000000000004, yet it prints as 0.3 because plain printing
        // keeps only the decimal the value stands for.
        QTest::newRow("plain sum of tenths") << 0.1 + 0.2 << ""
                                             << "0.3";
        QTest::newRow("plain quantity") << 150000.5 << ""
                                        << "150000.5";
        QTest::newRow("plain price") << 0.068 << ""
                                     << "0.068";
        QTest::newRow("plain small") << 0.0000001234 << ""
                                     << "0.0000001234";
        // A whole value prints with no point and no trailing zeros.
        QTest::newRow("plain negative whole") << -12500.0 << ""
                                              << "-12500";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormatter::formatNumber(value, pattern), expected);
    }

    // Rounding goes by the value's fifteen-digit decimal (1.005 is 1.01 at two places). Checked against
    // that decimal rounded as written, over the kinds of figures a page shows: prices of three and four
    // decimals, ten-digit amounts, exact halves, values a hair off a half, sums with binary noise.
    void roundsTheWrittenDecimal_data()
    {
        QTest::addColumn<int>("decimals");
        for (int d : {0, 1, 2, 3, 4, 10, 14, 15})
            QTest::addRow("%d places", d) << d;
    }
    void roundsTheWrittenDecimal()
    {
        QFETCH(int, decimals);
        // Reference rounding from the value's 15-significant-digit decimal text. For 1.005 at 2
        // places, the text is 1.00500000000000e+00, the digits are 100500000000000 and the
        // exponent is 0, so keep = 0 + 1 + 2 = 3. The digits 100 are kept, the next digit 5 rounds
        // up to 101, and 101e-2 reads as 1.01.
        auto written = [](double value, int places) {
            const QString e = QString::number(std::fabs(value), 'e', 14);
            const int ePos = e.indexOf(u'e');
            const QString digits = e.left(1) + e.mid(2, ePos - 2);
            const int keep = e.mid(ePos + 1).toInt() + 1 + places;
            // When the place lies at or beyond the fifteenth significant digit, nothing is cut off
            // and the value comes back unchanged; for example 1234567890.125 at 10 places gives
            // keep = 9 + 1 + 10 = 20.
            if (keep >= digits.size())
                return value;
            // keep can be zero or negative when the value is smaller than the rounding place. At
            // zero, the first digit alone decides: 0.5 at 0 places gives kept = 0, then 1. Below
            // zero the result is 0.
            qint64 kept = keep > 0 ? digits.left(keep).toLongLong() : 0;
            // At most 15 digits are kept, plus a possible carry, so kept always fits in a qint64.
            if (keep >= 0 && digits[keep] >= u'5')
                ++kept;
            const double r = QStringLiteral("%1e%2").arg(kept).arg(-places).toDouble();
            // The sign is put back after rounding the absolute value, so a negative that rounds to
            // zero gives -0.0, and the bit comparison below requires that same -0.0.
            return value < 0 ? -r : r;
        };
        std::vector<double> values{1.005,     2.675,          -2.675,        0.125,
                                   0.5,       -0.5,           1.15 * 3,      0.1 + 0.2,
                                   4567.0125, 1234567890.125, 9876543210.55, 0.0049999,
                                   0.005,     12.34449999999, 12.3450000001, 7.7,
                                   160.0,     -0.0001,        99999.995,     0.29999999999999996,
                                   1e-12,     123456789.0125, 5e8 + 0.5,     2.5};
        // A fixed seed makes every run draw the same values, so a failure can be repeated.
        QRandomGenerator random(20261215);
        for (int i = 0; i < 20000; ++i) {
            const double price = random.bounded(1, 100000000) / 10000.0; // four decimals
            values.push_back(price);
            values.push_back(-price * random.bounded(1, 5000));           // an amount
            values.push_back(random.bounded(1, 2000000) / 1000.0 * 0.95); // a discounted price, noise and all
            // An odd half divided by the place value puts a 5 exactly one digit past the rounding
            // place, up to binary error.
            values.push_back((random.bounded(0, 20000000) + 0.5) / std::pow(10.0, decimals)); // an exact-ish half
            // a half, or a hair beside one, at the last place of a price of up to 4,000 with many decimals
            const double places = std::pow(10.0, decimals);
            const double half = (random.bounded(1, 1 << 30) * 37.0 + 0.5) / places;
            values.push_back(half);
            // The next double toward zero sits just below the half, testing that a value which
            // still writes as the half rounds the same as the half itself.
            values.push_back(std::nextafter(half, 0.0));
            values.push_back(half + random.bounded(-50, 50) * 1e-3 / places);
        }
        for (const double v : values) // the very same double, not one close to it
            QVERIFY2(std::bit_cast<quint64>(ReportFormatter::roundHalfAway(v, decimals))
                         == std::bit_cast<quint64>(written(v, decimals)),
                     qPrintable(QString::number(v, 'g', 17)));
    }

    void datePatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("qt letters") << "yyyy-MM-dd HH:mm"
                                    << "2014-05-01 09:07";
        // Without hours around them, lowercase mm are read as the month.
        QTest::newRow("old month letters") << "yyyymmdd"
                                           << "20140501";
        // mm right after hh means minutes, as nn does.
        QTest::newRow("old minutes after hour") << "hh:mm"
                                                << "09:07";
        QTest::newRow("old nn minutes") << "yyyy-mm-dd hh:nn"
                                        << "2014-05-01 09:07";
    }
    void datePatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormatter::format(QDateTime(QDate(2014, 5, 1), QTime(9, 7)), pattern), expected);
    }

    // Dates as the database keeps them, formatted from their text: every stored shape reads the same as the
    // general parser reads it, and a text of another shape or no real day stays as it is.
    void storedDateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date and time") << "2026-12-31 23:59:58"
                                       << "yyyy-mm-dd hh:nn:ss"
                                       << "2026-12-31 23:59:58";
        QTest::newRow("midnight as a date") << "2014-05-01 00:00:00"
                                            << "yyyy-mm-dd"
                                            << "2014-05-01";
        // Single m and d print the month and day without leading zeros.
        QTest::newRow("date alone") << "2024-02-29"
                                    << "yyyy年m月d日"
                                    << "2024年2月29日";
        QTest::newRow("without seconds") << "2014-05-01 09:07"
                                         << "hh:mm"
                                         << "09:07";
        QTest::newRow("with T") << "2014-05-01T09:07:05"
                                << "yyyymmdd hhnnss"
                                << "20140501 090705";
        // A day that does not exist in that year makes the text unparseable as a date, so the text
        // is returned untouched, not formatted or normalized.
        QTest::newRow("no such day") << "2023-02-29 00:00:00"
                                     << "yyyy-mm-dd"
                                     << "2023-02-29 00:00:00";
        QTest::newRow("no such hour") << "2014-05-01 25:00:00"
                                      << "yyyy-mm-dd"
                                      << "2014-05-01 25:00:00";
        QTest::newRow("other shape") << "2014/05/01"
                                     << "yyyy-mm-dd"
                                     << "2014/05/01";
        // Blanks around the text are ignored for parsing, and the formatted result has none.
        QTest::newRow("blanks around") << " 2014-05-01 "
                                       << "dd.mm.yyyy"
                                       << "01.05.2014";
    }
    void storedDateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormatter::format(text, pattern), expected);
    }

    void code128Table()
    {
        QSet<QString> seen;
        // Values 0 to 106 cover the full Code 128 symbol set. Each pattern is a string of element
        // widths that sum to 11 modules, except the stop symbol, which sums to 13; no two patterns
        // may be the same.
        for (int v = 0; v < 107; ++v) {
            const QString p = QString::fromLatin1(ReportBarcode::code128Pattern(v));
            int sum = 0;
            for (QChar c : p)
                sum += c.digitValue();
            QCOMPARE(sum, v == 106 ? 13 : 11);
            QVERIFY(!seen.contains(p));
            seen.insert(p);
        }
    }

    void code128Values_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QList<int>>("expected"); // without check and stop
        QTest::newRow("text in B") << "Ab" << QList<int>{104, 33, 66};
        QTest::newRow("even digits in C") << "1234" << QList<int>{105, 12, 34};
        QTest::newRow("prefix then digits switch to C")
            << "XS-20140501-0001" << QList<int>{104, 56, 51, 13, 99, 20, 14, 5, 1, 100, 13, 99, 0, 1};
        // With five digits after A, the first digit 1 goes in set B as 17 so the remaining four
        // form whole pairs 23 and 45 in set C.
        QTest::newRow("odd digit run keeps one digit in B") << "A12345" << QList<int>{104, 33, 17, 99, 23, 45};
        // A tab exists only in set A, so Code A (101) switches there, and in set A the tab is 73
        // and B is 34.
        QTest::newRow("control char in A") << QString("A\tB") << QList<int>{104, 33, 101, 73, 34};
    }
    void code128Values()
    {
        QFETCH(QString, data);
        QFETCH(QList<int>, expected);
        const std::vector<int> v = ReportBarcode::code128Values(data);
        // The encoder appends the check value and the stop symbol after the values listed in each
        // row.
        QVERIFY(v.size() == size_t(expected.size()) + 2);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(v[size_t(i)], expected[i]);
        // The check value is the start value plus each later value times its position, modulo 103.
        // For Ab: 104 + 1*33 + 2*66 = 269, and 269 % 103 = 63.
        int sum = v[0];
        for (int i = 1; i < expected.size(); ++i)
            sum += i * v[size_t(i)];
        QCOMPARE(v[v.size() - 2], sum % 103);
        QCOMPARE(v.back(), 106);
    }

    void code39()
    {
        // each character: 9 elements, 3 of them wide; the pattern set has no duplicates
        const QString all = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
        QSet<QString> seen;
        for (QChar c : all) {
            const QString p = QString::fromLatin1(ReportBarcode::code39Pattern(c));
            QCOMPARE(p.size(), 9);
            QCOMPARE(p.count(u'w'), 3);
            QVERIFY(!seen.contains(p));
            seen.insert(p);
        }
        // Lowercase input is uppercased and wrapped in the * start and stop characters, and encode
        // returns one width per element.
        const std::vector<int> w = ReportBarcode::encode(BarcodeType::Code39, "ab1");
        // Five characters of nine elements each, plus one gap between each pair of neighbours.
        QCOMPARE(int(w.size()), 5 * 9 + 4); // *AB1* and four gaps
        QCOMPARE(ReportBarcode::humanText(BarcodeType::Code39, "ab1"), QString("*AB1*"));
    }

    void unencodable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        // Each row is data outside the symbology's character set, a * that Code 39 reserves for
        // start and stop, or empty input, and each must give no widths and an error message.
        QTest::newRow("128 chinese") << int(BarcodeType::Code128) << "单号1";
        QTest::newRow("39 lower special") << int(BarcodeType::Code39) << "A_B";
        QTest::newRow("39 inner star") << int(BarcodeType::Code39) << "A*B";
        QTest::newRow("empty") << int(BarcodeType::Code128) << "";
    }
    void unencodable()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QString err;
        QVERIFY(ReportBarcode::encode(BarcodeType(type), data, &err).empty());
        QVERIFY(!err.isEmpty());
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestReportExpr)
#include "tst_reportexpr.moc"
