/*
 * Builds the system settings dialog from five tabs and ties most of its widgets to settings rows
 * through m_binder, which loads them when the dialog opens and writes them on OK. bindRows must
 * run after every tab is built, since it captures the widgets. Because loading an unchanged check
 * emits no signal, applyEnables and updateSample are each called once by hand after the load. The
 * bill numbering grid loads at once, the field-name grid only when its tab is first shown, and
 * both are saved inside the binder's save callback. The desktop autostart entry lives outside the
 * database and is read and written apart from the binder.
 */
#include "shell/FrmSysInfo.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/os/AppPaths.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "shell/ClockSync.h"
#include "shell/FrmSysInfoGrids.h"
#include "shell/FrmSysInfoRules.h"
#include "shell/MainWindow.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"
#include "shell/SettingsWindowFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLabel *named(QLabel *label, const QString &name)
{
    label->setObjectName(name);
    return label;
}

// Public time servers offered (the first is the usual choice).
const QStringList &timeServers()
{
    static const QStringList s = {QStringLiteral("time.nist.gov"),        QStringLiteral("time-a-g.nist.gov"),
                                  QStringLiteral("time-b-g.nist.gov"),    QStringLiteral("time-c-g.nist.gov"),
                                  QStringLiteral("time-d-g.nist.gov"),    QStringLiteral("time-a-wwv.nist.gov"),
                                  QStringLiteral("time-b-wwv.nist.gov"),  QStringLiteral("time-c-wwv.nist.gov"),
                                  QStringLiteral("utcnist.colorado.edu"), QStringLiteral("utcnist2.colorado.edu")};
    return s;
}

// Hints that follow the text of an edit when the mouse comes over it.
class TextHint : public QObject
{
public:
    using QObject::QObject;
    // Sets the tooltip to the edit's current text on each mouse entry, so a long path cut off by
    // the edit's width can be read in full; returning false lets every event, Enter included, go
    // on to the edit as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            if (auto *e = qobject_cast<QLineEdit *>(watched))
                e->setToolTip(e->text());
        return false;
    }
};

} // namespace

TColourBox::TColourBox(QWidget *parent) : QToolButton(parent)
{
    setFixedSize(60, 20);
    connect(this, &QToolButton::clicked, this, &TColourBox::pick);
    // Starting at 0 gives a defined value and style before any row is loaded; changed is emitted
    // here too, but nothing is connected to it yet.
    setValue(0);
}

QColor TColourBox::shownColour() const
{
    // A value the encoding cannot turn into a colour is shown in the palette's window colour, so
    // such a box blends with the window background.
    return SettingsEncoding::colour(SettingsEncoding::colourValueText(m_value)).value_or(palette().window().color());
}

void TColourBox::setValue(quint32 value)
{
    m_value = value;
    // The colour is shown through a style sheet on the button; every setValue, even to the same
    // value, emits changed, which the key-field box uses to refresh the sample.
    setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; }").arg(shownColour().name()));
    emit changed();
}

void TColourBox::pick()
{
    QColorDialog dialog(shownColour(), this);
    // A cancelled dialog leaves the value untouched; only an accepted colour goes through
    // colourValue and setValue.
    if (MessageService::modal(&dialog) == QDialog::Accepted)
        setValue(SettingsEncoding::colourValue(dialog.selectedColor()));
}

