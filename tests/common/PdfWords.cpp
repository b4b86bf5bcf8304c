/*
 * Reads the words of a PDF with their boxes by running pdftotext -bbox and parsing its output. The
 * other functions check those words. They compare words pairwise, search them for expected texts,
 * and group them into lines by top and left. They also match words against the cells, lines and
 * framed rectangle sides of the report. Report geometry is in millimetres, and multiplying by
 * 72/25.4 gives the points that pdftotext reports.
 */
#include "tests/common/PdfWords.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportExport.h"

#include <QLineF>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

namespace PdfWords {

namespace {
QString unescape(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // &amp; is replaced last, so "&amp;lt;" becomes the literal "&lt;" rather than "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}
} // namespace

QList<Word> read(const PreparedReport &report, const QString &pdfPath, QString *error)
{
    if (!ReportExport::toPdf(report, pdfPath, error))
        return {};
    return readFile(pdfPath, error);
}

QList<Word> readFile(const QString &pdfPath, QString *error)
{
    QProcess p;
    // "-" sends the output to standard output, which is read once the process ends.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    // Fails when pdftotext does not finish within 60 seconds, cannot start, or exits non-zero.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Each "<page " marks a new page. A word match captures xMin, yMin, xMax, yMax and the text,
    // which stops at the next '<'.
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            // Pages count from 1: the first marker moves the count from 0 to 1 before any of its
            // words.
            ++page;
            continue;
        }
        Word w;
        w.page = page;
        w.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        w.text = unescape(m.captured(5));
        words << w;
    }
    // A PDF with no words also sets `error`, although the returned list is simply empty.
    if (words.isEmpty() && error)
        *error = QStringLiteral("no words in ") + pdfPath;
    return words;
}

QStringList overlaps(const QList<Word> &words)
{
    constexpr double kHair = 0.5; // points
    QStringList out;
    for (int i = 0; i < words.size(); ++i) {
        for (int j = i + 1; j < words.size(); ++j) {
            const Word &a = words.at(i), &b = words.at(j);
            if (a.page != b.page)
                continue;
            const QRectF c = a.box.intersected(b.box);
            // Both dimensions must overlap by more than half a point, so boxes that only touch or
            // share an edge are not reported. Each pair is compared once.
            if (c.width() > kHair && c.height() > kHair)
                out << QStringLiteral("%1 ⟷ %2 (page %3)").arg(a.text, b.text).arg(a.page);
        }
    }
    return out;
}

QStringList notWhole(const QList<Word> &words, const QStringList &expected)
{
    QStringList out;
    for (const QString &e : expected) {
        bool found = false;
        for (const Word &w : words)
            found = found || w.text.contains(e);
        if (!found)
            out << e;
    }
    return out;
}

QStringList lines(const QList<Word> &words)
{
    QList<Word> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Word &a, const Word &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (qAbs(a.box.top() - b.box.top()) > 1.5)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList out;
    // Starting at -1 makes the first word open a line, and that first flush has nothing to emit.
    int page = -1;
    double top = 0;
    QStringList line;
    auto flush = [&] {
        if (!line.isEmpty())
            out << QStringLiteral("page %1: %2").arg(page).arg(line.join(u' '));
        line.clear();
    };
    for (const Word &w : sorted) {
        // A line's top is the top of its first word. Tops of 100, 101.2 and 102.4 give two lines,
        // because 102.4 is more than 1.5 from 100.
        if (w.page != page || qAbs(w.box.top() - top) > 1.5) {
            flush();
            page = w.page;
            top = w.box.top();
        }
        line << w.text;
    }
    flush();
    return out;
}

