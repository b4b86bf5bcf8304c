// Painting prepared reports to files: PDF (checked with pdftotext), CSV, xlsx, HTML, pictures, and our own
// file of a prepared report.
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "tests/common/ZipEntry.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/stat.h>

namespace {

PrimText text(QRectF r, const QString &s, ReportHAlign h = ReportHAlign::Left)
{
    PrimText t;
    t.rect = r;
    t.text = s;
    t.hAlign = h;
    t.font.pointSize = 12;
    return t;
}

// Two pages: a small table with a frame, a line and a bar code.
PreparedReport sample()
{
    PreparedReport r;
    r.name = "送货单";
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        page.widthMm = 241;
        page.heightMm = 93;
        page.items.push_back({"Title", text({10, 5, 120, 8}, QStringLiteral("翎澈商贸送货单 第%1页").arg(p + 1))});
        PrimRect frame;
        frame.rect = QRectF(10, 20, 40, 6);
        frame.sides = ReportFrame::All;
        page.items.push_back({"Name", frame});
        page.items.push_back({"Name", text({10, 20, 40, 6}, QStringLiteral("螺丝;M6"))});
        page.items.push_back({"Qty", text({60, 20, 20, 6}, QStringLiteral("%1").arg(12 + p), ReportHAlign::Right)});
        page.items.push_back({"Note", text({90, 20, 40, 6}, QStringLiteral("说\"明\""))});
        page.items.push_back({"Line", PrimLine{QPointF(10, 30), QPointF(200, 30)}});
        PrimBarcode bc;
        bc.rect = QRectF(150, 40, 60, 15);
        bc.data = QStringLiteral("XS-0001");
        page.items.push_back({"BarCode", bc});
        r.pages.push_back(page);
    }
    return r;
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportOutput : public QObject
{
    Q_OBJECT
private slots:
    void pdfHoldsChineseTextAndPages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("报表.pdf");
        QString error;
        QVERIFY2(ReportExport::toPdf(sample(), path, &error), qPrintable(error));
        const QString t = pdfText(path);
        QVERIFY2(t.contains("翎澈商贸送货单 第1页") && t.contains("翎澈商贸送货单 第2页"), qPrintable(t));
        QVERIFY(t.contains("螺丝;M6"));
        QProcess info;
        info.start("pdfinfo", {path});
        QVERIFY(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY(out.contains(QRegularExpression("Pages:\\s+2")));
        // 241 x 93 mm = 683 x 264 pt, kept wide
        QVERIFY2(
            out.contains(QRegularExpression("Page size:\\s+683(\\.\\d+)? x 263|Page size:\\s+683(\\.\\d+)? x 264")),
            qPrintable(out));
    }

    // Each page keeps its own paper: runs of pages on one paper, then another, then the first again.
    void pdfPagesKeepTheirPaper()
    {
        const QSizeF papers[] = {{241, 93}, {241, 93}, {210, 297}, {241, 140}, {241, 140}, {241, 93}};
        // in points, rounded as pdfinfo prints them (241 x 140 mm is kept wide)
        const QStringList sizes = {"683 x 264", "683 x 264", "595 x 842", "683 x 397", "683 x 397", "683 x 264"};
        PreparedReport report = sample();
        report.pages.resize(std::size(papers), report.pages.front());
        for (size_t i = 0; i < report.pages.size(); ++i) {
            report.pages[i].widthMm = papers[i].width();
            report.pages[i].heightMm = papers[i].height();
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("papers.pdf");
        QString error;
        QVERIFY2(ReportExport::toPdf(report, path, &error), qPrintable(error));
        QProcess info;
        info.start("pdfinfo", {"-f", "1", "-l", QString::number(sizes.size()), path});
        QVERIFY(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        for (int i = 0; i < sizes.size(); ++i) {
            const QRegularExpression size(QStringLiteral("Page +%1 size: +(\\d+)(\\.\\d+)? x (\\d+)").arg(i + 1));
            const QRegularExpressionMatch m = size.match(out);
            QVERIFY2(m.hasMatch(), qPrintable(out));
            QCOMPARE(m.captured(1) + " x " + m.captured(3), sizes[i]);
        }
    }

    void unwritablePathFailsWithMessage()
    {
        QString error;
        QVERIFY(!ReportExport::toPdf(sample(), "/nonexistent-dir/x.pdf", &error));
        QVERIFY(error.contains("无法写入"));
        QVERIFY(!ReportExport::toCsv(sample(), "/nonexistent-dir/x.csv", u';', &error));
        QVERIFY(!ReportExport::toXlsx(sample(), "/nonexistent-dir/x.xlsx", &error));
        QVERIFY(!ReportExport::toPdf(PreparedReport(), "/tmp/x.pdf", &error));
    }

    // Every export holds the firm's figures: a new file is its owner's alone whatever the umask, as a
    // backup is; a file that was there keeps its permissions; a failed export leaves no new file behind.
    void newFilesAreTheOwnersAlone()
    {
        const mode_t oldMask = ::umask(0);
        auto restore = qScopeGuard([oldMask] { ::umask(oldMask); });
        QTemporaryDir dir;
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QStringList files;
        QVERIFY(ReportExport::toPdf(sample(), dir.filePath("送货单.pdf")));
        QVERIFY(ReportExport::toCsv(sample(), dir.filePath("送货单.csv")));
        QVERIFY(ReportExport::toXlsx(sample(), dir.filePath("送货单.xlsx")));
        QVERIFY(ReportExport::toImages(sample(), dir.filePath("送货单.png"), "PNG", 96, nullptr, &files));
        QVERIFY(ReportExport::toHtml(sample(), dir.filePath("送货单.html"), nullptr, &files));
        files << dir.filePath("送货单.pdf") << dir.filePath("送货单.csv") << dir.filePath("送货单.xlsx")
              << dir.filePath("送货单.jpg") << dir.filePath("送货单_2.jpg");
        QCOMPARE(files.size(), 9);
        for (const QString &f : files) {
            QVERIFY2(QFileInfo(f).size() > 0, qPrintable(f));
            QVERIFY2((QFileInfo(f).permissions() & others) == QFile::Permissions(), qPrintable(f));
        }

        const QString shared = dir.filePath("共享.csv");
        {
            QFile f(shared);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        QVERIFY(ReportExport::toCsv(sample(), shared));
        QCOMPARE(QFileInfo(shared).permissions() & others, QFile::ReadGroup | QFile::ReadOther);

        QString error;
        QVERIFY(!ReportExport::toImages(sample(), dir.filePath("坏.xyz"), "NO-SUCH-FORMAT", 96, &error));
        QVERIFY(!QFileInfo::exists(dir.filePath("坏.xyz")));
        QVERIFY(!QFileInfo::exists(dir.filePath("坏_1.xyz")));
    }

    void csvRowsWithSemicolons()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.csv");
        QVERIFY(ReportExport::toCsv(sample(), path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        QVERIFY(all.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(all.mid(3)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{"翎澈商贸送货单 第1页", "\"螺丝;M6\";12;\"说\"\"明\"\"\"", "翎澈商贸送货单 第2页",
                                     "\"螺丝;M6\";13;\"说\"\"明\"\"\""}));
    }

    void xlsxOneSheetPerPage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.xlsx");
        QString error;
        QVERIFY2(ReportExport::toXlsx(sample(), path, &error), qPrintable(error));
        QVERIFY(!QFile::exists(path + ".part"));
        const QString book = QString::fromUtf8(zipEntry(path, "xl/workbook.xml"));
        QVERIFY(book.contains("name=\"第1页\""));
        QVERIFY(book.contains("name=\"第2页\""));
        const QString strings = QString::fromUtf8(zipEntry(path, "xl/sharedStrings.xml"));
        QVERIFY(strings.contains("翎澈商贸送货单 第2页"));
        QVERIFY(strings.contains("螺丝;M6"));
        const QString sheet1 = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
        QVERIFY2(sheet1.contains("<v>12</v>"), qPrintable(sheet1)); // numbers stay numbers
        QVERIFY(!zipEntry(path, "xl/media/image1.png").isEmpty());  // the bar code as a picture
    }

    void numberCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::newRow("grouped amount") << "1,234.50" << true << 1234.5 << "#,##0.00";
        QTest::newRow("currency negative") << "-￥1,234.50" << true << -1234.5 << "￥#,##0.00";
        QTest::newRow("currency sign first") << "￥-3.00" << true << -3.0 << "￥0.00";
        QTest::newRow("two decimals kept") << "12.50" << true << 12.5 << "0.00";
        QTest::newRow("plain integer") << "42" << true << 42.0 << "";
        QTest::newRow("zero point five") << "0.5" << true << 0.5 << "0.0";
        QTest::newRow("percent") << "5%" << true << 0.05 << "0%";
        QTest::newRow("leading zeros stay text") << "007" << false << 0.0 << "";
        QTest::newRow("zero-led decimal stays text") << "00.5" << false << 0.0 << "";
        QTest::newRow("too many digits stay text") << "123456789012345678" << false << 0.0 << "";
        QTest::newRow("bad grouping stays text") << "1,23.5" << false << 0.0 << "";
        QTest::newRow("text around digits") << "编号0012" << false << 0.0 << "";
        QTest::newRow("phone number") << "020-12345678" << false << 0.0 << "";
        QTest::newRow("two signs") << "-￥-1" << false << 0.0 << "";
    }
    void numberCells()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        QFETCH(QString, format);
        double v = 0;
        QString f;
        QCOMPARE(ReportExport::numberCell(text, &v, &f), number);
        if (number) {
            QCOMPARE(v, value);
            QCOMPARE(f, format);
        }
    }

    // The cells as a spreadsheet reads them: numbers with their format, codes as text.
    void xlsxCellsReadBack()
    {
        const QStringList texts = {"007", "1,234.50", "-￥1,234.50", "12.50", "5%", "编号0012", "42"};
        PreparedReport r;
        PreparedPage page;
        page.widthMm = 241;
        page.heightMm = 93;
        for (int i = 0; i < texts.size(); ++i)
            page.items.push_back({QStringLiteral("C%1").arg(i), text({10.0 + i * 30, 10, 28, 6}, texts[i])});
        r.pages.push_back(page);
        QTemporaryDir dir;
        const QString path = dir.filePath("cells.xlsx");
        QString error;
        QVERIFY2(ReportExport::toXlsx(r, path, &error), qPrintable(error));

        QStringList shared; // shared strings in order
        QXmlStreamReader ss(zipEntry(path, "xl/sharedStrings.xml"));
        while (ss.readNextStartElement() || !ss.atEnd())
            if (ss.isStartElement() && ss.name() == u"t")
                shared << ss.readElementText();
        // id -> code: the workbook's own formats, and the built-in ones a writer may refer to by number
        QMap<int, QString> numFmts{{1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"}};
        QList<int> xfFormats; // style index -> number format id
        QXmlStreamReader st(zipEntry(path, "xl/styles.xml"));
        bool inXfs = false;
        while (!st.atEnd()) {
            st.readNext();
            if (st.isStartElement() && st.name() == u"numFmt")
                numFmts[st.attributes().value("numFmtId").toInt()] = st.attributes().value("formatCode").toString();
            if (st.name() == u"cellXfs")
                inXfs = st.isStartElement();
            if (inXfs && st.isStartElement() && st.name() == u"xf")
                xfFormats << st.attributes().value("numFmtId").toInt();
        }
        struct Cell
        {
            bool isText;
            QString value;
            QString format;
        };
        QList<Cell> cells;
        QXmlStreamReader sh(zipEntry(path, "xl/worksheets/sheet1.xml"));
        while (!sh.atEnd()) {
            sh.readNext();
            if (!sh.isStartElement() || sh.name() != u"c")
                continue;
            const bool isText = sh.attributes().value("t") == u"s";
            const int style = sh.attributes().value("s").toInt();
            QString v;
            while (sh.readNextStartElement())
                if (sh.name() == u"v")
                    v = sh.readElementText();
                else
                    sh.skipCurrentElement();
            const int fmt = style < xfFormats.size() ? xfFormats[style] : 0;
            cells.push_back({isText, isText ? shared.value(v.toInt()) : v, numFmts.value(fmt)});
        }
        QCOMPARE(cells.size(), texts.size());
        QVERIFY(cells[0].isText);
        QCOMPARE(cells[0].value, QString("007"));
        QVERIFY(!cells[1].isText);
        QCOMPARE(cells[1].value.toDouble(), 1234.5);
        QCOMPARE(cells[1].format, QString("#,##0.00"));
        QVERIFY(!cells[2].isText);
        QCOMPARE(cells[2].value.toDouble(), -1234.5);
        QCOMPARE(cells[2].format, QString("￥#,##0.00"));
        QCOMPARE(cells[3].value.toDouble(), 12.5);
        QCOMPARE(cells[3].format, QString("0.00"));
        QCOMPARE(cells[4].value.toDouble(), 0.05);
        QVERIFY(cells[5].isText);
        QCOMPARE(cells[5].value, QStringLiteral("编号0012"));
        QVERIFY(!cells[6].isText);
        QCOMPARE(cells[6].value, QString("42"));
    }

    void tableOfGroupsRowsAndColumns()
    {
        const ReportExport::PageTable t = ReportExport::tableOf(sample().pages[0]);
        QCOMPARE(t.rows.size(), 2);
        QCOMPARE(t.rows[1].size(), 3);
        QCOMPARE(t.rows[1][1].text, QString("12"));
        QCOMPARE(t.rows[1][1].column, 1);
    }

    void htmlPagesLinkEachOther()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.html");
        QStringList written;
        QVERIFY(ReportExport::toHtml(sample(), path, nullptr, &written));
        QCOMPARE(written, (QStringList{path, dir.filePath("r_2.html")}));
        QVERIFY(QFile::exists(dir.filePath("r.jpg")) && QFile::exists(dir.filePath("r_2.jpg")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains("<a href=\"r_2.html\">下一页</a>"));
        QVERIFY(html.contains("<a href=\"r_2.html\">最后一页</a>"));
        QVERIFY(html.contains("<span>第一页</span>"));
        QVERIFY(html.contains("<span>上一页</span>"));
        QVERIFY(html.contains("说&quot;明&quot;"));
        QFile f2(dir.filePath("r_2.html"));
        QVERIFY(f2.open(QIODevice::ReadOnly));
        const QString html2 = QString::fromUtf8(f2.readAll());
        QVERIFY(html2.contains("<a href=\"r.html\">第一页</a>"));
        QVERIFY(html2.contains("<a href=\"r.html\">上一页</a>"));
    }

    void picturesPerPage_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << QByteArray("PNG") << "png";
        QTest::newRow("jpeg") << QByteArray("JPG") << "jpg";
        QTest::newRow("bmp") << QByteArray("BMP") << "bmp";
        QTest::newRow("tiff") << QByteArray("TIFF") << "tif";
    }
    void picturesPerPage()
    {
        QFETCH(QByteArray, format);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        QStringList written;
        QString error;
        QVERIFY2(ReportExport::toImages(sample(), dir.filePath("p." + suffix), format, 96, &error, &written),
                 qPrintable(error));
        QCOMPARE(written.size(), 2);
        QImageReader reader(written[1]);
        const QSize size = reader.size();
        QVERIFY(qAbs(size.width() - qRound(241 / 25.4 * 96)) <= 1);
        QVERIFY(qAbs(size.height() - qRound(93 / 25.4 * 96)) <= 1);
    }

    void renderedPageShowsBarsAndText()
    {
        const QImage img = ReportPainter::renderPage(sample().pages[0], 150);
        // bar code area holds black bars; an empty corner stays white
        const double s = 150 / 25.4;
        int dark = 0;
        for (int x = int(150 * s); x < int(210 * s); ++x)
            if (qGray(img.pixel(x, int(45 * s))) < 64)
                ++dark;
        QVERIFY(dark > 50);
        QCOMPARE(img.pixel(int(230 * s), int(85 * s)), qRgb(255, 255, 255));
        // the title's glyphs darken its box
        int ink = 0;
        for (int x = int(10 * s); x < int(60 * s); ++x)
            for (int y = int(5 * s); y < int(13 * s); ++y)
                if (qGray(img.pixel(x, y)) < 128)
                    ++ink;
        QVERIFY(ink > 100);
    }

    // Where the ink of a one-line title falls in its 100 mm box: left, middle or spread edge to edge.
    void alignmentPlacesOneLineText_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("leftInk");
        QTest::addColumn<bool>("middleInk");
        QTest::addColumn<bool>("rightInk");
        QTest::newRow("left") << int(ReportHAlign::Left) << true << false << false;
        QTest::newRow("centred") << int(ReportHAlign::Center) << false << true << false;
        QTest::newRow("right") << int(ReportHAlign::Right) << false << false << true;
        QTest::newRow("justified fills the width") << int(ReportHAlign::Justify) << true << true << true;
    }
    void alignmentPlacesOneLineText()
    {
        QFETCH(int, align);
        QFETCH(bool, leftInk);
        QFETCH(bool, middleInk);
        QFETCH(bool, rightInk);
        PreparedPage page;
        page.widthMm = 120;
        page.heightMm = 30;
        page.items.push_back({"Overlay", text({10, 10, 100, 8}, QStringLiteral("送货单"), ReportHAlign(align))});
        const QImage img = ReportPainter::renderPage(page, 150);
        const double s = 150 / 25.4;
        auto inkIn = [&](double fromMm, double toMm) {
            int ink = 0;
            for (int x = int(fromMm * s); x < int(toMm * s); ++x)
                for (int y = int(10 * s); y < int(18 * s); ++y)
                    if (qGray(img.pixel(x, y)) < 128)
                        ++ink;
            return ink > 10;
        };
        QCOMPARE(inkIn(10, 25), leftInk);
        QCOMPARE(inkIn(55, 65), middleInk);
        QCOMPARE(inkIn(95, 110), rightInk);
    }

    // Every rule of a grid prints alike: a side two cells share, a side beside a filled cell and a side
    // a line repeats carry as much ink as an outer side drawn once.
    void gridRulesPrintAlike()
    {
        PreparedPage page;
        page.widthMm = 100;
        page.heightMm = 30;
        // between pixels, so that a rule stroked twice darkens its anti-aliased edges
        const double xs[] = {10.04, 30.04, 50.04, 70.04};
        for (int i = 0; i < 3; ++i) {
            PrimRect cell;
            cell.rect = QRectF(xs[i], 10, 20, 8);
            cell.sides = ReportFrame::All;
            if (i == 1)
                cell.fill = QColor(0xee, 0xee, 0xee);
            page.items.push_back({QStringLiteral("Cell%1").arg(i), cell});
        }
        page.items.push_back(
            {"Rule", PrimLine{QPointF(xs[3], 10), QPointF(xs[3], 18), 0.26, Qt::black, Qt::SolidLine}});
        const QImage img = ReportPainter::renderPage(page, 300);
        const double s = 300 / 25.4;
        // The darkness of the rule at x (mm), across a band of pixels about it, halfway down the row.
        auto ink = [&](double xMm) {
            double sum = 0;
            const int y = int(14 * s);
            for (int x = int((xMm - 1) * s); x <= int((xMm + 1) * s); ++x)
                sum += 255 - qGray(img.pixel(x, y));
            return sum;
        };
        // the band left of the filled cell's side: only the rule, no fill
        const double outer = ink(xs[0]);
        QVERIFY(outer > 100);
        for (int i = 1; i < 4; ++i) {
            const double x = xs[i];
            // beside the filled cell the band also holds its fill: count the rule alone
            const double fillInk = i < 3 ? (255 - 0xee) * (int((x + 1) * s) - int(x * s)) : 0;
            QVERIFY2(qAbs(ink(x) - fillInk - outer) < outer * 0.05,
                     qPrintable(QStringLiteral("x %1: %2 against %3").arg(x).arg(ink(x) - fillInk).arg(outer)));
        }
    }

    void preparedReportFileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("r.rpf");
        const PreparedReport r = sample();
        QString error;
        QVERIFY(r.saveFile(path, &error));
        PreparedReport back;
        QVERIFY2(PreparedReport::loadFile(path, &back, &error), qPrintable(error));
        QCOMPARE(back.name, r.name);
        QCOMPARE(back.pageCount(), 2);
        QCOMPARE(back.pages[1].texts(), r.pages[1].texts());
        QCOMPARE(back.save(), r.save());

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        for (const QByteArray &bad : {QByteArray("junk"), bytes.left(bytes.size() - 20), bytes.left(30)}) {
            PreparedReport keep = r;
            QVERIFY(!PreparedReport::load(bad, &keep, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(keep.pageCount(), 2);
        }
    }
};

QTEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