TFrmSysInfo::TFrmSysInfo(QWidget *owner, const QString &actionCaption) : TSystemDialog(owner, actionCaption)
{
    setObjectName(QStringLiteral("FrmSysInfo"));
    setWindowTitle(QStringLiteral("系统参数设置"));

    const SettingsWindowFrame::Parts frame = SettingsWindowFrame::build(
        this, QStringLiteral("系统参数设置"), QStringLiteral("可设置系统参数，单据编号的命名规则及其他一些基本参数。"),
        QStringLiteral("Act_SysSet"));
    m_pages = frame.pages;
    m_pages->addTab(buildNumberingTab(), QStringLiteral("单据编号规则"));
    m_pages->addTab(buildFirstTab(), QStringLiteral("系统参数设置一"));
    m_pages->addTab(buildSecondTab(), QStringLiteral("系统参数设置二"));
    QWidget *termsTab = buildTermsTab();
    m_pages->addTab(termsTab, QStringLiteral("系统字段自定义"));
    m_pages->addTab(buildColoursTab(), QStringLiteral("单据状态颜色标识"));
    // The field-name grid is loaded lazily, on the first switch to its tab; isLoaded keeps later
    // switches from loading it again.
    connect(m_pages, &QTabWidget::currentChanged, this, [this, termsTab](int i) {
        if (m_pages->widget(i) == termsTab && !m_terms->isLoaded())
            loadTerms();
    });

    connect(frame.ok, &QPushButton::clicked, this, &TFrmSysInfo::save);

    // bindRows must come after all build*Tab calls, because it reads the widgets and the m_checks
    // and m_colours maps they fill.
    bindRows();
    QString error;
    // A failed load is reported, and the dialog still opens with whatever the widgets hold.
    if (!m_binder.load(Database::con1(), &error))
        MessageService::error(this, error);
    m_autoStart->setChecked(SysInfoRules::isAutoRun());
    // save checks this flag before touching the autostart entry, so the entry is changed only
    // after its current state was shown in the box.
    m_autoStartLoaded = true;
    if (!m_bills->load(Database::con1(), &error))
        MessageService::error(this, error);
    // Loading emits toggled only for checks whose state changes, so the enabled states and the
    // sample are set once explicitly here.
    applyEnables();
    updateSample();
    // The dialog keeps its natural size but never less than 620 by 440, and it cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(620, 440)));
}

// Each check made here is stored under its settings row in m_checks, named Chk plus the row, and
// re-runs applyEnables whenever it is toggled.
QCheckBox *TFrmSysInfo::check(int row, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QStringLiteral("Chk%1").arg(row));
    m_checks.insert(row, box);
    connect(box, &QCheckBox::toggled, this, &TFrmSysInfo::applyEnables);
    return box;
}

QWidget *TFrmSysInfo::buildNumberingTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabNumbering"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("顺序号生成规则："), page));
    const struct
    {
        const char *caption;
        const char *first;
        const char *second;
    } options[] = {
        {"顺序号一直递增", "XSD-2014-01-01-001 ~ XSD-2014-01-01-099", "XSD-2014-01-02-099 ~ XSD-2099-01-31-999"},
        {"每月重新从1开始递增", "XSD-2014-01-01-001 ~ XSD-2014-01-31-999", "XSD-2014-02-01-001 ~ XSD-2014-02-28-999"},
        {"每日重新从1开始递增", "XSD-2014-01-01-001 ~ XSD-2014-01-01-999", "XSD-2014-01-02-001 ~ XSD-2014-01-02-999"}};
    // The button group makes the three restart choices exclusive; the third, restarting daily,
    // stays checked until the stored row is loaded.
    auto *group = new QButtonGroup(page);
    for (int i = 0; i < 3; ++i) {
        m_restart[i] = new QRadioButton(QString::fromUtf8(options[i].caption), page);
        m_restart[i]->setObjectName(QStringLiteral("RadRestart%1").arg(i + 1));
        // Each tooltip shows two sample number ranges for that rule, one per line.
        m_restart[i]->setToolTip(QStringLiteral("示例：\n") + QString::fromUtf8(options[i].first) + QLatin1Char('\n')
                                 + QString::fromUtf8(options[i].second));
        group->addButton(m_restart[i]);
        row->addWidget(m_restart[i]);
    }
    m_restart[2]->setChecked(true);
    row->addStretch();
    m_bills = new TBillRulesGrid(page);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(m_bills, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("Insert 键新增单据类型，Ctrl+Delete 删除；系统内置的单据类型不能删除。"), page));
    return page;
}

