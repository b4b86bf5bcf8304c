/*
 * Shows the online help page in a fixed dialog: Help.htm from the program folder loads into a text
 * browser behind a loading notice, then the refresh button counts down and the page loads again,
 * over and over. Each load is deferred to the event loop and numbered so only the newest
 * completes; a file that cannot be opened ends the cycle until the button is pressed.
 */
#include "shell/OnlineHelpWindow.h"

#include "platform/os/AppPaths.h"
#include "platform/os/Launcher.h"
#include "platform/widgets/TitleBar.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>

// Static, so every help window shares one countdown; each completed load sets it to 10.
int TFrmOnlineHelp::s_countdown = 0;

namespace {
QString noticeHtml()
{
    auto word = [](const char *text, const char *colour) {
        return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(QLatin1String(colour), QString::fromUtf8(text));
    };
    return QStringLiteral("<div align=\"center\">") + word("抵制不良软件", "#ff00ff") + QStringLiteral("，")
           + word("拒绝盗版软件", "#0000ff") + QStringLiteral("，") + word("注意自我保护", "#800000")
           + QStringLiteral("，") + word("谨防受骗上当", "#008000") + QStringLiteral("。</div>")
           + QStringLiteral("<div>● 如在线客服无应答，请拨打本软件关于窗口中的服务电话联系我们。</div>");
}
} // namespace

TFrmOnlineHelp::TFrmOnlineHelp(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmOnlineHelp"));
    setWindowTitle(QStringLiteral("在线咨询"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    TitleBar::setButtons(this, TitleBar::Close); // the system menu only
    setFixedSize(722, 312);
    setFont(QFont(QStringLiteral("宋体"), 9));

    m_page = new QTextBrowser(this);
    m_page->setObjectName(QStringLiteral("WebBrowser1"));
    m_page->setGeometry(8, 8, 705, 240);
    // Links on the page (messenger, mail, web) go to the desktop's applications.
    m_page->setOpenLinks(false);
    connect(m_page, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { Launcher::instance().openUrl(url); });

    m_loadingNotice = new QLabel(QStringLiteral("正在载入在线帮助页面......"), this);
    m_loadingNotice->setObjectName(QStringLiteral("Panel1"));
    // Same geometry as the page, so the notice covers it until a load completes or fails.
    m_loadingNotice->setGeometry(8, 8, 705, 240);
    m_loadingNotice->setAlignment(Qt::AlignCenter);
    m_loadingNotice->setAutoFillBackground(true);
    QPalette pal = m_loadingNotice->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    pal.setColor(QPalette::WindowText, Qt::blue);
    m_loadingNotice->setPalette(pal);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("RTFLabel1"));
    m_notice->setGeometry(9, 254, 409, 52);
    m_notice->setTextFormat(Qt::RichText);
    m_notice->setText(noticeHtml());

    m_refreshButton = new QPushButton(kRefreshing, this);
    m_refreshButton->setObjectName(QStringLiteral("RzBitBtn1"));
    m_refreshButton->setGeometry(582, 275, 125, 25);
    m_refreshButton->setToolTip(QStringLiteral("点击立即刷新"));
    m_refreshButton->setAutoDefault(false);
    connect(m_refreshButton, &QPushButton::clicked, this, &TFrmOnlineHelp::RzBitBtn1Click);

    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setObjectName(QStringLiteral("Timer1"));
    m_countdownTimer->setInterval(1000);
    connect(m_countdownTimer, &QTimer::timeout, this, &TFrmOnlineHelp::Timer1Timer);

    // The first load starts at once; the button already shows the refreshing caption.
    RzBitBtn1Click();
}

void TFrmOnlineHelp::RzBitBtn1Click()
{
    m_loadingNotice->show();
    m_loadingNotice->raise();
    const int serial = ++m_loadSerial;
    // Loading completes from the event loop, as a browser's does: the caller (the countdown) finishes its
    // own step first, and a newer load supersedes an older one that has not completed yet.
    QTimer::singleShot(0, this, [this, serial] {
        if (serial != m_loadSerial)
            return;
        const QString path = AppPaths::programFile(QStringLiteral("Help.htm"));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            // Nothing completes: the notice goes, the page says what is missing, and nothing reloads by itself.
            m_loadingNotice->hide();
            m_page->setHtml(QStringLiteral("<p>无法显示该网页：%1</p>").arg(path.toHtmlEscaped()));
            return;
        }
        const QByteArray bytes = f.readAll();
        // The encoding comes from a byte order mark or the page's charset meta tag; a named
        // encoding the decoder cannot handle falls back to UTF-8.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        QString html = decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
        // Relative images and links on the page resolve against the program folder.
        m_page->document()->setBaseUrl(QUrl::fromLocalFile(AppPaths::programDir()));
        m_page->setHtml(html);
        WebBrowser1DocumentComplete();
    });
}

void TFrmOnlineHelp::WebBrowser1DocumentComplete()
{
    m_loadingNotice->hide();
    // Starting from 10, the button shows 10 down to 0 over eleven ticks a second apart; the
    // twelfth tick finds -1 and reloads.
    s_countdown = 10;
    m_countdownTimer->start();
    emit documentComplete();
}

void TFrmOnlineHelp::Timer1Timer()
{
    if (s_countdown < 0) {
        // The timer stops before reloading and stays off until the new page completes, or for good
        // when the file cannot be opened.
        m_countdownTimer->stop();
        RzBitBtn1Click();
        // Set after the call, the caption reads refreshing while the deferred load is pending.
        m_refreshButton->setText(kRefreshing);
        return;
    }
    m_refreshButton->setText(countdownCaption(s_countdown));
    --s_countdown;
}
