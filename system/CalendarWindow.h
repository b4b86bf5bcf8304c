#pragma once
#include <QPointer>
#include <QWidget>

class QPushButton;
class TChnCalendar;

// "万年历": the desk calendar, a borderless, translucent window that stays on top at the right edge of
// the screen and shows one calendar control and a close button. At most one exists (the main window's
// opener keeps it single); closing frees it. Dragging the control's own surface moves the window.
class TFrmCalendar : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("万年历");
    static constexpr double kOpacity = 180.0 / 255.0;

    explicit TFrmCalendar(QWidget *owner = nullptr);
    ~TFrmCalendar() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TChnCalendar *m_calendar = nullptr;
    QPushButton *m_closeButton = nullptr; // "关闭(&C)"

    void ChnCalendar1MouseDown(const QPoint &globalPos);
};

// The open calendar window, or null.
inline QPointer<TFrmCalendar> FrmCalendar;