QWidget *TFrmSysInfo::buildFirstTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    // One hint object, owned by the dialog, serves both the update server edit and the backup
    // folder edit.
    auto *hint = new TextHint(this);

    auto *group = new QGroupBox(QStringLiteral("系统升级与数据备份"), page);
    auto *grid = new QGridLayout(group);
    // r is the grid row; it moves on after the last widget of each line, so each r++ closes one
    // line of the group.
    int r = 0;
    grid->addWidget(check(SettingsRow::kUpdateCheck, QStringLiteral("自动探测系统最新版本，并提示升级"), group), r++, 0,
                    1, 4);
    m_server = new QLineEdit(group);
    m_server->setObjectName(QStringLiteral("Edt%1").arg(SettingsRow::kUpdateServer));
    m_server->installEventFilter(hint);
    m_port = new QLineEdit(group);
    m_port->setObjectName(QStringLiteral("Edt%1").arg(SettingsRow::kUpdatePort));
    // The port edit accepts only whole numbers from 0 to 65535, the range of a TCP or UDP port.
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    m_port->setMaximumWidth(60);
    grid->addWidget(new QLabel(QStringLiteral("升级网址："), group), r, 0, Qt::AlignRight);
    grid->addWidget(m_server, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("端口："), group), r, 2, Qt::AlignRight);
    grid->addWidget(m_port, r++, 3);

    grid->addWidget(check(SettingsRow::kBackupOnExit, QStringLiteral("系统关闭时自动备份数据"), group), r++, 0, 1, 4);
    m_folder = new QLineEdit(group);
    m_folder->setObjectName(QStringLiteral("Edt%1").arg(SettingsRow::kBackupFolder));
    m_folder->installEventFilter(hint);
    m_folderButton = new QToolButton(group);
    m_folderButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_folderButton->setText(QStringLiteral("..."));
    connect(m_folderButton, &QToolButton::clicked, this, [this] {
        const QString dir =
            FileDialogs::instance().getExistingDirectory(this, QStringLiteral("选择数据备份目录"), m_folder->text());
        if (!dir.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(dir));
    });
    grid->addWidget(new QLabel(QStringLiteral("备份数据存放目录："), group), r, 0, Qt::AlignRight);
    grid->addWidget(m_folder, r, 1, 1, 2);
    grid->addWidget(m_folderButton, r++, 3);

    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(check(SettingsRow::kDeleteOldBackups, QStringLiteral("自动删除早于此时间的备份文件"), group));
    m_backupDays = new QSpinBox(group);
    m_backupDays->setObjectName(QStringLiteral("Spin%1").arg(SettingsRow::kBackupDays));
    // The range of 1 to 999 days and the start value of 30 match the default of 30 given to this
    // row in bindRows.
    m_backupDays->setRange(1, 999);
    m_backupDays->setValue(30);
    daysRow->addWidget(m_backupDays);
    m_daysLabel = new QLabel(QStringLiteral("天"), group);
    daysRow->addWidget(m_daysLabel);
    daysRow->addStretch();
    grid->addLayout(daysRow, r++, 0, 1, 4);

    auto *clockRow = new QHBoxLayout;
    clockRow->addWidget(check(SettingsRow::kClockSync, QStringLiteral("自动与Internet时间服务器同步"), group));
    m_timeServerLabel = new QLabel(QStringLiteral("服务器："), group);
    m_timeServer = new QComboBox(group);
    m_timeServer->setObjectName(QStringLiteral("Cbo%1").arg(SettingsRow::kClockServer));
    m_timeServer->setEditable(true);
    m_timeServer->addItems(timeServers());
    m_syncButton = new QPushButton(QStringLiteral("立即更新(&U)"), group);
    m_syncButton->setObjectName(QStringLiteral("RzBitBtn3"));
    m_syncButton->setAutoDefault(false);
    connect(m_syncButton, &QPushButton::clicked, this, &TFrmSysInfo::syncNow);
    clockRow->addWidget(m_timeServerLabel);
    clockRow->addWidget(m_timeServer, 1);
    clockRow->addWidget(m_syncButton);
    grid->addLayout(clockRow, r++, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    auto *log = new QGroupBox(QStringLiteral("操作日志记录"), page);
    auto *logGrid = new QGridLayout(log);
    m_logMax = new QSpinBox(log);
    m_logMax->setObjectName(QStringLiteral("Spin%1").arg(SettingsRow::kLogMaxRows));
    // Allows 0 to 10000 in steps of 100, where 0 means no limit as the label beside it says; the
    // start value of 100 matches the binder's default.
    m_logMax->setRange(0, 10000);
    m_logMax->setSingleStep(100);
    m_logMax->setValue(100);
    logGrid->addWidget(new QLabel(QStringLiteral("系统日志最大记录数："), log), 0, 0);
    logGrid->addWidget(m_logMax, 0, 1);
    logGrid->addWidget(new QLabel(QStringLiteral("0为无限制，以下选项不再生效。"), log), 0, 2);
    logGrid->addWidget(new QLabel(QStringLiteral("当达到最大记录数时："), log), 1, 0, 1, 3);
    auto *keepRow = new QHBoxLayout;
    m_logKeepDays = new QRadioButton(QStringLiteral("清除久于"), log);
    m_logKeepDays->setObjectName(QStringLiteral("RadLogDays"));
    m_logDays = new QSpinBox(log);
    m_logDays->setObjectName(QStringLiteral("Spin%1").arg(SettingsRow::kLogKeepDays));
    // Log age is kept between 1 and 31 days.
    m_logDays->setRange(1, 31);
    m_logDays->setValue(30);
    keepRow->addWidget(m_logKeepDays);
    keepRow->addWidget(m_logDays);
    keepRow->addWidget(new QLabel(QStringLiteral("天的日志记录"), log));
    m_logClearAll = new QRadioButton(QStringLiteral("清除所有日志记录"), log);
    m_logClearAll->setObjectName(QStringLiteral("RadLogAll"));
    keepRow->addSpacing(20);
    keepRow->addWidget(m_logClearAll);
    keepRow->addStretch();
    // The two clearing choices share the log group as parent and so are exclusive; keeping recent
    // days is the start state before loading.
    m_logKeepDays->setChecked(true);
    logGrid->addLayout(keepRow, 2, 0, 1, 3);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addWidget(log);
    layout->addStretch();
    return page;
}

