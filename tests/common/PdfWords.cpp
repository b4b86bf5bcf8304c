#include "tests/common/PdfWords.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportExport.h"

#include <QProcess>
#include <QRegularExpression>

namespace PdfWords {

namespace {
QString unescape(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}
} // namespace

QList<Word> read(const PreparedReport &report, const QString &pdfPath, QString *error)
{
    if (!ReportExport::toPdf(report, pdfPath, error))
        return {};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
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

} // namespace PdfWords
