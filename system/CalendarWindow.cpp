#include "system/CalendarWindow.h"

#include "system/ChnCalendar.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

TFrmCalendar::TFrmCalendar(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrmCalendar"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowOpacity(kOpacity);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(TChnCalendar::kWidth, 284);

    m_calendar = new TChnCalendar(this);
    m_calendar->move(0, 0);
    m_calendar->setAlphaBlend(100);
    m_closeButton = new QPushButton(QStringLiteral("关闭(&C)"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setGeometry(232, 256, 75, 25);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_calendar, &TChnCalendar::surfacePressed, this, &TFrmCalendar::ChnCalendar1MouseDown);
    // Only the control and the button are seen: the rest of the window is cut away (a shaped window
    // needs no compositing desktop, unlike a see-through background).
    setMask(QRegion(m_calendar->geometry()) + QRegion(m_closeButton->geometry()));

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - width() - 1, 284 / 2);
    m_calendar->setDateTime(QDateTime::currentDateTime());
    FrmCalendar = this;
}

TFrmCalendar::~TFrmCalendar()
{
    if (FrmCalendar == this)
        FrmCalendar = nullptr;
}

void TFrmCalendar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmCalendar::ChnCalendar1MouseDown(const QPoint &)
{
    // The window follows the mouse as long as the button stays down.
    if (QWindow *w = windowHandle())
        w->startSystemMove();
}