QWidget *TFrmSysInfo::buildSecondTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto *start = new QGroupBox(QStringLiteral("系统启动与登录"), page);
    auto *startLayout = new QVBoxLayout(start);
    startLayout->addWidget(check(SettingsRow::kCalendarAtStart, QStringLiteral("随系统启动万年历"), start));
    // Not made through check: the autostart flag is not a settings row, so it is not in m_checks
    // and is handled apart in the constructor and in save.
    m_autoStart = new QCheckBox(QStringLiteral("登录桌面时自动启动系统"), start);
    m_autoStart->setObjectName(QStringLiteral("ChkAutoRun"));
    startLayout->addWidget(m_autoStart);

    auto *background = new QGroupBox(QStringLiteral("主窗口背景图片"), page);
    auto *backgroundGrid = new QGridLayout(background);
    m_picture = new QLineEdit(background);
    m_picture->setObjectName(QStringLiteral("Edt%1").arg(SettingsRow::kBackgroundPicture));
    m_picture->installEventFilter(new TextHint(this));
    auto *pictureButton = new QToolButton(background);
    pictureButton->setObjectName(QStringLiteral("SpeedButton2"));
    pictureButton->setText(QStringLiteral("..."));
    // The file dialog starts from the current path and offers JPEG and BMP files; a cancel leaves
    // the edit unchanged.
    connect(pictureButton, &QToolButton::clicked, this, [this] {
        const QString file = FileDialogs::instance().getOpenFileName(
            this, QStringLiteral("选择图片"), m_picture->text(), QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp)"));
        if (!file.isEmpty())
            m_picture->setText(QDir::toNativeSeparators(file));
    });
    m_centred = new QRadioButton(QStringLiteral("图片居中显示"), background);
    // Both mode buttons carry the same row number in their names, since one row,
    // kBackgroundProportional, holds the choice between them.
    m_centred->setObjectName(QStringLiteral("Rad%1Centred").arg(SettingsRow::kBackgroundProportional));
    m_stretched = new QRadioButton(QStringLiteral("图片拉伸显示"), background);
    m_stretched->setObjectName(QStringLiteral("Rad%1Stretched").arg(SettingsRow::kBackgroundProportional));
    m_stretched->setChecked(true);
    backgroundGrid->addWidget(new QLabel(QStringLiteral("背景图片所在路径："), background), 0, 0);
    backgroundGrid->addWidget(m_picture, 0, 1);
    backgroundGrid->addWidget(pictureButton, 0, 2);
    auto *modes = new QHBoxLayout;
    modes->addWidget(m_centred);
    modes->addWidget(m_stretched);
    modes->addStretch();
    backgroundGrid->addLayout(modes, 1, 0, 1, 3);

    auto *features = new QGroupBox(QStringLiteral("系统功能自定义"), page);
    auto *featuresGrid = new QGridLayout(features);
    const struct
    {
        int row;
        const char *caption;
    } switches[] = {{SettingsRow::kFeatureBatchBack, "使用批量回单功能"},
                    {SettingsRow::kFeatureSysInit, "使用系统初始化功能"},
                    {SettingsRow::kFeatureSysLog, "使用系统日志功能"},
                    {SettingsRow::kFeaturePrintStyle, "使用打印样式设计功能"},
                    {SettingsRow::kFeatureCompression, "使用压缩数据库功能"},
                    {SettingsRow::kQuotations, "使用客户报价模块功能"}};
    int i = 0;
    for (const auto &s : switches) {
        // Two switches go on each grid row: index i goes to row i / 2 and column i % 2, so the
        // fourth switch (i = 3) sits at row 1, column 1.
        featuresGrid->addWidget(check(s.row, QString::fromUtf8(s.caption), features), i / 2, i % 2);
        ++i;
    }

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(start);
    layout->addWidget(background);
    layout->addWidget(features);
    layout->addStretch();
    return page;
}

