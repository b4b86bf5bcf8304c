/*
 * Builds a fixed-size, borderless about box whose picture is animated by a TWaterEffect, and which
 * also serves as the start-up splash. The constructor creates the picture, the two text labels and
 * a 45 ms timer, then calls FormCreate() before starting the timer, because each tick renders
 * through m_effect, which FormCreate() allocates. Data flows from m_source through m_effect into
 * m_target, and showTarget() puts m_target on the picture label. Mouse presses and moves on the
 * picture reach the dialog as signals. Moves add drops where the mouse is, and a press closes the
 * box only when m_mainWindowExists reports true.
 */
#include "shell/AboutBox.h"

#include "platform/os/VersionMarker.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/AppTitle.h"
#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTimer>

void TAboutPicture::mousePressEvent(QMouseEvent *event)
{
    // The position is in the picture label's own coordinates, so it can be negative or past the
    // image near the edges; Image1MouseMove filters those out.
    const QPoint p = event->position().toPoint();
    emit mouseDown(p.x(), p.y());
    QLabel::mousePressEvent(event);
}

void TAboutPicture::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseMove(p.x(), p.y());
    QLabel::mouseMoveEvent(event);
}

TFrmAbout::TFrmAbout(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
    , m_mainWindowExists([] { return TFMain::instance() != nullptr; })
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(418, 244);
    setFont(QFont(QStringLiteral("宋体"), 9));

    m_picture = new TAboutPicture(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    // The picture is 420 x 250 and starts 4 pixels above the 418 x 244 window, so its top rows and
    // right and bottom edges fall outside the dialog.
    m_picture->setGeometry(0, -4, 420, 250);
    m_picture->setMouseTracking(true);
    // The default m_mainWindowExists is set in the initialiser list, before any of these signals
    // can fire.
    connect(m_picture, &TAboutPicture::mouseDown, this, &TFrmAbout::Image1MouseDown);
    connect(m_picture, &TAboutPicture::mouseMove, this, &TFrmAbout::Image1MouseMove);

    auto makeLabel = [this](const char *name, int x, int y) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->move(x, y);
        label->resize(380, 14);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        return label;
    };
    m_statusLine = makeLabel("Label7", 16, 204);
    m_versionLine = makeLabel("Label5", 16, 224);

    m_animationTimer = new QTimer(this);
    m_animationTimer->setObjectName(QStringLiteral("Timer1"));
    m_animationTimer->setInterval(45);
    connect(m_animationTimer, &QTimer::timeout, this, &TFrmAbout::Timer1Timer);

    // Must run before the timer starts: Timer1Timer dereferences m_effect without checking it.
    FormCreate();
    m_animationTimer->start();
}

// m_effect is a plain owned pointer, not a QObject child, so it is freed here by hand.
TFrmAbout::~TFrmAbout() { delete m_effect; }

void TFrmAbout::FormCreate()
{
    QPainterPath rounded;
    // The rectangle is one pixel larger than the 418 x 244 window (419 x 245) with 7.5-pixel
    // corners, so only the corners are cut away.
    rounded.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), 7.5, 7.5);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    m_source = defaultPicture().convertToFormat(QImage::Format_RGB888);
    m_target = QImage(m_source.size(), QImage::Format_RGB888);
    m_target.fill(Qt::black);
    m_effect = new TWaterEffect;
    m_effect->Resize(m_source.width(), m_source.height());
    m_effect->Paint(m_source, m_target);
    showTarget();

    m_versionLine->setText(QStringLiteral("Vision ")
                           + VersionMarker::getFileVersion(QCoreApplication::applicationFilePath()));
}

void TFrmAbout::showEvent(QShowEvent *event)
{
    // Centred on the main window when there is one, else on the screen.
    WindowPlacement::centre(this);
    QDialog::showEvent(event);
}

void TFrmAbout::setStatus(const QString &text)
{
    m_statusLine->setText(text);
    // Repaints at once so the status shows even while start-up work keeps the event loop from
    // running.
    m_statusLine->repaint();
}

void TFrmAbout::Timer1Timer()
{
    auto *rng = QRandomGenerator::global();
    // With 22 outcomes and a 45 ms tick, about one tick in 22 adds a random drop, roughly one drop
    // per second on average.
    if (rng->bounded(22) == 1)
        m_effect->AddDrop(-1, -1, 5000 + int(rng->bounded(500)), 1);
    m_effect->Render(m_source, m_target);
    showTarget();
}

void TFrmAbout::Image1MouseDown(int, int)
{
    // A click does nothing while the box serves as the splash, and also when the check has been
    // set to an empty function.
    if (m_mainWindowExists && m_mainWindowExists())
        close();
}

void TFrmAbout::Image1MouseMove(int x, int y)
{
    // Positions off the picture would be taken as "anywhere": only stir where the mouse really is.
    if (x < 0 || y < 0 || x >= m_effect->width() || y >= m_effect->height())
        return;
    m_effect->AddDrop(x, y, 100, 1);
}

void TFrmAbout::showTarget() { m_picture->setPixmap(QPixmap::fromImage(m_target)); }

QImage TFrmAbout::defaultPicture()
{
    QImage img(420, 250, QImage::Format_RGB888);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 250);
    sky.setColorAt(0.0, QColor(24, 78, 140));
    sky.setColorAt(0.55, QColor(52, 132, 196));
    sky.setColorAt(1.0, QColor(14, 52, 98));
    p.fillRect(img.rect(), sky);
    // A few soft bands so the ripples have something to bend.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        p.setBrush(QColor(255, 255, 255, 14 + 3 * i));
        p.drawEllipse(QPointF(330 - 18 * i, 70 + 6 * i), 120 - 10 * i, 24 - 2 * i);
    }
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("WenQuanYi Micro Hei"), 20, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(20, 60, 380, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("翎澈送货单管理系统"));
    QFont sub(QStringLiteral("WenQuanYi Micro Hei"), 12);
    p.setFont(sub);
    p.drawText(QRect(22, 104, 380, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("V2014"));
    p.end();
    return img;
}
