// Bar and line charts: category labels stay readable however many categories there are (upright when they
// fit, else turned, else thinned; long names cut with an ellipsis), never overlapping each other.
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPreparer.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtTest>

using namespace ReportUnits;

namespace {

struct ChartRun
{
    PreparedReport report;
    QRectF chartMm; // where the chart lies on the page
};

ChartRun runChart(const QStringList &labels, ChartKind kind, double widthPx, double heightPx,
                  const std::vector<double> &amounts = {})
{
    ReportLayout layout;
    ReportPage *page = layout.addPage();
    page->paper = PaperSize{QStringLiteral("A4"), 210, 297};
    ReportBand *title = page->addBand(BandType::ReportTitle, "ReportTitle1", heightPx + 20);
    auto chart = std::make_unique<ChartObject>();
    chart->name = "Chart";
    chart->kind = kind;
    chart->dataSet = "FTest.Rows";
    chart->categoryField = "Name";
    chart->valueField = "Amount";
    chart->geometry = QRectF(0, 0, widthPx, heightPx);
    layout.addObject(title, std::move(chart));

    auto rows = std::make_shared<ReportMemoryRows>(QStringList{"Name", "Amount"});
    for (int i = 0; i < labels.size(); ++i)
        rows->addRow({labels[i], amounts.empty() ? QVariant(100 + 37 * ((i * 7) % 11)) : QVariant(amounts[size_t(i)])});
    ReportDataRegistry reg;
    reg.registerSource("FTest.Rows", rows);
    ReportVariables vars;
    ReportFunctions fns;
    ReportPreparer p(layout, reg, vars, fns);
    p.setNow(QDateTime(QDate(2026, 3, 31), QTime(8, 0)));
    ChartRun run;
    if (!p.prepare(&run.report))
        qFatal("prepare failed");
    for (const ReportPrimitive &i : run.report.pages.front().items)
        if (const auto *r = std::get_if<PrimRect>(&i.data); r && i.objectName == u"Chart" && !r->fill.isValid())
            run.chartMm = r->rect; // the chart's frame
    return run;
}

// The category labels among the chart's texts (the values over the bars are plain numbers).
std::vector<PrimText> labelsOf(const PreparedPage &page)
{
    std::vector<PrimText> out;
    for (const ReportPrimitive &i : page.items)
        if (const PrimText *t = i.text(); t && i.objectName == u"Chart") {
            bool number = false;
            t->text.toDouble(&number);
            if (!number)
                out.push_back(*t);
        }
    return out;
}

QStringList days(int n)
{
    QStringList out;
    for (int d = 1; d <= n; ++d)
        out << QDate(2026, 3, d).toString(Qt::ISODate);
    return out;
}

// A trader's turnover: ten-digit amounts with cents, the largest 1,223,027,214.18.
std::vector<double> bigAmounts(int n)
{
    std::vector<double> out;
    for (int i = 0; i < n; ++i)
        out.push_back(i == n / 2 ? 1223027214.18 : std::round(1223027214.18 * (0.3 + 0.06 * ((i * 7) % 11))) + 0.18);
    return out;
}

// Product names of 12-17 characters.
QStringList productNames(int n)
{
    static const QStringList stems = {QStringLiteral("冷轧不锈钢板"), QStringLiteral("镀锌方管"),
                                      QStringLiteral("铝合金型材"), QStringLiteral("铜芯电线BVR"),
                                      QStringLiteral("瓦楞纸箱五层")};
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << stems[i % stems.size()] + QStringLiteral("规格%1×1250×2500").arg(i + 1);
    return out;
}

// How the summaries print money: thousands separators, two decimals.
QString money(double v) { return QLocale(QLocale::English).toString(v, 'f', 2); }

bool looksLikeAmount(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9,]+\\.[0-9]{2}$"));
    return re.match(t).hasMatch();
}

const QString kEllipsis = QStringLiteral("…");
const QString kLongName = QStringLiteral("特大号不锈钢内六角圆柱头螺丝加长型防松动带弹簧垫圈和平垫圈组合套装");

} // namespace

