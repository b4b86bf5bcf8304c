/*
 * Tests the water-ripple effect behind the about box, and the box itself. Each TWaterEffect case
 * resizes a surface, places drops with AddDrop and advances it with Step. It then compares cell
 * heights or painted pixels with values worked out by hand, and a flat surface must reproduce its
 * source picture exactly. The TFrmAbout cases check its labels, timer, picture size and mouse
 * handling, and that a click on the picture closes it only when the injected main-window check
 * answers true. The last case opens the box through the main window's about action, with a
 * scripted MessageService installed first and removed at the end.
 */
#include "platform/widgets/MessageService.h"
#include "shell/AboutBox.h"
#include "shell/MainWindow.h"
#include "shell/WaterEffect.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void flatSurfaceCopiesPicture();
    void dropAtCorner();
    void dropIsCutAtBorders_data();
    void dropIsCutAtBorders();
    void randomCentreStaysInside_data();
    void randomCentreStaysInside();
    void surfaceSettles();
    void stepRule();
    void paintShadesAndClamps();
    void emptySurface_data();
    void emptySurface();
    void clickClosesOnlyWithMainWindow_data();
    void clickClosesOnlyWithMainWindow();
    void labels();
    void aboutActionOpensModalBox();

private:
    static QImage noise(int w, int h);
};

// Builds a fixed, non-uniform RGB888 picture from pixel coordinates, so that any displaced or
// missing pixel shows as a difference. Each channel wraps modulo 256; for example, pixel (1,2)
// gets (59, 113, 3).
QImage TestAboutBox::noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 7 + y * 53) % 256, (x + y) % 256));
    return img;
}

void TestAboutBox::flatSurfaceCopiesPicture()
{
    TWaterEffect e;
    QImage src = noise(40, 30);
    QImage dst(40, 30, QImage::Format_RGB888);
    dst.fill(Qt::black);
    e.Resize(40, 30);
    // Two renders on an untouched surface must leave it flat and overwrite the black destination
    // with an exact copy of the source.
    e.Render(src, dst);
    e.Render(src, dst);
    QVERIFY(e.isFlat());
    QCOMPARE(dst, src);
}

void TestAboutBox::dropAtCorner()
{
    TWaterEffect e;
    e.Resize(10, 10);
    // A radius-1 disc has 5 cells, the centre and its four neighbours; at (0,0) the two with
    // negative coordinates are cut off, leaving 3, each at the full height.
    e.AddDrop(0, 0, 100, 1);
    int touched = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            touched += e.cell(x, y) != 0;
    QCOMPARE(touched, 3);
    QCOMPARE(e.cell(0, 0), 100);
    QCOMPARE(e.cell(1, 0), 100);
    QCOMPARE(e.cell(0, 1), 100);
}

void TestAboutBox::dropIsCutAtBorders_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("cells");
    // Expected cell counts are the points with dx*dx+dy*dy <= r*r that lie inside 10x10. Radius 2
    // in the middle gives 1+4+4+4 = 13; at x=0 only dx >= 0 remains, giving 5+3+1 = 9; corner
    // (9,9) loses two neighbours.
    QTest::newRow("middle r1") << 5 << 5 << 1 << 5;
    QTest::newRow("middle r2") << 5 << 5 << 2 << 13;
    QTest::newRow("far corner r1") << 9 << 9 << 1 << 3;
    QTest::newRow("edge r2") << 0 << 5 << 2 << 9;
    QTest::newRow("radius 0") << 3 << 3 << 0 << 1;
}

void TestAboutBox::dropIsCutAtBorders()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, radius);
    QFETCH(int, cells);
    TWaterEffect e;
    e.Resize(10, 10);
    e.AddDrop(x, y, 7, radius);
    int touched = 0, sum = 0;
    for (int yy = 0; yy < 10; ++yy)
        for (int xx = 0; xx < 10; ++xx) {
            touched += e.cell(xx, yy) != 0;
            sum += e.cell(xx, yy);
        }
    QCOMPARE(touched, cells);
    // Checking the sum as well as the count proves every disc cell got exactly the drop height 7
    // and none was added twice.
    QCOMPARE(sum, 7 * cells);
}

void TestAboutBox::randomCentreStaysInside_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("radius");
    // With radius 1 a whole disc fits only when both extents exceed 3, so "too small", "single
    // cell" and "big radius" check just that something inside was touched.
    QTest::newRow("picture") << 420 << 250 << 1;
    QTest::newRow("narrow") << 4 << 50 << 1;
    QTest::newRow("too small") << 3 << 3 << 1;
    QTest::newRow("single cell") << 1 << 1 << 1;
    QTest::newRow("big radius") << 5 << 5 << 4;
}

