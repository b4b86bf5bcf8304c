#include "shell/StatusPanes.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

TStatusPane::TStatusPane(int width, QWidget *parent) : QWidget(parent)
{
    setFixedWidth(width);
    // The pane paints its own background, so the status bar behind it is not painted each second.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TStatusPane::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

QSize TStatusPane::sizeHint() const { return {width(), QFontMetrics(font()).height()}; }

void TStatusPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

namespace {
// The gap between the end of the text and its next start, in blanks of the pane's font.
const QString kGap = QStringLiteral("        ");
} // namespace

TMarqueePane::TMarqueePane(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    // Likewise, so the status bar behind it is not painted on each step.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_timer->setObjectName(QStringLiteral("MarqueeTimer"));
    waitBeforeNextStep(m_rhythm.restart());
    connect(m_timer, &QTimer::timeout, this, &TMarqueePane::step);
}

void TMarqueePane::setMarqueeText(const QString &text)
{
    m_text = text;
    setToolTip(text);
    m_track.restart();
    waitBeforeNextStep(m_rhythm.restart());
    drawPicture();
    runWhileShown();
    update();
}

void TMarqueePane::step()
{
    if (m_text.isEmpty())
        return;
    const QRegion before = textArea();
    m_track.advance(kStepPixels);
    update(before + textArea());
    waitBeforeNextStep(m_rhythm.waitAfterStep());
}

void TMarqueePane::waitBeforeNextStep(int ms)
{
    // A new interval restarts the timer: it is set only where a glide starts or ends.
    if (ms == m_timer->interval())
        return;
    // A hold ends on a whole second, as the clock's tick does, so the glide's first step shares the
    // clock's wake-up instead of costing one of its own.
    m_timer->setTimerType(ms >= 1000 ? Qt::VeryCoarseTimer : Qt::CoarseTimer);
    m_timer->setInterval(ms);
}

QSize TMarqueePane::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text), fm.height()};
}

QSize TMarqueePane::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void TMarqueePane::paintEvent(QPaintEvent *event)
{
    if (!m_picture.isNull() && !qFuzzyCompare(m_picture.devicePixelRatio(), devicePixelRatioF()))
        drawPicture();
    QPainter p(this);
    p.fillRect(event->rect(), palette().window());
    if (m_picture.isNull())
        return;
    const int top = (height() - QFontMetrics(font()).height()) / 2;
    for (int left : m_track.textLefts())
        p.drawPixmap(left, top, m_picture);
}

void TMarqueePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTrack();
}

void TMarqueePane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    runWhileShown();
}

// Also sent when the window is minimised, while the pane still counts as visible.
void TMarqueePane::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void TMarqueePane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        drawPicture();
        update();
        break;
    default:
        break;
    }
}

void TMarqueePane::fitTrack()
{
    const QFontMetrics fm(font());
    m_track.setWidths(fm.horizontalAdvance(m_text), fm.horizontalAdvance(kGap), width());
}

void TMarqueePane::drawPicture()
{
    fitTrack();
    if (m_text.isEmpty()) {
        m_picture = QPixmap();
        return;
    }
    const QFontMetrics fm(font());
    const QRect area(0, 0, m_track.textWidth(), fm.height());
    const qreal ratio = devicePixelRatioF();
    m_picture = QPixmap(area.size() * ratio);
    m_picture.setDevicePixelRatio(ratio);
    // On the pane's own background, so a step copies the picture instead of blending it.
    m_picture.fill(palette().color(QPalette::Window));
    QPainter p(&m_picture);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

QRegion TMarqueePane::textArea() const
{
    QRegion area;
    for (int left : m_track.textLefts())
        area += QRect(left, 0, m_track.textWidth(), height());
    return area;
}

// The text moves only while someone can see it: a hidden pane or a minimised window runs no timer.
void TMarqueePane::runWhileShown()
{
    if (!m_text.isEmpty() && isVisible() && !window()->isMinimized())
        m_timer->start();
    else
        m_timer->stop();
}
