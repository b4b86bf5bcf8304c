#include "updater/UpdateWindow.h"

#include "platform/os/AppPaths.h"
#include "platform/widgets/MessageService.h"
#include "updater/UpdateArt.h"
#include "updater/UpdateFormat.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace {
UpdateSettings settingsFromProgramFolder()
{
    UpdateSettings s = UpdateSettings::load(AppPaths::programFile(UpdateServer::kIniFile));
    QString error;
    s.baseUrl = UpdateServer::readBaseUrl(&error);
    if (s.baseUrl.isEmpty())
        MessageService::error(nullptr, QStringLiteral("连接数据库失败，原因：\r\n") + error);
    return s;
}
} // namespace

TFrmUpdate::TFrmUpdate(QWidget *parent) : TFrmUpdate(settingsFromProgramFolder(), parent) {}

TFrmUpdate::TFrmUpdate(UpdateSettings settings, QWidget *parent) : QDialog(parent), m_settings(std::move(settings))
{
    build();
}

TFrmUpdate::~TFrmUpdate() = default;

void TFrmUpdate::build()
{
    setObjectName(QStringLiteral("FrmUpdate"));
    setWindowTitle(QStringLiteral("翎澈送货单系统在线升级"));
    // A single border with the system menu only: no resizing, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(442, 234);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(0, 0, 117, 198);
    m_picture->setPixmap(UpdateArt::banner(m_picture->size()));

    m_progressCaption = new QLabel(QStringLiteral("升级进度："), this);
    m_progressCaption->setObjectName(QStringLiteral("Label1"));
    m_progressCaption->move(126, 6);

    m_steps = new QTreeWidget(this);
    m_steps->setObjectName(QStringLiteral("ListView1"));
    m_steps->setGeometry(126, 22, 307, 132);
    m_steps->setColumnCount(1);
    m_steps->setColumnWidth(0, 303);
    m_steps->setHeaderHidden(true);
    m_steps->setRootIsDecorated(false);
    m_steps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_steps->setSelectionMode(QAbstractItemView::NoSelection);
    m_steps->setFocusPolicy(Qt::NoFocus);
    m_steps->setIconSize(QSize(16, 16));
    // The one column fills the list; once the lines need a vertical bar a horizontal one would only hide a line.
    m_steps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_downloadCaption = new QLabel(QStringLiteral("下载数据量："), this);
    m_downloadCaption->setObjectName(QStringLiteral("Label2"));
    m_downloadCaption->setGeometry(126, 161, 302, 14);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("Gauge1"));
    m_progressBar->setGeometry(126, 176, 307, 17);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(true);
    m_progressBar->setAlignment(Qt::AlignCenter);
    QPalette gaugePalette = m_progressBar->palette();
    gaugePalette.setColor(QPalette::Highlight, QColor(0, 128, 128));
    m_progressBar->setPalette(gaugePalette);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    bottom->setGeometry(0, 198, 442, 36);
    bottom->setFrameShape(QFrame::StyledPanel);

    m_startButton = new QPushButton(UpdateArt::startGlyph(), QStringLiteral("开始"), bottom);
    m_startButton->setObjectName(QStringLiteral("BitBtn1"));
    m_startButton->setGeometry(270, 6, 75, 25);
    m_startButton->setDefault(true);
    m_exitButton = new QPushButton(UpdateArt::exitGlyph(), QStringLiteral("退出"), bottom);
    m_exitButton->setObjectName(QStringLiteral("BitBtn2"));
    m_exitButton->setGeometry(358, 6, 75, 25);
    connect(m_startButton, &QPushButton::clicked, this, &TFrmUpdate::startRun);
    connect(m_exitButton, &QPushButton::clicked, this, &TFrmUpdate::close);
}

void TFrmUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (!parentWidget()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // After the window has been painted, so the first line is seen while the network is asked.
    QTimer::singleShot(0, this, &TFrmUpdate::startRun);
}

void TFrmUpdate::startRun()
{
    if (m_run && m_run->outcome() == UpdateRun::Outcome::Running)
        return;
    m_startButton->setEnabled(false);
    m_steps->clear();
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_downloadCaption->setText(QStringLiteral("下载数据量："));
    m_run = std::make_unique<UpdateRun>(m_settings, AppPaths::programDir());
    connect(m_run.get(), &UpdateRun::stepAdded, this, &TFrmUpdate::addStep);
    connect(m_run.get(), &UpdateRun::downloadBegun, this, &TFrmUpdate::onDownloadBegun);
    connect(m_run.get(), &UpdateRun::downloadProgress, this, &TFrmUpdate::onDownloadProgress);
    connect(m_run.get(), &UpdateRun::finished, this, &TFrmUpdate::onRunFinished, Qt::QueuedConnection);
    m_run->start();
}

