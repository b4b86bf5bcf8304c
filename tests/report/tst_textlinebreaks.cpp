// Where a printed text may go on to a new line: between words and Chinese characters, after the separators
// of a size or a code, never inside a figure; a piece too wide for its line is broken outside a figure
// where that fits, and the break is reported as not clean.
#include "platform/report/TextLineBreaks.h"

#include <QtTest>

namespace {

// Every character one unit wide: a line of `width` holds `width` characters.
double units(qsizetype from, qsizetype to) { return double(to - from); }

QStringList linesOf(const QString &text, double width, bool *clean)
{
    QStringList out;
    for (const TextLineBreaks::Line &l : TextLineBreaks::wrap(text, width, units, clean))
        out << text.mid(l.start, l.length).trimmed();
    return out;
}

// The figures of `text`: runs of digits with the points and commas between them.
QStringList figures(const QString &text)
{
    QStringList out;
    static const QRegularExpression figure(QStringLiteral("\\d+(?:[.,]\\d+)*"));
    for (auto it = figure.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    return out;
}

} // namespace

class TestTextLineBreaks : public QObject
{
    Q_OBJECT
private slots:
    void insideNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<bool>("inside");
        QTest::newRow("between digits") << "DN125×6.1×5800" << 12 << true;
        QTest::newRow("before a decimal point") << "DN125×6.1×5800" << 7 << true;
        QTest::newRow("after a decimal point") << "DN125×6.1×5800" << 8 << true;
        QTest::newRow("after a separator") << "DN125×6.1×5800" << 10 << false;
        QTest::newRow("between letters and digits") << "DN125×6.1×5800" << 2 << false;
        QTest::newRow("thousands comma") << "12,345,678.9050" << 3 << true;
        QTest::newRow("comma between numbers") << "13912345678,13787654321" << 12 << false;
        QTest::newRow("a sign that stands alone") << "找零 -0.0375" << 4 << true;
        QTest::newRow("a joining hyphen") << "PPR-32mm" << 4 << false;
        QTest::newRow("full stop after a figure") << "共12. 件" << 4 << false;
    }
    void insideNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QFETCH(bool, inside);
        QCOMPARE(TextLineBreaks::insideNumber(text, pos), inside);
    }

    // Every break position of a trader's texts lies outside a figure, and the separators offer one.
    void breaksNeverInsideAFigure_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("breaksAfter"); // a piece a line may end with
        QTest::newRow("pipe size") << "DN125×6.1×5800"
                                   << "DN125×6.1×";
        QTest::newRow("plate size") << "1500×3000×12.5"
                                    << "1500×";
        QTest::newRow("star separator") << "2440*1220*18mm"
                                        << "2440*1220*";
        QTest::newRow("slash") << "HRB400/Φ25/12000"
                               << "HRB400/";
        QTest::newRow("code and a size") << "衬板UHMWPE-25mm厚"
                                         << "衬板UHMWPE-";
        QTest::newRow("words") << "Q345B hot rolled 8.75 mm"
                               << "Q345B ";
        QTest::newRow("Chinese and figures") << "镀锌钢管4分壁厚2.75毫米"
                                             << "镀锌钢管";
        QTest::newRow("list of numbers") << "13912345678,13787654321,15011112222"
                                         << "13912345678,";
    }
    void breaksNeverInsideAFigure()
    {
        QFETCH(QString, text);
        QFETCH(QString, breaksAfter);
        const std::vector<qsizetype> all = TextLineBreaks::breaks(text);
        for (qsizetype p : all)
            QVERIFY2(!TextLineBreaks::insideNumber(text, p), qPrintable(text.left(p) + u'|' + text.mid(p)));
        QVERIFY2(TextLineBreaks::mayBreakBefore(text, breaksAfter.size()), qPrintable(breaksAfter));
    }

    // Lines of a given width: each figure stays whole on one line, nothing is lost, and a clean break is
    // reported as such.
    void wrapKeepsFiguresWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("clean");
        QTest::newRow("pipe size at the separator")
            << "DN125×6.1×5800" << 12.0 << QStringList{"DN125×6.1×", "5800"} << true;
        QTest::newRow("plate size, three lines")
            << "1500×3000×12.5" << 6.0 << QStringList{"1500×", "3000×", "12.5"} << true;
        QTest::newRow("name and size") << "衬板UHMWPE-25mm厚" << 12.0 << QStringList{"衬板UHMWPE-", "25mm厚"} << true;
        QTest::newRow("words") << "Q345B hot rolled 8.75 mm" << 11.0 << QStringList{"Q345B hot", "rolled 8.75", "mm"}
                               << true;
        // "AB12345678.0375" is wider than 9: broken outside the figure first, inside it only where it must
        QTest::newRow("too wide a piece")
            << "料号AB12345678.0375" << 9.0 << QStringList{"料号", "AB", "12345678.", "0375"} << false;
        QTest::newRow("fits whole") << "DN40×3.5" << 20.0 << QStringList{"DN40×3.5"} << true;
    }
    void wrapKeepsFiguresWhole()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        QFETCH(bool, clean);
        bool wasClean = !clean;
        const QStringList got = linesOf(text, width, &wasClean);
        QCOMPARE(got, lines);
        QCOMPARE(wasClean, clean);
        QCOMPARE(got.join(QString()).remove(u' '), QString(text).remove(u' '));
        if (clean) {
            QStringList printed;
            for (const QString &l : got)
                printed << figures(l);
            QCOMPARE(printed, figures(text));
        }
    }

    // A line too narrow for one character still moves on a character at a time.
    void narrowLineMovesOn()
    {
        bool clean = true;
        const QStringList got = linesOf(QStringLiteral("管件"), 0.5, &clean);
        QCOMPARE(got, (QStringList{"管", "件"}));
        QVERIFY(!clean);
    }
};

QTEST_GUILESS_MAIN(TestTextLineBreaks)
#include "tst_textlinebreaks.moc"