class TestReportChart : public QObject
{
    Q_OBJECT
private slots:
    void categoryLabels_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("widthPx");
        QTest::addColumn<double>("heightPx");
        // upright: all upright and shown; crowded: turned or thinned, none cut; one cut: only the very long
        // name cut; elided: the long middle one cut
        QTest::addColumn<QString>("expect");
        QTest::newRow("few short labels")
            << QStringList{"甲", "乙", "丙"} << int(ChartKind::Bar) << 600.0 << 300.0 << "upright";
        QTest::newRow("31 days, narrow bar chart") << days(31) << int(ChartKind::Bar) << 300.0 << 250.0 << "crowded";
        QTest::newRow("31 days, narrow line chart") << days(31) << int(ChartKind::Line) << 300.0 << 250.0 << "crowded";
        QTest::newRow("31 days, page-wide chart") << days(31) << int(ChartKind::Bar) << 700.0 << 320.0 << "crowded";
        QTest::newRow("many long product names")
            << QStringList{"六角螺丝M6x20",  "平垫圈8mm",    "弹簧垫圈", "不锈钢螺母M8",
                           "膨胀螺栓M10x80", "自攻螺钉4x25", "铆钉",     "内六角螺丝M5"}
            << int(ChartKind::Bar) << 400.0 << 400.0 << "crowded";
        QTest::newRow("names and one very long name")
            << QStringList{"六角螺丝M6x20",  "平垫圈8mm",     "弹簧垫圈",     "不锈钢螺母M8",
                           "膨胀螺栓M10x80", kLongName,       "自攻螺钉4x25", "铆钉",
                           "内六角螺丝M5",   "法兰面螺母M12", "吊环螺钉M16",  "蝶形螺母M6"}
            << int(ChartKind::Bar) << 700.0 << 400.0 << "one cut";
        QTest::newRow("31 days, tiny chart") << days(31) << int(ChartKind::Bar) << 120.0 << 100.0 << "any";
        QTest::newRow("a very long name")
            << QStringList{"螺丝", kLongName, "垫圈"} << int(ChartKind::Bar) << 600.0 << 300.0 << "elided";
    }
    void categoryLabels()
    {
        QFETCH(QStringList, labels);
        QFETCH(int, kind);
        QFETCH(double, widthPx);
        QFETCH(double, heightPx);
        QFETCH(QString, expect);
        const ChartRun run = runChart(labels, ChartKind(kind), widthPx, heightPx);
        const PreparedPage &page = run.report.pages.front();
        QVERIFY(run.chartMm.isValid());

        // To look at: CHART_PNG_DIR=/some/dir saves each chart as a picture.
        const QString dir = qEnvironmentVariable("CHART_PNG_DIR");
        if (!dir.isEmpty()) {
            const QImage img = ReportPainter::renderPage(page, 150);
            const double s = 150 / 25.4;
            img.copy(QRectF(run.chartMm.topLeft() * s, run.chartMm.size() * s).toAlignedRect().adjusted(-4, -4, 4, 4))
                .save(dir + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
        }

        // Bars and line untouched: one bar per category, or a line through them.
        int bars = 0, lines = 0;
        for (const ReportPrimitive &i : page.items) {
            if (i.objectName != u"Chart")
                continue;
            if (const auto *r = std::get_if<PrimRect>(&i.data); r && r->fill.isValid())
                ++bars;
            if (std::holds_alternative<PrimLine>(i.data))
                ++lines;
        }
        if (ChartKind(kind) == ChartKind::Bar)
            QCOMPARE(bars, labels.size());
        else
            QCOMPARE(lines, 2 + labels.size() - 1);

        const std::vector<PrimText> shown = labelsOf(page);
        QVERIFY(shown.size() >= 2);
        // In category order, each the whole label or its beginning with an ellipsis, first and last present.
        int at = -1;
        for (const PrimText &t : shown) {
            const bool cut = t.text.endsWith(kEllipsis);
            const QString stem = cut ? t.text.chopped(1) : t.text;
            int found = -1;
            for (int k = at + 1; k < labels.size() && found < 0; ++k)
                if (cut ? labels[k].startsWith(stem) && labels[k] != stem : labels[k] == stem)
                    found = k;
            QVERIFY2(found >= 0, qPrintable(t.text));
            at = found;
        }
        auto sameLabel = [&](const PrimText &t, const QString &l) {
            return t.text == l || (t.text.endsWith(kEllipsis) && l.startsWith(t.text.chopped(1)));
        };
        QVERIFY2(sameLabel(shown.front(), labels.front()), qPrintable(shown.front().text));
        QVERIFY2(sameLabel(shown.back(), labels.back()), qPrintable(shown.back().text));

        // No two labels overlap; all stay inside the chart; each text fits its box with the chart's font.
        QImage device(1, 1, QImage::Format_ARGB32); // 96 dpi, as layouts are measured
        device.setDotsPerMeterX(qRound(96 / 0.0254));
        device.setDotsPerMeterY(qRound(96 / 0.0254));
        const QFontMetricsF fm(QFont(kDefaultReportFont, 9), &device);
        for (size_t a = 0; a < shown.size(); ++a) {
            const QRectF bounds = shown[a].outline().boundingRect();
            QVERIFY2(run.chartMm.adjusted(-0.01, -0.01, 0.01, 0.01).contains(bounds), qPrintable(shown[a].text));
            QVERIFY2(pxToMm(fm.horizontalAdvance(shown[a].text)) <= shown[a].rect.width() - 0.8 + 0.05,
                     qPrintable(shown[a].text));
            for (size_t b = a + 1; b < shown.size(); ++b) {
                QPainterPath pa, pb;
                pa.addPolygon(shown[a].outline());
                pb.addPolygon(shown[b].outline());
                const QRectF common = pa.intersected(pb).boundingRect();
                QVERIFY2(common.width() * common.height() < 0.01,
                         qPrintable(shown[a].text + QStringLiteral(" / ") + shown[b].text));
            }
        }

        bool allUpright = true, anyCut = false;
        for (const PrimText &t : shown) {
            allUpright = allUpright && t.rotation == 0;
            anyCut = anyCut || t.text.endsWith(kEllipsis);
        }
        const bool allShown = int(shown.size()) == labels.size();
        if (expect == u"upright") {
            QVERIFY(allUpright && allShown && !anyCut);
        } else if (expect == u"crowded") {
            QVERIFY(!(allUpright && allShown));
            QVERIFY(!anyCut); // dates and short names are thinned or turned, never cut
        } else if (expect == u"any") {
            // Too small for whole labels: cut ones, still apart and inside the chart.
        } else if (expect == u"one cut") {
            // Turned so the others show whole, rather than upright with several cut.
            QVERIFY(allShown && !allUpright);
            for (int i = 0; i < labels.size(); ++i)
                QCOMPARE(shown[size_t(i)].text.endsWith(kEllipsis), labels[i] == kLongName);
        } else {
            QVERIFY(allShown);
            QCOMPARE(shown[1].text.endsWith(kEllipsis), true);
            QCOMPARE(shown[0].text, labels[0]);
            QCOMPARE(shown[2].text, labels[2]);
        }

        // The same data gives the same primitives.
        const ChartRun again = runChart(labels, ChartKind(kind), widthPx, heightPx);
        const std::vector<PrimText> second = labelsOf(again.report.pages.front());
        QCOMPARE(second.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            QCOMPARE(second[i].text, shown[i].text);
            QCOMPARE(second[i].rect, shown[i].rect);
            QCOMPARE(second[i].rotation, shown[i].rotation);
        }
    }

    // The values over the bars: the money format, whole, upright or turned, and apart from each other,
    // from the category labels and from the other bars; the tallest bar always keeps its value.
    void valueLabels_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kind");
        QTest::newRow("one day, bar") << 1 << int(ChartKind::Bar);
        QTest::newRow("one day, line") << 1 << int(ChartKind::Line);
        QTest::newRow("38 products") << 38 << int(ChartKind::Bar);
        QTest::newRow("38 days, line") << 38 << int(ChartKind::Line);
        QTest::newRow("200 products") << 200 << int(ChartKind::Bar);
    }
    void valueLabels()
    {
        QFETCH(int, count);
        QFETCH(int, kind);
        const QStringList names = productNames(count);
        const std::vector<double> amounts = bigAmounts(count);
        // The charts of the summaries: page-wide on A4 landscape.
        const ChartRun run = runChart(names, ChartKind(kind), 1047, 400, amounts);
        const PreparedPage &page = run.report.pages.front();
        const QString dir = qEnvironmentVariable("CHART_PNG_DIR"); // to look at, as above
        if (!dir.isEmpty()) {
            const QImage img = ReportPainter::renderPage(page, 150);
            const double s = 150 / 25.4;
            img.copy(QRectF(run.chartMm.topLeft() * s, run.chartMm.size() * s).toAlignedRect().adjusted(-4, -4, 4, 4))
                .save(dir + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
        }

        const bool asBars = ChartKind(kind) == ChartKind::Bar || count == 1; // one day shows as a bar
        std::vector<QRectF> bars, marks;
        std::vector<PrimText> values, others;
        for (const ReportPrimitive &i : page.items) {
            if (i.objectName != u"Chart")
                continue;
            if (const auto *r = std::get_if<PrimRect>(&i.data); r && r->fill.isValid())
                (asBars ? bars : marks).push_back(r->rect);
            if (const PrimText *t = i.text())
                (looksLikeAmount(t->text) ? values : others).push_back(*t);
        }
        // Each category shows: a bar, or a mark on its point.
        QCOMPARE(int(asBars ? bars.size() : marks.size()), count);
        const std::vector<QRectF> &anchors = asBars ? bars : marks;
        for (const QRectF &r : anchors)
            QVERIFY(r.width() > 0 && r.height() > 0);

        QVERIFY(!values.empty());
        bool tallestShown = false;
        const int tallest = int(std::max_element(amounts.begin(), amounts.end()) - amounts.begin());
        for (const PrimText &t : values) {
            // Its category: the bar or point under it.
            const double x = t.outline().boundingRect().center().x();
            size_t at = 0;
            for (size_t k = 1; k < anchors.size(); ++k)
                if (std::abs(anchors[k].center().x() - x) < std::abs(anchors[at].center().x() - x))
                    at = k;
            QCOMPARE(t.text, money(amounts[at]));
            tallestShown = tallestShown || int(at) == tallest;
            QVERIFY2(t.rotation == 0 || t.rotation == 90, qPrintable(t.text));
            for (size_t k = 0; k < bars.size(); ++k)
                if (k != at)
                    QVERIFY2(!t.outline().boundingRect().intersects(bars[k]), qPrintable(t.text));
        }
        QVERIFY(tallestShown);
        if (count == 1)
            QCOMPARE(values.size(), size_t(1));
        // No text printed as a bare number with more decimals, or cut.
        for (const PrimText &t : others)
            QVERIFY2(!t.text.contains(QRegularExpression(QStringLiteral("[0-9]\\.[0-9]{3}"))), qPrintable(t.text));

        QImage device(1, 1, QImage::Format_ARGB32); // 96 dpi, as layouts are measured
        device.setDotsPerMeterX(qRound(96 / 0.0254));
        device.setDotsPerMeterY(qRound(96 / 0.0254));
        const QFontMetricsF fm(QFont(kDefaultReportFont, 9), &device);
        std::vector<PrimText> all = values;
        all.insert(all.end(), others.begin(), others.end());
        for (size_t a = 0; a < all.size(); ++a) {
            const QRectF bounds = all[a].outline().boundingRect();
            QVERIFY2(run.chartMm.adjusted(-0.01, -0.01, 0.01, 0.01).contains(bounds), qPrintable(all[a].text));
            if (looksLikeAmount(all[a].text)) // whole in its box
                QVERIFY2(pxToMm(fm.horizontalAdvance(all[a].text)) <= all[a].rect.width() - 0.8 + 0.05,
                         qPrintable(all[a].text));
            for (size_t b = a + 1; b < all.size(); ++b) {
                QPainterPath pa, pb;
                pa.addPolygon(all[a].outline());
                pb.addPolygon(all[b].outline());
                const QRectF common = pa.intersected(pb).boundingRect();
                QVERIFY2(common.width() * common.height() < 0.01,
                         qPrintable(all[a].text + QStringLiteral(" / ") + all[b].text));
            }
        }
    }

    // A pie's legend gives each name with its amount whole; a long name gives way to the amount.
    void pieLegendKeepsAmounts()
    {
        const QStringList names = {QStringLiteral("冷轧不锈钢板"), kLongName, QStringLiteral("瓦楞纸箱")};
        const std::vector<double> amounts = {1223027214.18, 13236656.18, 150000.5};
        const ChartRun run = runChart(names, ChartKind::Pie, 800, 200, amounts);
        QImage device(1, 1, QImage::Format_ARGB32);
        device.setDotsPerMeterX(qRound(96 / 0.0254));
        device.setDotsPerMeterY(qRound(96 / 0.0254));
        const QFontMetricsF fm(QFont(kDefaultReportFont, 9), &device);
        QStringList legend;
        for (const ReportPrimitive &i : run.report.pages.front().items)
            if (const PrimText *t = i.text(); t && i.objectName == u"Chart") {
                legend << t->text;
                QVERIFY2(pxToMm(fm.horizontalAdvance(t->text)) <= t->rect.width() - 0.8 + 0.05, qPrintable(t->text));
            }
        QCOMPARE(legend.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(legend[i].endsWith(QStringLiteral(" ") + money(amounts[size_t(i)])), qPrintable(legend[i]));
        QCOMPARE(legend[0], names[0] + QStringLiteral(" ") + money(amounts[0]));
        QVERIFY2(legend[1].startsWith(kLongName.left(3)) && legend[1].contains(kEllipsis), qPrintable(legend[1]));
    }

    // Turned texts keep their turn through our own file of a prepared report.
    void turnSurvivesSaving()
    {
        const ChartRun run = runChart(days(31), ChartKind::Bar, 700, 320);
        PreparedReport back;
        QString error;
        QVERIFY2(PreparedReport::load(run.report.save(), &back, &error), qPrintable(error));
        const std::vector<PrimText> before = labelsOf(run.report.pages.front()), after = labelsOf(back.pages.front());
        QCOMPARE(after.size(), before.size());
        bool anyTurned = false;
        for (size_t i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].rotation, before[i].rotation);
            anyTurned = anyTurned || before[i].rotation != 0;
        }
        QVERIFY(anyTurned);
    }
};

QTEST_MAIN(TestReportChart)
#include "tst_reportchart.moc"
