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

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(8, 8, 705, 240);
    // Links on the page (messenger, mail, web) go to the desktop's applications.
    WebBrowser1->setOpenLinks(false);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this,
            [](const QUrl &url) { Launcher::instance().openUrl(url); });

    Panel1 = new QLabel(QStringLiteral("正在载入在线帮助页面......"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 705, 240);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    pal.setColor(QPalette::WindowText, Qt::blue);
    Panel1->setPalette(pal);

    RTFLabel1 = new QLabel(this);
    RTFLabel1->setObjectName(QStringLiteral("RTFLabel1"));
    RTFLabel1->setGeometry(9, 254, 409, 52);
    RTFLabel1->setTextFormat(Qt::RichText);
    RTFLabel1->setText(noticeHtml());

    RzBitBtn1 = new QPushButton(kRefreshing, this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setGeometry(582, 275, 125, 25);
    RzBitBtn1->setToolTip(QStringLiteral("点击立即刷新"));
    RzBitBtn1->setAutoDefault(false);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFrmOnlineHelp::RzBitBtn1Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmOnlineHelp::Timer1Timer);

    RzBitBtn1Click();
}

void TFrmOnlineHelp::RzBitBtn1Click()
{
    Panel1->show();
    Panel1->raise();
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
            Panel1->hide();
            WebBrowser1->setHtml(QStringLiteral("<p>无法显示该网页：%1</p>").arg(path.toHtmlEscaped()));
            return;
        }
        const QByteArray bytes = f.readAll();
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        QString html = decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
        WebBrowser1->document()->setBaseUrl(QUrl::fromLocalFile(AppPaths::programDir()));
        WebBrowser1->setHtml(html);
        WebBrowser1DocumentComplete();
    });
}

void TFrmOnlineHelp::WebBrowser1DocumentComplete()
{
    Panel1->hide();
    s_countdown = 10;
    Timer1->start();
    emit documentComplete();
}

void TFrmOnlineHelp::Timer1Timer()
{
    if (s_countdown < 0) {
        Timer1->stop();
        RzBitBtn1Click();
        RzBitBtn1->setText(kRefreshing);
        return;
    }
    RzBitBtn1->setText(countdownCaption(s_countdown));
    --s_countdown;
}