void TestAboutBox::randomCentreStaysInside()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, radius);
    TWaterEffect e;
    e.Resize(w, h);
    // Each fixed return value of the injected random source is tried on a cleared surface.
    // Out-of-range coordinates (x=-1, y=w+5) are expected to make AddDrop choose its own centre.
    for (int n : {0, 1, 32766, 12345}) {
        e.setRandom([n](int) { return n; });
        e.ClearBuffers();
        e.AddDrop(-1, w + 5, 9, radius);
        int touched = 0;
        int cx = -1, cy = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (e.cell(x, y)) {
                    ++touched;
                    cx = x;
                    cy = y;
                }
        QVERIFY(touched > 0);
        if (w > 2 * radius + 1 && h > 2 * radius + 1) {
            // A whole disc fits: centre between radius+1 and extent-radius-1, nothing cut off.
            int full = 0;
            // For radius 1 this counts 5 cells, so a 420x250 surface must show exactly 5 touched
            // cells.
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    full += dx * dx + dy * dy <= radius * radius;
            QCOMPARE(touched, full);
        }
        QVERIFY(cx < w && cy < h);
    }
}

void TestAboutBox::surfaceSettles()
{
    TWaterEffect e;
    e.Resize(30, 20);
    e.AddDrop(15, 10, 5400, 1);
    QVERIFY(!e.isFlat());
    int steps = 0;
    // The 5000-step bound keeps a surface that never settles from hanging the test; steps > 1
    // shows the drop did not vanish at once.
    while (!e.isFlat() && steps < 5000) {
        e.Step();
        ++steps;
    }
    QVERIFY2(e.isFlat(), "the surface never settled");
    QVERIFY(steps > 1);
}

void TestAboutBox::stepRule()
{
    // A single raised cell: its neighbours take (S8 div 4 - prev) * 204 div 256, truncated toward zero.
    TWaterEffect e;
    e.Resize(5, 5);
    e.AddDrop(2, 2, 1000, 0);
    e.Step();
    // 1000/4 = 250, times 204 is 51000, divided by 256 truncates to 199. The centre stays 0
    // because its neighbours and previous value were all 0.
    QCOMPARE(e.cell(1, 1), (1000 / 4) * 204 / 256); // 199
    QCOMPARE(e.cell(2, 2), 0);
    QCOMPARE(e.cell(4, 4), 0);
    // Next step: the old surface is now "previous"; the middle cell goes negative.
    e.Step();
    // Eight neighbours at 199 give 1592/4 = 398, minus the previous 1000 is -602, and times 204
    // divided by 256 truncates toward zero to -479.
    QCOMPARE(e.cell(2, 2), ((8 * 199 / 4) - 1000) * 204 / 256);
    QVERIFY(e.cell(2, 2) < 0);
}

void TestAboutBox::paintShadesAndClamps()
{
    TWaterEffect e;
    e.Resize(20, 20);
    QImage src(20, 20, QImage::Format_RGB888);
    src.fill(QColor(250, 3, 128));
    QImage dst(20, 20, QImage::Format_RGB888);
    e.AddDrop(10, 10, 300, 2);
    e.Paint(src, dst);
    // Steep slopes point outside the picture: such pixels are copied from their own place. Cell (8,10): dx = cur[10][7]
    // - cur[10][9] = 0 - 300 = -300, displaced to x=-292: outside, so the pixel is copied unchanged.
    QCOMPARE(dst.pixelColor(8, 10), QColor(250, 3, 128));
    // Cell (12,10): dx = cur[10][11] - cur[10][13] = 300 - 0 = 300, displaced outside as well.
    QCOMPARE(dst.pixelColor(12, 10), QColor(250, 3, 128));

    // A small slope inside the picture shades by the slope and clamps.
    TWaterEffect small;
    small.Resize(20, 20);
    // Radius 0 raises only cell (10,10), so pixels (9,10) and (11,10) see a slope of exactly 5 in
    // x and none in y.
    small.AddDrop(10, 10, 5, 0);
    small.Paint(src, dst);
    // (9,10): dx = 0 - 5 = -5, dy = 0 -> source (4,10), channels + 5 clamped.
    QCOMPARE(dst.pixelColor(9, 10), QColor(255, 8, 133));
    // (11,10): dx = 5 -> source (16,10), channels - 5 clamped at 0.
    QCOMPARE(dst.pixelColor(11, 10), QColor(245, 0, 123));
}

