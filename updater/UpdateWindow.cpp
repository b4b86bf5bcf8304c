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

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 117, 198);
    Image1->setPixmap(UpdateArt::banner(Image1->size()));

    Label1 = new QLabel(QStringLiteral("升级进度："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(126, 6);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(126, 22, 307, 132);
    ListView1->setColumnCount(1);
    ListView1->setColumnWidth(0, 303);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::NoSelection);
    ListView1->setFocusPolicy(Qt::NoFocus);
    ListView1->setIconSize(QSize(16, 16));
    // The one column fills the list; once the lines need a vertical bar a horizontal one would only hide a line.
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label2 = new QLabel(QStringLiteral("下载数据量："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(126, 161, 302, 14);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(126, 176, 307, 17);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(true);
    Gauge1->setAlignment(Qt::AlignCenter);
    QPalette gaugePalette = Gauge1->palette();
    gaugePalette.setColor(QPalette::Highlight, QColor(0, 128, 128));
    Gauge1->setPalette(gaugePalette);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    bottom->setGeometry(0, 198, 442, 36);
    bottom->setFrameShape(QFrame::StyledPanel);

    BitBtn1 = new QPushButton(UpdateArt::startGlyph(), QStringLiteral("开始"), bottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(270, 6, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(UpdateArt::exitGlyph(), QStringLiteral("退出"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(358, 6, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmUpdate::startRun);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmUpdate::close);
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
    BitBtn1->setEnabled(false);
    ListView1->clear();
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Label2->setText(QStringLiteral("下载数据量："));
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
    auto *item = new QTreeWidgetItem(ListView1, {text});
    item->setIcon(0, icons.value(int(icon)));
    item->setData(0, Qt::UserRole, int(icon));
    item->setToolTip(0, text);
    ListView1->scrollToItem(item);
}

// The list is one narrow column: a reason longer than a line goes on over as many lines as it needs,
// the lines after the first under its text rather than under the icon.
void TFrmUpdate::addReason(const QString &reason)
{
    const QFontMetrics metrics(ListView1->font());
    const int width = ListView1->columnWidth(0) - ListView1->iconSize().width() - 16;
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
            auto *item = new QTreeWidgetItem(ListView1, {rest.left(n)});
            item->setIcon(0, blank);
            ListView1->scrollToItem(item);
        }
        first = false;
        rest = rest.mid(n);
    }
}

void TFrmUpdate::onDownloadBegun(qint64 expected)
{
    if (expected > 0) {
        // The bar counts in KB so that large programs stay within its integer range.
        Gauge1->setRange(0, int(qMax<qint64>(1, (expected + 1023) / 1024)));
    } else {
        Gauge1->setRange(0, 0); // size unknown: a moving bar
    }
    Gauge1->setValue(0);
    onDownloadProgress(0);
}

void TFrmUpdate::onDownloadProgress(qint64 received)
{
    if (Gauge1->maximum() > 0)
        Gauge1->setValue(int(qMin<qint64>(Gauge1->maximum(), (received + 1023) / 1024)));
    Label2->setText(UpdateFormat::progressText(m_run ? m_run->announcedSize() : -1, received));
    Label2->repaint();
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
    case O::ChecksumMismatch:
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
    if (Gauge1->maximum() == 0)
        Gauge1->setRange(0, 100); // stop a moving bar
    BitBtn1->setEnabled(true);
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
