#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;

// "在线咨询": the local page Help.htm with the firm's online-service contact, reloaded every ten seconds so
// that the status it shows stays current. Opened modally from the main window's tool bar.
class TFrmOnlineHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmOnlineHelp(QWidget *owner = nullptr);

    static inline const QString kRefreshing = QStringLiteral("正在刷新在线状态...");
    static QString countdownCaption(int seconds)
    {
        return QString::number(seconds) + QStringLiteral("秒后刷新在线状态");
    }
    // Seconds left before the next reload (one count for the program: only one window exists at a time).
    static int countdown() { return s_countdown; }

    // Loads the page again (the button; also the first load).
    void RzBitBtn1Click();
    // A load has completed: hide the notice and start counting from 10.
    void WebBrowser1DocumentComplete();
    // One second of the countdown. The captions run 10 down to 0, one a second; the tick after 0 reloads.
    void Timer1Timer();

signals:
    void documentComplete();

private:
    QTextBrowser *m_page = nullptr;
    QLabel *m_loadingNotice = nullptr;      // loading notice over the page
    QPushButton *m_refreshButton = nullptr; // refresh now, and the countdown display
    QLabel *m_notice = nullptr;
    QTimer *m_countdownTimer = nullptr;

    static int s_countdown;
    int m_loadSerial = 0;
};