QWidget *TFrmSysInfo::buildTermsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    m_terms = new TSysFieldGrid(page);
    (new QVBoxLayout(page))->addWidget(m_terms);
    return page;
}

QWidget *TFrmSysInfo::buildColoursTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabColours"));
    QCheckBox *on =
        check(SettingsRow::kStateColours, QStringLiteral("启用单据状态颜色标识功能(单据列表中显示颜色)"), page);
    // Captions for the four bill states, in the order of the four rows in each colour group.
    const QString states[4] = {QStringLiteral("已打印的单据："), QStringLiteral("已签回的单据："),
                               QStringLiteral("已收款的单据："), QStringLiteral("已作废的单据：")};
    // rows is a reference to an array of exactly four, so kStateBackgrounds and kStateTexts must
    // each hold four rows or this does not compile; each box is stored under its row in m_colours.
    auto colourGroup = [&](const QString &title, const int(&rows)[4]) {
        auto *g = new QGroupBox(title, page);
        auto *grid = new QGridLayout(g);
        for (int k = 0; k < 4; ++k) {
            auto *label = new QLabel(states[k], g);
            auto *box = new TColourBox(g);
            box->setObjectName(QStringLiteral("Colour%1").arg(rows[k]));
            m_colours.insert(rows[k], box);
            // Labels and boxes are collected so applyEnables can enable or disable all eight with
            // the state-colour check; the key-field colour below is not in this list and stays
            // enabled.
            m_stateColourWidgets << label << box;
            grid->addWidget(label, k, 0);
            grid->addWidget(box, k, 1);
        }
        return g;
    };
    auto *groups = new QHBoxLayout;
    groups->addWidget(colourGroup(QStringLiteral("背景颜色"), SettingsRow::kStateBackgrounds));
    groups->addWidget(colourGroup(QStringLiteral("字体颜色"), SettingsRow::kStateTexts));

    auto *key = new QGroupBox(QStringLiteral("关键字段"), page);
    auto *keyGrid = new QGridLayout(key);
    m_bold = new QCheckBox(QStringLiteral("粗体"), key);
    m_bold->setObjectName(QStringLiteral("ChkBold"));
    m_italic = new QCheckBox(QStringLiteral("斜体"), key);
    m_italic->setObjectName(QStringLiteral("ChkItalic"));
    m_underline = new QCheckBox(QStringLiteral("下划线"), key);
    m_underline->setObjectName(QStringLiteral("ChkUnderline"));
    auto *keyColour = new TColourBox(key);
    keyColour->setObjectName(QStringLiteral("Colour%1").arg(SettingsRow::kLabelColour));
    m_colours.insert(SettingsRow::kLabelColour, keyColour);
    m_sample = new QLabel(QStringLiteral("翎澈送货单"), key);
    m_sample->setObjectName(QStringLiteral("LblSample"));
    for (QCheckBox *b : {m_bold, m_italic, m_underline})
        connect(b, &QCheckBox::toggled, this, &TFrmSysInfo::updateSample);
    // The sample redraws whenever a style check is toggled and whenever the key-field colour box
    // changes.
    connect(keyColour, &TColourBox::changed, this, &TFrmSysInfo::updateSample);
    keyGrid->addWidget(new QLabel(QStringLiteral("显示格式："), key), 0, 0);
    keyGrid->addWidget(m_bold, 0, 1);
    keyGrid->addWidget(m_italic, 0, 2);
    keyGrid->addWidget(m_underline, 0, 3);
    keyGrid->addWidget(new QLabel(QStringLiteral("字体颜色："), key), 1, 0);
    keyGrid->addWidget(keyColour, 1, 1);
    keyGrid->addWidget(new QLabel(QStringLiteral("范例："), key), 1, 2);
    keyGrid->addWidget(m_sample, 1, 3);
    keyGrid->setColumnStretch(4, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(on);
    layout->addLayout(groups);
    layout->addWidget(key);
    layout->addStretch();
    return page;
}