void TFrmUpdate::addStep(const QString &text, UpdateRun::Icon icon)
{
    static const QList<QIcon> icons = UpdateArt::stepIcons();
    auto *item = new QTreeWidgetItem(m_steps, {text});
    item->setIcon(0, icons.value(int(icon)));
    item->setData(0, Qt::UserRole, int(icon));
    item->setToolTip(0, text);
    m_steps->scrollToItem(item);
}

// The list is one narrow column: a reason longer than a line goes on over as many lines as it needs,
// the lines after the first under its text rather than under the icon.
void TFrmUpdate::addReason(const QString &reason)
{
    const QFontMetrics metrics(m_steps->font());
    const int width = m_steps->columnWidth(0) - m_steps->iconSize().width() - 16;
    QString rest = QStringLiteral("原因：") + reason;
    bool first = true;
    while (!rest.isEmpty()) {
        qsizetype n = rest.size();
        while (n > 1 && metrics.horizontalAdvance(rest.left(n)) > width)
            --n;
        if (n < rest.size() && rest.at(n).isLowSurrogate())
            --n;
        if (first) {
            addStep(rest.left(n), UpdateRun::Icon::Failed);
        } else {
            static const QIcon blank = [] {
                QPixmap p(16, 16);
                p.fill(Qt::transparent);
                return QIcon(p);
            }();
            auto *item = new QTreeWidgetItem(m_steps, {rest.left(n)});
            item->setIcon(0, blank);
            m_steps->scrollToItem(item);
        }
        first = false;
        rest = rest.mid(n);
    }
}

void TFrmUpdate::onDownloadBegun(qint64 expected)
{
    if (expected > 0) {
        // The bar counts in KB so that large programs stay within its integer range.
        m_progressBar->setRange(0, int(qMax<qint64>(1, (expected + 1023) / 1024)));
    } else {
        m_progressBar->setRange(0, 0); // size unknown: a moving bar
    }
    m_progressBar->setValue(0);
    onDownloadProgress(0);
}

void TFrmUpdate::onDownloadProgress(qint64 received)
{
    if (m_progressBar->maximum() > 0)
        m_progressBar->setValue(int(qMin<qint64>(m_progressBar->maximum(), (received + 1023) / 1024)));
    m_downloadCaption->setText(UpdateFormat::progressText(m_run ? m_run->announcedSize() : -1, received));
    m_downloadCaption->repaint();
}

void TFrmUpdate::onRunFinished(UpdateRun::Outcome outcome)
{
    using O = UpdateRun::Outcome;
    switch (outcome) {
    case O::Latest:
        MessageService::information(this, QStringLiteral("系统已经是最新版本，此时无需再升级！"));
        close();
        return;
    case O::Installed:
        close();
        return;
    case O::Cancelled:
    case O::Running:
        return;
    case O::ReplaceFailed:
        MessageService::error(this, QStringLiteral("替换主程序失败，原程序未作改动。原因：\r\n") + m_run->detail());
        break;
    case O::SizeRefused:
    case O::TooSlow:
    case O::Incomplete:
    case O::NoKey:
    case O::Unsigned:
    case O::BadSignature:
    case O::NotAProgram:
    case O::NoStart:
        // The download failed one of the checks before it may replace the program: say which and why,
        // under the failure line, so the firm can tell its server's mistake from this machine's.
        if (!m_run->detail().isEmpty())
            addReason(m_run->detail());
        break;
    default:
        break;
    }
    if (m_progressBar->maximum() == 0)
        m_progressBar->setRange(0, 100); // stop a moving bar
    m_startButton->setEnabled(true);
}

void TFrmUpdate::reject() { close(); }

void TFrmUpdate::closeEvent(QCloseEvent *event)
{
    if (m_run && m_run->isDownloading()) {
        // Nothing is installed while the question is open.
        m_run->hold();
        if (!MessageService::askYesNo(this, QStringLiteral("文件未下载完毕，是否现在退出吗？"))) {
            // Going on after this handler has returned: a download that ended meanwhile may close the window.
            QTimer::singleShot(0, m_run.get(), &UpdateRun::release);
            event->ignore();
            return;
        }
    }
    // Whatever the run was doing ends here, so nothing it finishes later speaks for a closed window.
    if (m_run)
        m_run->cancel();
    event->accept();
}