void TestAboutBox::emptySurface_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("zero") << 0 << 10;
    QTest::newRow("negative") << 10 << -3;
}

void TestAboutBox::emptySurface()
{
    QFETCH(int, w);
    QFETCH(int, h);
    TWaterEffect e;
    // A zero or negative extent must leave a 0x0 surface, on which AddDrop, Step and Paint change
    // nothing; the destination stays black.
    e.Resize(w, h);
    QCOMPARE(e.width(), 0);
    QCOMPARE(e.height(), 0);
    e.AddDrop(-1, -1, 100, 1);
    e.Step();
    QImage src = noise(8, 8), dst(8, 8, QImage::Format_RGB888);
    dst.fill(Qt::black);
    e.Paint(src, dst);
    QCOMPARE(dst.pixelColor(3, 3), QColor(Qt::black));
    // A surface larger than the pictures never reads or writes past them.
    TWaterEffect big;
    big.Resize(50, 50);
    big.AddDrop(6, 6, 3, 1);
    // There is no comparison here: the case passes as long as rendering a 50x50 surface into 8x8
    // pictures completes.
    big.Render(src, dst);
}

void TestAboutBox::clickClosesOnlyWithMainWindow_data()
{
    QTest::addColumn<bool>("mainWindow");
    QTest::newRow("splash") << false;
    QTest::newRow("about box") << true;
}

void TestAboutBox::clickClosesOnlyWithMainWindow()
{
    QFETCH(bool, mainWindow);
    TFrmAbout box;
    // Injecting the check decides between splash behaviour (false: clicks ignored) and about-box
    // behaviour (true: a click closes the box).
    box.setMainWindowExists([mainWindow] { return mainWindow; });
    box.show();
    QVERIFY(box.isVisible());
    QTest::mouseClick(box.findChild<TAboutPicture *>("Image1"), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(box.isVisible(), !mainWindow);
}

void TestAboutBox::labels()
{
    TFrmAbout box;
    QCOMPARE(box.windowTitle(), QStringLiteral("关于"));
    QVERIFY(box.findChild<QLabel *>("Label5")->text().startsWith(QStringLiteral("Vision ")));
    QVERIFY(box.findChild<QLabel *>("Label7")->text().isEmpty());
    // The animation timer must already be running at 45 ms from construction, without a call to
    // show().
    QCOMPARE(box.findChild<QTimer *>("Timer1")->interval(), 45);
    QVERIFY(box.findChild<QTimer *>("Timer1")->isActive());
    box.setStatus(QStringLiteral("正在尝试连接数据库....."));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Label7"))->text(), QStringLiteral("正在尝试连接数据库....."));
    // The effect surface is sized to the 420x250 source picture, so a pointer position maps
    // directly to a cell.
    QCOMPARE(box.sourcePicture().size(), QSize(420, 250));
    QCOMPARE(box.effect().width(), 420);
    // Mouse movement stirs the surface at the pointer.
    box.Image1MouseMove(100, 100);
    QCOMPARE(box.effect().cell(100, 100), 100);
    // An off-picture move and one timer tick have no checks; they must simply complete without
    // touching cells.
    box.Image1MouseMove(-5, 7000); // off the picture: nothing
    box.Timer1Timer();
}

void TestAboutBox::aboutActionOpensModalBox()
{
    auto *scripted = new ScriptedMessageService;
    // Ownership passes to the service registry, while the raw pointer is kept for scripting;
    // install(nullptr) at the end clears it for the other tests.
    MessageService::install(std::unique_ptr<MessageService>(scripted));
    TFMain main;
    bool closedByClick = false;
    // The handler stands in for the modal loop. Any dialog that is not the about box returns 0,
    // and the box's own result() becomes the modal result.
    scripted->setModalHandler([&closedByClick](QDialog *d) {
        auto *about = qobject_cast<TFrmAbout *>(d);
        if (!about)
            return 0;
        about->show();
        // The main window exists now: a click on the picture closes the box.
        QTest::mouseClick(about->findChild<TAboutPicture *>("Image1"), Qt::LeftButton, {}, QPoint(10, 10));
        closedByClick = !about->isVisible();
        return about->result();
    });
    main.action(QStringLiteral("Action20"))->trigger();
    QVERIFY(closedByClick);
    // The about action must not have raised any message box through the scripted service.
    QVERIFY(scripted->boxes().isEmpty());
    MessageService::install(nullptr);
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