void TFrmSysInfo::bindRows()
{
    using namespace SettingsRow;
    // A colour that cannot be read shows the row's delivered colour.
    auto colour = [this](int row) {
        TColourBox *box = m_colours.value(row);
        // The delivered default comes from the row's declaration text through
        // SettingsEncoding::toInt and is cast to the unsigned colour value.
        const quint32 delivered = quint32(SettingsEncoding::toInt(QString::fromUtf8(declaration(row)->delivered), 0));
        // The setter and getter lambdas capture the box pointer, so the binder reads and writes
        // that box directly on load and on save.
        m_binder.colourValue(
            row, [box](quint32 v) { box->setValue(v); }, [box] { return box->value(); }, delivered);
    };
    // Rows in the order they are saved; a row that cannot be read shows its delivered value.
    m_binder.radioIndex(kNumberRestart, {m_restart[0], m_restart[1], m_restart[2]}, 2, 1);
    m_binder.flag(kBackupOnExit, m_checks.value(kBackupOnExit));
    m_binder.flag(kDeleteOldBackups, m_checks.value(kDeleteOldBackups));
    // The default of 30 repeats the spin box's start value set in buildFirstTab.
    m_binder.number(kBackupDays, m_backupDays, 30);
    const QString programDir = AppPaths::programDir();
    // The backup folder is bound by hand: loading shows the stored text through
    // SysInfoRules::shownBackupFolder with the program folder, while saving takes the edit's text
    // as typed.
    m_binder.add({kBackupFolder, QString(),
                  [this, programDir](const QString &t) {
                      m_folder->setText(SysInfoRules::shownBackupFolder(t, programDir));
                      return true;
                  },
                  [this] { return m_folder->text(); }});
    m_binder.number(kLogMaxRows, m_logMax, 100);
    m_binder.number(kLogKeepDays, m_logDays, 30);
    m_binder.boolText(kLogKeepRecent, m_logKeepDays, m_logClearAll, true);
    for (int row : kStateBackgrounds)
        colour(row);
    for (int row : kStateTexts)
        colour(row);
    m_binder.flag(kStateColours, m_checks.value(kStateColours));
    m_binder.flag(kClockSync, m_checks.value(kClockSync));
    m_binder.text(kClockServer, m_timeServer, timeServers().first());
    m_binder.labelStyle(kLabelStyle, m_bold, m_italic, m_underline);
    colour(kLabelColour);
    m_binder.flag(kUpdateCheck, m_checks.value(kUpdateCheck));
    m_binder.text(kBackgroundPicture, m_picture);
    m_binder.flag(kBackgroundProportional, m_centred, m_stretched, false);
    m_binder.flag(kCalendarAtStart, m_checks.value(kCalendarAtStart));
    for (int row :
         {kFeatureBatchBack, kFeatureSysInit, kFeatureSysLog, kFeaturePrintStyle, kFeatureCompression, kQuotations})
        m_binder.flag(row, m_checks.value(row));
    m_binder.text(kUpdateServer, m_server);
    m_binder.text(kUpdatePort, m_port);
}

