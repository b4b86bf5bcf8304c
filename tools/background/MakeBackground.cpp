// Draws the main window's default background picture, resources/shipped/Background.jpg: a calm gradient
// with soft waves and a few parcels on a road, light enough that the window's menus and tool bar stay
// the eye's first stop. Run once by hand when the picture is to change:
//   g++ -std=c++20 -fPIC MakeBackground.cpp -o /tmp/mkbg $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/mkbg ../../resources/shipped/Background.jpg
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace {
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

QPainterPath wave(double baseY, double amplitude, double length, double phase)
{
    QPainterPath p;
    p.moveTo(0, kHeight);
    for (int x = 0; x <= kWidth; x += 8)
        p.lineTo(x, baseY + amplitude * std::sin((x / length) * 2 * M_PI + phase));
    p.lineTo(kWidth, kHeight);
    p.closeSubpath();
    return p;
}

void parcel(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(c.darker(125), 2));
    p.setBrush(c);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QPen(c.lighter(125), 3));
    p.drawLine(QPointF(r.center().x(), r.top() + 2), QPointF(r.center().x(), r.bottom() - 2));
    p.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.right() - 2, r.center().y()));
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Background.jpg");
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(0xE8, 0xF1, 0xFA));
    sky.setColorAt(0.6, QColor(0xF6, 0xF9, 0xFC));
    sky.setColorAt(1.0, QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(img.rect(), sky);

    QRadialGradient glow(QPointF(kWidth * 0.78, kHeight * 0.22), kHeight * 0.55);
    glow.setColorAt(0.0, QColor(255, 244, 214, 170));
    glow.setColorAt(1.0, QColor(255, 244, 214, 0));
    p.fillRect(img.rect(), glow);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9C, 0xC3, 0xE6, 70));
    p.drawPath(wave(kHeight * 0.66, 26, 900, 0.4));
    p.setBrush(QColor(0x6F, 0xA8, 0xDC, 60));
    p.drawPath(wave(kHeight * 0.72, 20, 700, 1.9));
    p.setBrush(QColor(0x3D, 0x85, 0xC6, 45));
    p.drawPath(wave(kHeight * 0.80, 16, 1100, 3.1));

    // A road drawn as a gentle curve with dashes, and parcels stacked beside it.
    QPainterPath road;
    road.moveTo(-20, kHeight * 0.93);
    road.cubicTo(kWidth * 0.3, kHeight * 0.84, kWidth * 0.6, kHeight * 0.98, kWidth + 20, kHeight * 0.88);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x8A, 0x9B, 0xAD, 120), 18, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(road);
    p.setPen(QPen(QColor(255, 255, 255, 200), 3, Qt::DashLine, Qt::RoundCap));
    p.drawPath(road);

    const QColor kraft(0xD9, 0xB3, 0x82);
    parcel(p, QRectF(kWidth * 0.08, kHeight * 0.74, 90, 70), kraft);
    parcel(p, QRectF(kWidth * 0.08 + 96, kHeight * 0.74 + 18, 64, 52), kraft.lighter(108));
    parcel(p, QRectF(kWidth * 0.08 + 22, kHeight * 0.74 - 52, 60, 50), kraft.darker(104));
    p.end();
    return img.save(out, "JPG", 88) ? 0 : 1;
}
