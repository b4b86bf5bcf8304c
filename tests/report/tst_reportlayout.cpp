// The stored layout format: lossless round trip, refusal of foreign and damaged bytes, model editing.
#include "platform/report/ReportLayoutIO.h"
#include "platform/report/ReportModel.h"
#include "tests/common/HostileLayoutFiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray pngBytes()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Every object type with properties away from their defaults.
ReportLayout richLayout()
{
    ReportLayout l;
    l.title = "送货单 A";
    ReportPage *p = l.addPage();
    p->paper = PaperSize{"241x93", 241, 93};
    p->landscape = true;
    p->marginLeft = 5.5;
    p->marginTop = 3;
    p->marginRight = 0;
    p->marginBottom = 1.25;
    ReportBand *title = p->addBand(BandType::ReportTitle, "Title", 60.5);
    ReportBand *md = p->addBand(BandType::MasterData, "MasterData1", 22);
    md->dataSet = "FSaleXSD.XSReport";
    md->newPageAfter = true;
    ReportBand *gh = p->addBand(BandType::GroupHeader, "GroupHeader1", 20);
    gh->groupCondition = "FSaleXSD.XSReport.\"code\"";
    gh->startNewPage = true;
    gh->resetPageNumbers = true;
    gh->resetLineNumbers = true;
    gh->repeatOnEveryPage = true;
    md->fillEmptyRows = true;
    p->printOffsetLeft = -1.5;
    p->printOffsetTop = 2.25;
    p->setBackground(pngBytes());
    ReportBand *dd = p->addBand(BandType::DetailData, "Detail", 20);
    dd->linkFields = "mainform=code";
    dd->visible = false;
    ReportBand *pf = p->addBand(BandType::PageFooter, "PageFooter1", 30);
    pf->printOnFirstPage = false;
    pf->printOnLastPage = false;
    ReportBand *gf = p->addBand(BandType::GroupFooter, "GroupFooter1", 30);
    gf->printAtBottom = true;

    auto m = std::make_unique<MemoObject>();
    m->name = "Memo1";
    m->setText("公司：[\"公司名称\"]\n第二行 <&> \"引号\"");
    m->geometry = QRectF(600, -3, 80.25, 20);
    m->font = ReportFont{"SimSun", 10.5, true, true, true, true, QColor(10, 20, 30)};
    m->hAlign = ReportHAlign::Justify;
    m->vAlign = ReportVAlign::Bottom;
    m->wordWrap = false;
    m->stretch = true;
    m->displayFormat = "￥,0.00;-￥,0.00";
    m->frame = ReportFrame{ReportFrame::Left | ReportFrame::Bottom, 2, QColor(1, 2, 3), Qt::DashLine};
    m->fillColor = QColor(200, 200, 100, 128);
    m->visible = false;
    l.addObject(title, std::move(m));
    auto lit = std::make_unique<MemoObject>();
    lit->name = "FBillNo";
    lit->setText("NO．[x]", true);
    l.addObject(md, std::move(lit));
    auto line = std::make_unique<LineObject>();
    line->name = "Line1";
    line->geometry = QRectF(0, 10, 300, 0);
    l.addObject(md, std::move(line));
    auto rect = std::make_unique<RectangleObject>();
    rect->name = "Box";
    l.addObject(md, std::move(rect));
    auto pic = std::make_unique<PictureObject>();
    pic->name = "Logo";
    pic->setImageData(pngBytes());
    pic->keepAspect = false;
    pic->stretch = false;
    l.addObject(title, std::move(pic));
    auto bc = std::make_unique<BarcodeObject>();
    bc->name = "BarCode";
    bc->symbology = BarcodeType::Code39;
    bc->dataField = "FSaleXSD.XSReport.\"code\"";
    bc->expression = "[x]";
    bc->showText = false;
    l.addObject(title, std::move(bc));
    auto cb = std::make_unique<CheckBoxObject>();
    cb->name = "Cash";
    cb->expression = "\"现金\"";
    cb->checked = true;
    l.addObject(gh, std::move(cb));
    auto money = std::make_unique<MoneyBoxObject>();
    money->name = "SumMoneyC";
    money->digits = 12;
    money->showCaptions = false;
    money->showCurrency = false;
    money->expression = "SUM(Money)";
    l.addObject(dd, std::move(money));
    auto chart = std::make_unique<ChartObject>();
    chart->name = "Chart1";
    chart->kind = ChartKind::Pie;
    chart->dataSet = "FSaleXSD_Report.fhrbb_kh";
    chart->categoryField = "clientname";
    chart->valueField = "zje";
    chart->title = "客户销售";
    l.addObject(pf, std::move(chart));
    l.addPage("Page2");
    return l;
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsEverything()
    {
        const ReportLayout l = richLayout();
        const QByteArray bytes = ReportLayoutIO::save(l);
        QVERIFY(bytes.startsWith(ReportLayoutIO::signature()));
        ReportLayout back;
        QString error;
        QVERIFY2(ReportLayoutIO::load(bytes, &back, &error), qPrintable(error));
        QCOMPARE(ReportLayoutIO::save(back), bytes); // nothing lost or changed

        QCOMPARE(back.pages().size(), size_t(2));
        QCOMPARE(back.pages()[1]->name, QString("Page2"));
        const ReportPage &p = *back.pages()[0];
        QCOMPARE(p.pageWidthMm(), 93.0);
        QCOMPARE(p.marginBottom, 1.25);
        auto *m = back.find<MemoObject>("memo1"); // names match without regard to case
        QVERIFY(m);
        QCOMPARE(m->text(), QString("公司：[\"公司名称\"]\n第二行 <&> \"引号\""));
        QCOMPARE(m->geometry, QRectF(600, -3, 80.25, 20));
        QCOMPARE(m->font.color, QColor(10, 20, 30));
        QCOMPARE(m->fillColor.alpha(), 128);
        QCOMPARE(m->hAlign, ReportHAlign::Justify);
        QVERIFY(!m->visible);
        QVERIFY(back.find<MemoObject>("FBillNo")->isLiteral());
        QCOMPARE(back.find<PictureObject>("Logo")->imageData(), pngBytes());
        QCOMPARE(back.find<PictureObject>("Logo")->image().size(), QSize(4, 3));
        QCOMPARE(back.find<BarcodeObject>("BarCode")->symbology, BarcodeType::Code39);
        QCOMPARE(back.find<ChartObject>("Chart1")->kind, ChartKind::Pie);
        QCOMPARE(back.findBand("GroupHeader1")->groupCondition, QString("FSaleXSD.XSReport.\"code\""));
        QCOMPARE(back.findObject("SumMoneyC")->band()->name, QString("Detail"));
        const ReportBand *gh = back.findBand("GroupHeader1");
        QVERIFY(gh->resetPageNumbers && gh->resetLineNumbers && gh->repeatOnEveryPage && !gh->printAtBottom);
        QVERIFY(back.findBand("GroupFooter1")->printAtBottom);
        QVERIFY(back.findBand("MasterData1")->fillEmptyRows);
        QCOMPARE(p.printOffsetLeft, -1.5);
        QCOMPARE(p.printOffsetTop, 2.25);
        QCOMPARE(p.backgroundData(), pngBytes());
        QCOMPARE(p.background().size(), QSize(4, 3));
    }

    // Layouts saved before the batch options and the print offset existed still load, with those off.
    void olderFormatLoads()
    {
        const QByteArray v1 =
            ReportLayoutIO::signature()
            + "<?xml version=\"1.0\"?><report version=\"1\" title=\"旧\"><page name=\"Page1\" paper=\"A4\""
              " width=\"210\" height=\"297\"><band type=\"GroupHeader\" name=\"G\" height=\"20\""
              " groupCondition=\"code\" startNewPage=\"1\"><object type=\"Memo\" name=\"Memo1\" x=\"2\" y=\"-3\""
              " width=\"100\" height=\"20\"><text>[\"公司名称\"]</text></object></band>"
              "<band type=\"MasterData\" name=\"M\" height=\"20\"/></page></report>";
        ReportLayout l;
        QString error;
        QVERIFY2(ReportLayoutIO::load(v1, &l, &error), qPrintable(error));
        const ReportBand *g = l.findBand("G");
        QVERIFY(g->startNewPage);
        QVERIFY(!g->resetPageNumbers && !g->resetLineNumbers && !g->repeatOnEveryPage && !g->printAtBottom);
        QCOMPARE(l.pages()[0]->printOffsetLeft, 0.0);
        QVERIFY(l.pages()[0]->backgroundData().isEmpty());
        QCOMPARE(l.findObject("Memo1")->geometry.top(), -3.0); // slightly off the band: the program moves it back
        QVERIFY(ReportLayoutIO::save(l).contains("version=\"2\""));
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("送货单.rmf");
        QString error;
        QVERIFY(ReportLayoutIO::saveFile(richLayout(), path, &error));
        ReportLayout back;
        QVERIFY2(ReportLayoutIO::loadFile(path, &back, &error), qPrintable(error));
        QCOMPARE(ReportLayoutIO::save(back), ReportLayoutIO::save(richLayout()));
        QVERIFY(!ReportLayoutIO::loadFile(dir.filePath("none.rmf"), &back, &error));
        QVERIFY(error.contains("none.rmf"));
    }

    void refusesForeignOrDamagedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("errorPart");
        const QByteArray good = ReportLayoutIO::save(richLayout());
        const QByteArray sig = ReportLayoutIO::signature();
        QTest::newRow("empty") << QByteArray() << "为空";
        QTest::newRow("old engine stream") << QByteArray("ReportMachine Report File 3.0\x1a\x01\x02", 33) << "旧版";
        QTest::newRow("random bytes") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << "不是本系统";
        QTest::newRow("truncated") << good.left(good.size() / 2) << "已损坏";
        QTest::newRow("wrong root") << sig + "<?xml version=\"1.0\"?><layout version=\"1\"/>"
                                    << "已损坏";
        QTest::newRow("no pages") << sig + "<report version=\"1\"/>"
                                  << "没有页面";
        QTest::newRow("newer version") << sig + "<report version=\"9\"><page name=\"Page1\"/></report>"
                                       << "更新版本";
        QTest::newRow("no version") << sig + "<report><page name=\"Page1\"/></report>"
                                    << "已损坏";
        QTest::newRow("unknown band")
            << sig + "<report version=\"1\"><page name=\"Page1\"><band type=\"Weird\"/></page></report>"
            << "区域类型";
        QTest::newRow("unknown object")
            << sig
                   + "<report version=\"1\"><page name=\"Page1\"><band type=\"MasterData\"><object type=\"Video\" "
                     "name=\"a\"/></band></page></report>"
            << "对象类型";
        QTest::newRow("paper too large") << sig + "<report version=\"1\"><page name=\"Page1\" width=\"1e9\"/></report>"
                                         << "纸张尺寸";
        QTest::newRow("bad number") << sig + "<report version=\"1\"><page name=\"Page1\" width=\"abc\"/></report>"
                                    << "不是数字";
        QTest::newRow("duplicate names")
            << sig
                   + "<report version=\"1\"><page name=\"Page1\"><band type=\"MasterData\">"
                     "<object type=\"Memo\" name=\"A\"/><object type=\"Line\" name=\"a\"/></band></page></report>"
            << "重复";
        // geometry that cannot print
        auto page = [&](const QByteArray &attrs, const QByteArray &inner = {}) {
            return sig + "<report version=\"2\"><page name=\"Page1\" width=\"210\" height=\"297\" " + attrs + ">"
                   + inner + "</page></report>";
        };
        auto object = [&](const QByteArray &attrs, const QByteArray &inner = {}) {
            return page({}, "<band type=\"MasterData\" name=\"B\" height=\"20\"><object type=\"Memo\" name=\"Memo1\" "
                                + attrs + ">" + inner + "</object></band>");
        };
        QTest::newRow("negative margin") << page("marginLeft=\"-5\"") << "页边距";
        QTest::newRow("margins wider than the paper") << page("marginLeft=\"150\" marginRight=\"60\"") << "页边距";
        QTest::newRow("margin not a number") << page("marginTop=\"nan\"") << "页边距";
        QTest::newRow("absurd print offset") << page("printOffsetLeft=\"100000\"") << "打印偏移";
        QTest::newRow("band taller than the page")
            << page({}, "<band type=\"MasterData\" name=\"B\" height=\"5000\"/>") << "高度";
        QTest::newRow("negative band height")
            << page({}, "<band type=\"MasterData\" name=\"B\" height=\"-1\"/>") << "高度";
        QTest::newRow("position not a number")
            << object("x=\"nan\" width=\"10\" height=\"10\"") << "Memo1 的位置或尺寸";
        QTest::newRow("infinite width") << object("width=\"inf\" height=\"10\"") << "Memo1 的位置或尺寸";
        QTest::newRow("far off the paper")
            << object("x=\"1000000\" width=\"10\" height=\"10\"") << "Memo1 的位置或尺寸";
        QTest::newRow("negative width") << object("width=\"-10\" height=\"10\"") << "Memo1 的位置或尺寸";
        QTest::newRow("huge size") << object("width=\"1e12\" height=\"10\"") << "Memo1 的位置或尺寸";
        QTest::newRow("absurd font size") << object("width=\"10\" height=\"10\"", "<font size=\"100000\"/>") << "字号";
        QTest::newRow("zero font size") << object("width=\"10\" height=\"10\"", "<font size=\"0\"/>") << "字号";
        QTest::newRow("absurd frame width")
            << object("width=\"10\" height=\"10\"", "<frame width=\"5000\"/>") << "边框宽度";
        QByteArray flipped = good;
        flipped[flipped.indexOf("<page")] = '{';
        QTest::newRow("corrupted tag") << flipped << "已损坏";
        QTest::newRow("paper below a millimetre")
            << sig
                   + "<report version=\"1\"><page name=\"Page1\" width=\"1e-300\" "
                     "marginLeft=\"0\" marginRight=\"0\"/></report>"
            << "纸张尺寸";
        QTest::newRow("paper not a number")
            << sig + "<report version=\"1\"><page name=\"Page1\" height=\"nan\"/></report>"
            << "纸张尺寸";
        // whole numbers that cannot be one (their conversion would be undefined)
        auto moneyBox = [&](const QByteArray &attrs, const QByteArray &inner = {}) {
            return page({}, "<band type=\"MasterData\" name=\"B\" height=\"20\"><object type=\"MoneyBox\" name=\"M1\" "
                            "width=\"100\" height=\"20\" "
                                + attrs + ">" + inner + "</object></band>");
        };
        QTest::newRow("digits not a number") << moneyBox("digits=\"nan\"") << "digits";
        QTest::newRow("digits beyond any integer") << moneyBox("digits=\"1e300\"") << "digits";
        QTest::newRow("frame sides beyond any integer") << moneyBox({}, "<frame sides=\"-1e300\"/>") << "sides";
        QTest::newRow("frame style infinite") << moneyBox({}, "<frame style=\"inf\"/>") << "style";
        // shapes no layout of ours has
        QByteArray deep = sig + "<report version=\"2\"><page name=\"Page1\">";
        for (int i = 0; i < ReportLayoutIO::kMaxDepth; ++i)
            deep += "<x>";
        QTest::newRow("nested too deep, never closed") << deep << "嵌套";
        QByteArray many = sig + "<report version=\"2\"><page name=\"Page1\">";
        for (int i = 0; i < ReportLayoutIO::kMaxElements; ++i)
            many += "<x/>";
        QTest::newRow("too many elements") << many + "</page></report>"
                                           << "元素超过";
        QTest::newRow("cut at the end") << good.left(good.size() - 3) << "文件不完整";
    }
    void refusesForeignOrDamagedBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, errorPart);
        ReportLayout target = richLayout();
        const QByteArray before = ReportLayoutIO::save(target);
        QString error;
        QVERIFY(!ReportLayoutIO::load(bytes, &target, &error));
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        QCOMPARE(ReportLayoutIO::save(target), before); // the layout in hand is kept
    }

    // Files from outside: refused with the reason, the layout in hand and the bytes kept, and the 200 MB
    // file judged by its size without being read.
    void hostileFilesAreRefused()
    {
        QTemporaryDir dir;
        const QList<HostileLayoutFiles::File> files = HostileLayoutFiles::write(dir.path());
        QVERIFY(!files.isEmpty());
        for (const HostileLayoutFiles::File &file : files) {
            ReportLayout target = richLayout();
            const QByteArray before = ReportLayoutIO::save(target);
            QByteArray bytes("kept");
            QString error;
            const qint64 peak = HostileLayoutFiles::peakMemory();
            QVERIFY2(!ReportLayoutIO::readFile(file.path, &bytes, &target, &error), qPrintable(file.name));
            QVERIFY2(HostileLayoutFiles::peakMemory() - peak < 64LL * 1024 * 1024, qPrintable(file.name));
            QVERIFY2(error.contains(file.reason), qPrintable(file.name + QStringLiteral(": ") + error));
            QCOMPARE(bytes, QByteArray("kept"));
            QCOMPARE(ReportLayoutIO::save(target), before);
            // The designer and the printing services read files through the same door.
            QVERIFY(!ReportLayoutIO::loadFile(file.path, &target, &error));
        }
        // What is not a regular file is not opened at all (a pipe would block).
        QString error;
        ReportLayout target;
        QVERIFY(!ReportLayoutIO::readFile(dir.path(), nullptr, &target, &error));
        QVERIFY2(error.contains(QStringLiteral("不是普通文件")), qPrintable(error));
        // A layout of ours right at home still reads, and its bytes come back as they are.
        const QByteArray good = ReportLayoutIO::save(richLayout());
        QFile f(dir.filePath(QStringLiteral("good.rmf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(good);
        f.close();
        QByteArray bytes;
        QVERIFY2(ReportLayoutIO::readFile(f.fileName(), &bytes, &target, &error), qPrintable(error));
        QCOMPARE(bytes, good);
    }

    void editingKeepsNamesUnique()
    {
        ReportLayout l = richLayout();
        ReportBand *b = l.findBand("MasterData1");
        auto m = std::make_unique<MemoObject>();
        m->name = "Memo1"; // taken
        ReportObject *added = l.addObject(b, std::move(m));
        QCOMPARE(added->name, QString("Memo11"));
        ReportObject *unnamed = l.addObject(b, std::make_unique<LineObject>());
        QCOMPARE(unnamed->name, QString("Line2"));
        QVERIFY(!l.renameObject("Line2", "box")); // taken by "Box"
        QVERIFY(!l.renameObject("Line2", " "));
        QVERIFY(l.renameObject("Line2", "Rule"));
        QCOMPARE(l.findObject("Rule"), unnamed);
        QVERIFY(l.removeObject("Rule"));
        QVERIFY(!l.findObject("Rule"));
        QVERIFY(!l.removeObject("Rule"));
        QCOMPARE(l.findObject("Page1", "Memo1")->name, QString("Memo1"));
        QVERIFY(!l.findObject("Page2", "Memo1"));

        // a copy is deep: editing it leaves the original alone
        ReportLayout copy = l;
        copy.find<MemoObject>("Memo1")->setText("改");
        QVERIFY(l.find<MemoObject>("Memo1")->text() != "改");
        QCOMPARE(copy.findObject("Memo1")->band()->page()->name, QString("Page1"));
    }
};

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