// Each dependent widget is enabled exactly while its controlling check is ticked. The checks are
// looked up by row in m_checks, so every row used here must have been created through check before
// this runs.
void TFrmSysInfo::applyEnables()
{
    const bool update = m_checks.value(SettingsRow::kUpdateCheck)->isChecked();
    m_server->setEnabled(update);
    m_port->setEnabled(update);
    const bool backup = m_checks.value(SettingsRow::kBackupOnExit)->isChecked();
    m_folder->setEnabled(backup);
    m_folderButton->setEnabled(backup);
    const bool prune = m_checks.value(SettingsRow::kDeleteOldBackups)->isChecked();
    m_backupDays->setEnabled(prune);
    m_daysLabel->setEnabled(prune);
    const bool clock = m_checks.value(SettingsRow::kClockSync)->isChecked();
    m_timeServer->setEnabled(clock);
    m_timeServerLabel->setEnabled(clock);
    m_syncButton->setEnabled(clock);
    const bool colours = m_checks.value(SettingsRow::kStateColours)->isChecked();
    for (QWidget *w : m_stateColourWidgets)
        w->setEnabled(colours);
}

void TFrmSysInfo::updateSample()
{
    // Starts from the label's own font, so family and size stay and only bold, italic and
    // underline follow the checks.
    QFont f = m_sample->font();
    f.setBold(m_bold->isChecked());
    f.setItalic(m_italic->isChecked());
    f.setUnderline(m_underline->isChecked());
    m_sample->setFont(f);
    TColourBox *box = m_colours.value(SettingsRow::kLabelColour);
    QPalette p = m_sample->palette();
    // An undecodable key colour falls back to the dialog's window text colour, so the sample still
    // has a readable default.
    p.setColor(QPalette::WindowText, SettingsEncoding::colour(SettingsEncoding::colourValueText(box->value()))
                                         .value_or(palette().windowText().color()));
    m_sample->setPalette(p);
}

void TFrmSysInfo::loadTerms()
{
    QString error;
    // Errors are shown, and the tab stays open.
    if (!m_terms->load(Database::con1(), &error))
        MessageService::error(this, error);
}

void TFrmSysInfo::syncNow()
{
    // The button is off while ClockSync::syncNow runs, so a second click cannot start another
    // sync; the trimmed combo text is the server that is asked.
    m_syncButton->setEnabled(false);
    QString error;
    const bool set = ClockSync::syncNow(m_timeServer->currentText().trimmed(), &error);
    if (set)
        MessageService::information(this, kSyncDone);
    else
        MessageService::error(this, error, QStringLiteral("提示"));
    // Afterwards the button follows the clock-sync check again, the same rule applyEnables keeps.
    m_syncButton->setEnabled(m_checks.value(SettingsRow::kClockSync)->isChecked());
}

bool TFrmSysInfo::save()
{
    // Called before anything is read, so the widgets hold their final input when the folder is
    // checked and the rows are saved.
    PendingInput::commit(this);
    // The backup folder must exist; the program's own folder is made when it is the one chosen.
    if (!SysInfoRules::ensureBackupFolder(m_folder->text(), AppPaths::programDir())) {
        MessageService::information(this, kNoFolderMessage);
        // Index 1 is the 系统参数设置一 tab, the second one added in the constructor, which holds the
        // backup folder edit.
        m_pages->setCurrentIndex(1);
        m_folder->setFocus();
        return false;
    }
    QString error;
    TFMain *main = TFMain::instance();
    // main may be null when no main window exists; then nullptr is passed in place of its
    // SysParams.
    const bool ok = m_binder.save(Database::con1(), main ? &main->SysParams() : nullptr, &error, [this](QString *why) {
        // The grids are saved from the binder's callback, and && stops at the first failure: the
        // field names are not written when the bill rules fail, and why carries the message into
        // error.
        return m_bills->save(Database::con1(), why) && m_terms->save(Database::con1(), why);
    });
    if (!ok) {
        MessageService::error(this, error);
        return false;
    }
    // The field names are applied to the main window only when their tab was loaded and a main
    // window exists.
    if (m_terms->isLoaded() && main)
        SysInfoRules::applySysFields(*main, m_terms->terms());
    // The autostart entry is a file of the user's, outside the database: a failure is told, not hidden.
    if (m_autoStartLoaded && m_autoStart->isChecked() != SysInfoRules::isAutoRun()
        && !SysInfoRules::setAutoRun(m_autoStart->isChecked(), QCoreApplication::applicationFilePath(), &error))
        MessageService::warning(this, error, QStringLiteral("提示"));
    MessageService::information(this, kSavedMessage);
    // Every failure above except the autostart one returns false and keeps the dialog open; an
    // autostart failure is only warned about, and the dialog still closes.
    accept();
    return true;
}
