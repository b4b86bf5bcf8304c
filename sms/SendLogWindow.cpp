/*
 * Shows the SMS send log from tSendList on the connection SmsSendLog provides, with a toolbar for
 * clearing, exporting, filtering, finding, moving through rows and printing, and a context menu
 * that switches between newest-first and oldest-first order. Both closeEvent and the destructor
 * close the data set and call SmsSendLog::release. TFrmSMSProperty, opened by double-click or the
 * menu, works on the window's own DataSet: its previous and next buttons and F2/F3 move that data
 * set's current row, and showRow copies the new row into its read-only fields.
 */
#include "sms/SendLogWindow.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/office/GridExcelExport.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/LocateDialog.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/ListDataSets.h"
#include "shell/ListLayoutRun.h"
#include "shell/OperationLog.h"
#include "shell/RightsCheck.h"
#include "sms/SmsCommon.h"
#include "sms/SmsSendLog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("FrmSMSSendEvent");
enum Right { Clear = 20, Print = 21, Design = 22 };
// Rights are checked on the XSGL tree at the positions in Right.
bool allowed(int pos, QWidget *owner) { return RightsCheck::check(Rights::Tree::XSGL, pos, true, owner); }
} // namespace

TFrmSMSSendEvent::TFrmSMSSendEvent(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmSMSSendEvent"));
    setWindowTitle(QStringLiteral("短信发送记录"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    QString error;
    // A failed connection leaves its message in `error`; the data set is still created so the grid
    // and toolbar exist, and the message is shown after the window is built.
    m_log = new DataSet(SmsSendLog::database(&error), this);
    m_log->setObjectName(QStringLiteral("SMSLog"));
    m_model = new DataSetModel(m_log, this);
    m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_model);
    m_grid->setAlternatingRowColors(true);
    // Bulk sends log thousands of numbers in one row: the grid shows the start, the window's detail shows all.
    DBGridColumn numbers = DBGridColumn::make(QStringLiteral("fMobNO"), QStringLiteral("接收号码"), 100);
    numbers.maxDisplayBytes = 5000;
    DBGridColumn message = DBGridColumn::make(QStringLiteral("fMSB"), QStringLiteral("短信内容"), 302);
    message.maxDisplayBytes = 5000;
    m_grid->setColumns({DBGridColumn::make(QStringLiteral("fUserID"), QStringLiteral("编号"), 80),
                        DBGridColumn::make(QStringLiteral("fUser"), QStringLiteral("操作员"), 100), numbers,
                        DBGridColumn::make(QStringLiteral("fSTime"), QStringLiteral("发送时间"), 150), message,
                        DBGridColumn::make(QStringLiteral("fPCIP"), QStringLiteral("IP地址"), 100, false),
                        DBGridColumn::make(QStringLiteral("fPCName"), QStringLiteral("电脑名称"), 100, false)});
    ListDataSets::attach(ListDataSets::kSMSLog, m_log, m_grid);
    // Double-click opens the properties of the current row.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { showProperties(); });

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("AdvToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Print and preview need rows; a layout can be designed on an empty log.
    const auto runLayout = [this](ListLayoutRun::Mode mode) {
        const bool design = mode == ListLayoutRun::Mode::Design;
        if (!allowed(design ? Design : Print, this))
            return;
        if (!design && m_log->isEmpty()) {
            MessageService::information(this, QStringLiteral("表记录为空，操作无效！"));
            return;
        }
        ListLayoutRun::run({QStringLiteral("E001"), windowTitle(), {}, mode, this});
    };
    m_actions = SmsCommon::addToolActions(
        this, bar,
        {
            {{"Act_Clear", "清除", ""}, [this] { clearLog(); }},
            {{"Act_Export", "导出", "Ctrl+S"},
             [this] { ExportGridToExcel(m_grid, QStringLiteral("短信发送记录"), windowTitle()); }},
            {{"Act_Refresh", "刷新", "F5"}, [this] { reload(); }},
            {{"Act_Filter", "过滤", "Ctrl+M"},
             [this] {
                 // The filter offers number, text, send time, operator and user code.
                 FilterDialog::run(m_grid, {QStringLiteral("fMobNO"), QStringLiteral("fMSB"), QStringLiteral("fSTime"),
                                            QStringLiteral("fUser"), QStringLiteral("fUserID")});
             }},
            {{"Act_Close", "关闭", "Esc"}, [this] { close(); }},
            {{"Act_Find", "查找", "Ctrl+F"}, [this] { LocateDialog::run(m_grid, QStringLiteral("fUser")); }},
            {{"Act_First", "首条", "F1", "快捷键(F1)"}, [this] { m_log->first(); }},
            {{"Act_Prior", "上条", "F2", "快捷键(F2)"}, [this] { m_log->prior(); }},
            {{"Act_Next", "下条", "F3", "快捷键(F3)"}, [this] { m_log->next(); }},
            {{"Act_Last", "末条", "F4", "快捷键(F4)"}, [this] { m_log->last(); }},
            {{"Act_Preview", "预览", "Ctrl+F2"}, [runLayout] { runLayout(ListLayoutRun::Mode::Preview); }},
            {{"Act_Print", "打印", "Ctrl+P"}, [runLayout] { runLayout(ListLayoutRun::Mode::Print); }},
            {{"Act_Design", "设计", "F12"}, [runLayout] { runLayout(ListLayoutRun::Mode::Design); }},
        });

    // Context menu: refresh, order, properties.
    auto *order = new QActionGroup(this);
    // The two order actions share a QActionGroup, which is exclusive by default; newest-first
    // starts checked.
    m_newest = new QAction(QStringLiteral("后进先出"), order);
    m_newest->setObjectName(QStringLiteral("N_LastFirst"));
    m_newest->setCheckable(true);
    m_newest->setChecked(true);
    m_oldest = new QAction(QStringLiteral("先进先出"), order);
    m_oldest->setObjectName(QStringLiteral("N_FirstFirst"));
    m_oldest->setCheckable(true);
    // setNewestFirst also sets both check marks itself before reopening the list.
    connect(m_newest, &QAction::triggered, this, [this] { setNewestFirst(true); });
    connect(m_oldest, &QAction::triggered, this, [this] { setNewestFirst(false); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The menu is rebuilt on each request and lives only until exec returns; refresh and the
        // order actions belong to the window, so they outlive it.
        QMenu menu(this);
        menu.addAction(action(QStringLiteral("Act_Refresh")));
        menu.addSeparator();
        QMenu *view = menu.addMenu(QStringLiteral("查看"));
        view->addAction(m_newest);
        view->addAction(m_oldest);
        menu.addAction(QStringLiteral("属性"), this, &TFrmSMSSendEvent::showProperties);
        // The position arrives in viewport coordinates and is mapped to global for exec.
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);
    resize(800, 534);

    if (!error.isEmpty())
        MessageService::error(this, QStringLiteral("连接数据库失败，原因：") + QLatin1Char('\r') + error);
    // The layout is restored whether or not the connection worked.
    LoadGridLayout(m_grid, kSection);
    if (error.isEmpty()) // the failure to connect has been said once
        reload();
}

// However the window went (closed, Esc, or freed by its opener), the log's connection is let go.
TFrmSMSSendEvent::~TFrmSMSSendEvent()
{
    m_log->close();
    SmsSendLog::release();
}

QAction *TFrmSMSSendEvent::action(const QString &name) const { return SmsCommon::findAction(m_actions, name); }

void TFrmSMSSendEvent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    WindowPlacement::centre(this);
}

void TFrmSMSSendEvent::setNewestFirst(bool on)
{
    // Reopening re-sorts the whole log in the database rather than the rows already in the grid.
    m_newestFirst = on;
    m_newest->setChecked(on);
    m_oldest->setChecked(!on);
    reload();
}

void TFrmSMSSendEvent::reload()
{
    // Any row filter on the grid is cleared first, so each reload starts from the whole log.
    m_grid->clearRowFilter();
    try {
        // The connection is asked for on every reload, so the data set uses whatever
        // SmsSendLog::database returns now.
        m_log->setConnection(SmsSendLog::database());
        // Sorted by fID: ascending for oldest-first, with Desc appended for newest-first.
        m_log->open(QStringLiteral("Select * From tSendList Order By fID")
                    + (m_newestFirst ? QStringLiteral(" Desc") : QString()));
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

void TFrmSMSSendEvent::clearLog()
{
    if (!allowed(Clear, this))
        return;
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要清空日志记录吗？")))
        return;
    QString error;
    // A failed clear is reported, and the log is reopened either way so the grid matches what is
    // left.
    if (!SmsSendLog::clear(&error))
        MessageService::error(this, error);
    reload();
}

void TFrmSMSSendEvent::showProperties()
{
    // Needs an open data set; an empty one still opens the dialog, with blank fields.
    if (!m_log->isActive())
        return;
    // The dialog shares m_log rather than copying the row, so moving in it changes the window's
    // current row too.
    TFrmSMSProperty dialog(m_log, this);
    MessageService::modal(&dialog);
}

void TFrmSMSSendEvent::closeEvent(QCloseEvent *event)
{
    // Unlike the destructor, closing also saves the grid layout and logs the exit.
    SaveGridLayout(m_grid, kSection);
    SmsCommon::writeLog(OperationLog::kExit,
                        SmsCommon::actionCaption(QStringLiteral("Act_SMSSendQuery"), QStringLiteral("短信发送查询")));
    m_log->close();
    SmsSendLog::release();
    event->accept();
    QDialog::closeEvent(event);
}

// m_log is the opener's data set; the dialog reads and moves it but does not close it.
TFrmSMSProperty::TFrmSMSProperty(DataSet *log, QWidget *owner) : QDialog(owner), m_log(log)
{
    setObjectName(QStringLiteral("FrmSMSProperty"));
    setWindowTitle(QStringLiteral("短信属性"));
    auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    m_date = field("edtDate");
    m_userCode = field("edtUserCode");
    m_userName = field("edtUserName");
    m_computer = field("edtComputer");
    m_ip = field("edtIP");
    m_id = field("edtID");
    m_type = field("edtType");
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memoText"));
    m_text->setReadOnly(true);
    auto *page = new QGroupBox(QStringLiteral("短信详细信息"), this);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("日期(&A):"), m_date);
    form->addRow(QStringLiteral("用户编号(&C):"), m_userCode);
    form->addRow(QStringLiteral("用户名称(&U):"), m_userName);
    form->addRow(QStringLiteral("计 算 机(&O):"), m_computer);
    form->addRow(QStringLiteral("IP地址(&P):"), m_ip);
    form->addRow(QStringLiteral("记录ID(&I):"), m_id);
    form->addRow(QStringLiteral("描述(&D):"), m_text);
    form->addRow(QStringLiteral("类型(&L):"), m_type);

    // setAutoDefault(false) keeps these small buttons from becoming the default that Enter
    // presses.
    auto tool = [this](const char *name, const char *text, const char *hint) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setAutoDefault(false);
        b->setFixedWidth(48);
        return b;
    };
    QPushButton *copy = tool("btnCopy", "复制", "复制信息到粘贴板(Ctrl + C)");
    QPushButton *prior = tool("btnPrior", "▲", "上一条(F2)");
    QPushButton *next = tool("btnNext", "▼", "下一条(F3)");
    connect(copy, &QPushButton::clicked, this, &TFrmSMSProperty::copyToClipboard);
    connect(prior, &QPushButton::clicked, this, [this] {
        // The shared data set moves first, then the fields are refilled from its new current row.
        m_log->prior();
        showRow();
    });
    connect(next, &QPushButton::clicked, this, [this] {
        m_log->next();
        showRow();
    });
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *side = new QHBoxLayout;
    side->addWidget(copy);
    side->addWidget(prior);
    side->addWidget(next);
    side->addStretch();
    side->addWidget(box);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(page, 1);
    layout->addLayout(side);
    setFixedSize(393, 351);
    // Fills the fields from the row that was current when the dialog opened.
    showRow();
}

void TFrmSMSProperty::showRow()
{
    // With no rows every field is cleared instead of reading a value from an empty data set.
    const bool has = m_log->isActive() && !m_log->isEmpty();
    auto text = [this, has](const char *f) {
        return has ? m_log->value(QString::fromLatin1(f)).toString() : QString();
    };
    m_date->setText(text("fSTime"));
    m_userCode->setText(text("fUserID"));
    m_userName->setText(text("fUser"));
    m_computer->setText(text("fPCName"));
    m_ip->setText(text("fPCIP"));
    m_id->setText(text("fID"));
    m_text->setPlainText(text("fMSB"));
}

QString TFrmSMSProperty::copyText() const
{
    // Labels are padded to line up and joined with CRLF, with the description on the lines after
    // its label.
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("    日期:\t") + m_date->text() + nl + QStringLiteral("用户编号:\t") + m_userCode->text() + nl
           + QStringLiteral("用户名称:\t") + m_userName->text() + nl + QStringLiteral("计 算 机:\t")
           + m_computer->text() + nl + QStringLiteral("  IP地址:\t") + m_ip->text() + nl + QStringLiteral("  日志ID:\t")
           + m_id->text() + nl + QStringLiteral("    描述:") + nl + m_text->toPlainText() + nl;
}

void TFrmSMSProperty::copyToClipboard()
{
    QApplication::clipboard()->setText(copyText());
    MessageService::information(this, QStringLiteral("属性已经复制到剪贴板！"));
}

void TFrmSMSProperty::keyPressEvent(QKeyEvent *event)
{
    // F2 counts only without modifiers, so Ctrl+F2 and the like fall through to QDialog; F3 moves
    // whatever modifiers are held.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        m_log->prior();
        showRow();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        m_log->next();
        showRow();
        return;
    }
    // QKeySequence::Copy is the platform's copy shortcut, Ctrl+C on most systems.
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    // Every other key, Esc and Enter included, keeps QDialog's handling.
    QDialog::keyPressEvent(event);
}