QStringList brokenFigures(const QList<Word> &words, const PreparedReport &report)
{
    constexpr double kPt = 72.0 / 25.4;
    auto digit = [](QChar c) { return c.isDigit(); };
    auto endsInFigure = [&](const QString &s) {
        const qsizetype n = s.size();
        // "12" and "12." end in a figure; "3" and ".5" start one.
        return n > 0 && (digit(s[n - 1]) || (n > 1 && s[n - 1] == u'.' && digit(s[n - 2])));
    };
    auto startsInFigure = [&](const QString &s) {
        return !s.isEmpty() && (digit(s[0]) || (s.size() > 1 && s[0] == u'.' && digit(s[1])));
    };
    QStringList out;
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const ReportPrimitive &item : report.pages[size_t(p)].items) {
            const PrimText *t = item.text();
            // Rotated texts are skipped, as their lines would not run across the page.
            if (!t || t->rotation != 0)
                continue;
            const QRectF cell(t->rect.topLeft() * kPt, t->rect.bottomRight() * kPt);
            QList<Word> inside;
            for (const Word &w : words)
                if (w.page == p + 1 && cell.contains(w.box.center()))
                    inside << w;
            const QStringList cellLines = lines(inside);
            for (int i = 0; i + 1 < cellLines.size(); ++i) {
                // Drops the "page n:" prefix that lines() adds, keeping any colons in the text
                // itself.
                const QString a = cellLines[i].section(u':', 1).trimmed();
                const QString b = cellLines[i + 1].section(u':', 1).trimmed();
                // The lines "1,234." and "56" are reported as "1,234. | 56 (page n)".
                if (endsInFigure(a) && startsInFigure(b))
                    out << QStringLiteral("%1 | %2 (page %3)").arg(a, b).arg(p + 1);
            }
        }
    }
    return out;
}

QStringList acrossRules(const QList<Word> &words, const PreparedReport &report, double marginPt)
{
    constexpr double kPt = 72.0 / 25.4;
    constexpr double kHair = 0.5; // points
    struct Rule
    {
        int page;
        QLineF line; // points
    };
    std::vector<Rule> rules;
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const ReportPrimitive &item : report.pages[size_t(p)].items) {
            if (const auto *l = std::get_if<PrimLine>(&item.data)) {
                rules.push_back({p + 1, QLineF(l->from * kPt, l->to * kPt)});
            } else if (const auto *r = std::get_if<PrimRect>(&item.data)) {
                const QRectF b(r->rect.topLeft() * kPt, r->rect.bottomRight() * kPt);
                // Each framed side of a rectangle counts as a rule of its own.
                if (r->sides & ReportFrame::Left)
                    rules.push_back({p + 1, QLineF(b.topLeft(), b.bottomLeft())});
                if (r->sides & ReportFrame::Right)
                    rules.push_back({p + 1, QLineF(b.topRight(), b.bottomRight())});
                if (r->sides & ReportFrame::Top)
                    rules.push_back({p + 1, QLineF(b.topLeft(), b.topRight())});
                if (r->sides & ReportFrame::Bottom)
                    rules.push_back({p + 1, QLineF(b.bottomLeft(), b.bottomRight())});
            }
        }
    }
    QStringList out;
    for (const Word &w : words) {
        // Shrinks the box by a hair on every side, then widens it by marginPt to the left and
        // right. A word from x 100 to 140 with a margin of 2 gives 98.5 to 141.5.
        const QRectF inner = w.box.adjusted(kHair - marginPt, kHair, marginPt - kHair, -kHair);
        for (const Rule &r : rules) {
            if (r.page != w.page)
                continue;
            const QLineF &l = r.line;
            bool crosses = false;
            // Only upright and level rules are tested, so a slanted line is never reported.
            if (qAbs(l.x1() - l.x2()) < 1e-6) // upright
                crosses = l.x1() > inner.left() && l.x1() < inner.right() && qMax(l.y1(), l.y2()) > inner.top()
                          && qMin(l.y1(), l.y2()) < inner.bottom();
            else if (qAbs(l.y1() - l.y2()) < 1e-6) // level
                crosses = l.y1() > inner.top() && l.y1() < inner.bottom() && qMax(l.x1(), l.x2()) > inner.left()
                          && qMin(l.x1(), l.x2()) < inner.right();
            if (crosses) {
                out << QStringLiteral("%1 | (%2,%3)-(%4,%5) (page %6)")
                           .arg(w.text)
                           .arg(l.x1(), 0, 'f', 1)
                           .arg(l.y1(), 0, 'f', 1)
                           .arg(l.x2(), 0, 'f', 1)
                           .arg(l.y2(), 0, 'f', 1)
                           .arg(w.page);
                // One rule is enough, so each word is listed at most once.
                break;
            }
        }
    }
    return out;
}

} // namespace PdfWords
