/*
 * Runs the phrase book window: a PhraseBrowser under a toolbar whose actions add, edit, delete,
 * refresh, filter, export, print and design the phrase list. Add, edit, delete, rename, print and
 * design are gated by a right from the JCSJ tree; deletions and renames are also logged through
 * SmsCommon::writeLog. Adding and editing go through TFrmBaseSMSAdd, whose saved signal reaches
 * showType to bring the saved type's node into view. A type is renamed in the tree itself: the
 * node's old text is recorded when it becomes current or is double-clicked, and itemChanged hands
 * the new text to typeEdited, which renames in PhraseStore or restores the old text.
 */
#include "sms/PhraseBookWindow.h"

#include "platform/db/DataSet.h"
#include "platform/office/GridExcelExport.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/ListDataSets.h"
#include "shell/ListLayoutRun.h"
#include "shell/OperationLog.h"
#include "shell/RightsCheck.h"
#include "sms/PhraseBrowser.h"
#include "sms/PhraseDialogs.h"
#include "sms/PhraseStore.h"
#include "sms/SmsCommon.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Set by the constructor and cleared by closeEvent or the destructor, but only while it still
// points to that window, so closing an older window never clears a newer one.
TFrmBaseSMS *g_current = nullptr;
const QString kSection = QStringLiteral("FrmBaseSMS");
// Positions passed to RightsCheck::check on the JCSJ tree; preview runs under Print, like
// printing.
enum Right { Add = 28, Edit = 29, Delete = 30, Print = 31, Design = 32 };

bool allowed(int pos, QWidget *owner) { return RightsCheck::check(Rights::Tree::JCSJ, pos, true, owner); }

QString bookCaption()
{
    return SmsCommon::actionCaption(QStringLiteral("Act_BaseSMS"), QStringLiteral("短信常用短语"));
}
} // namespace

TFrmBaseSMS *TFrmBaseSMS::current() { return g_current; }

TFrmBaseSMS::TFrmBaseSMS(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmBaseSMS"));
    setWindowTitle(QStringLiteral("短信常用短语库"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    g_current = this;
    m_browser = new PhraseBrowser(this);
    ListDataSets::attach(ListDataSets::kBaseSMS, m_browser->phrases(), m_browser->grid());
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("AdvToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    m_actions = SmsCommon::addToolActions(
        this, bar,
        {
            {{"Act_Add", "新增", "Ctrl+A"}, [this] { addPhrase(); }},
            {{"Act_Edit", "编辑", "Ctrl+E"}, [this] { editPhrase(); }},
            {{"Act_Delete", "删除", "Ctrl+D"}, [this] { deletePhrases(); }},
            {{"Act_Refresh", "刷新", "F5"}, [this] { m_browser->reload(); }},
            {{"Act_Filter", "过滤", "Ctrl+M"},
             [this] {
                 FilterDialog::run(m_browser->grid(), {QStringLiteral("fName"), QStringLiteral("fUserName")});
             }},
            // Export has no key of its own: Ctrl+M belongs to the filter.
            {{"Act_Export", "导出", ""},
             [this] { ExportGridToExcel(m_browser->grid(), windowTitle(), windowTitle()); }},
            {{"Act_Print", "打印", "F11"}, [this] { runLayout(Print, ListLayoutRun::Mode::Print); }},
            {{"Act_Preview", "预览", "F10"}, [this] { runLayout(Print, ListLayoutRun::Mode::Preview); }},
            {{"Act_Design", "设计", "F12"}, [this] { runLayout(Design, ListLayoutRun::Mode::Design); }},
            {{"Act_Close", "关闭", "Esc"}, [this] { close(); }},
        });
    bar->addSeparator();
    // The browser's search field is moved into this toolbar and capped at 200 pixels.
    m_browser->searchEdit()->setMaximumWidth(200);
    bar->addWidget(m_browser->searchEdit());

    // Double-clicking a row edits it; on an empty list editPhrase opens a new phrase instead.
    connect(m_browser->grid(), &QAbstractItemView::doubleClicked, this, [this] { editPhrase(); });
    // Multi-select is what lets deletePhrases remove several rows at once.
    m_browser->grid()->setMultiSelect(true);
    QTreeWidget *tree = m_browser->tree();
    // Only a type node's label can be edited, and only by a double-click or F2.
    tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Both this and the currentItemChanged handler record the node's text before an edit starts;
    // typeEdited reads it as the old name, because by the time itemChanged fires the item already
    // holds the new text.
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { m_editedType = item->text(0); });
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            m_editedType = item->text(0);
    });
    // itemChanged also fires for nodes added by loadTypes or showType; typeEdited keeps those out
    // with m_loaded, its parent check and signal blocking.
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { typeEdited(item); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_browser, 1);
    resize(800, 534);
    // Restores what closeEvent saved with SaveGridLayout under the same section.
    LoadGridLayout(m_browser->grid(), kSection);
    // loadTypes selects the root, which lists every phrase; m_loaded is set only afterwards so no
    // itemChanged raised while nodes are added reaches renameType.
    m_browser->loadTypes();
    m_loaded = true;
}

TFrmBaseSMS::~TFrmBaseSMS()
{
    if (g_current == this)
        g_current = nullptr;
}

void TFrmBaseSMS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    WindowPlacement::centre(this);
}

void TFrmBaseSMS::closeEvent(QCloseEvent *event)
{
    // Logs the exit, saves the grid layout for the next open, then closes the phrase data set
    // before accepting.
    SmsCommon::writeLog(OperationLog::kExit, bookCaption());
    SaveGridLayout(m_browser->grid(), kSection);
    m_browser->phrases()->close();
    if (g_current == this)
        g_current = nullptr;
    event->accept();
    QDialog::closeEvent(event);
}

// The phrase list prints as it is shown, also when empty.
void TFrmBaseSMS::runLayout(int right, ListLayoutRun::Mode mode)
{
    // Preview runs under the Print right, design under Design; the right is checked for every
    // mode.
    if (allowed(right, this))
        ListLayoutRun::run({QStringLiteral("D001"), windowTitle(), {}, mode, this});
}

QAction *TFrmBaseSMS::action(const QString &name) const { return SmsCommon::findAction(m_actions, name); }

void TFrmBaseSMS::runDialog(qint64 id, const QString &type, const QString &text)
{
    // Save-and-new is always offered here; each save emits saved, which showType turns into
    // selecting that type's node so the list shows the saved phrase's type.
    TFrmBaseSMSAdd dialog(id, type, text, true, this);
    connect(&dialog, &TFrmBaseSMSAdd::saved, this, &TFrmBaseSMS::showType);
    MessageService::modal(&dialog);
}

void TFrmBaseSMS::addPhrase()
{
    if (!allowed(Add, this))
        return;
    // A new phrase starts in the selected type; with the root selected the type field starts
    // empty.
    runDialog(-1, m_browser->selectedType(), QString());
}

void TFrmBaseSMS::editPhrase()
{
    if (!allowed(Edit, this))
        return;
    // currentId is -1 when the data set is closed or has no rows.
    const qint64 id = m_browser->currentId();
    if (id < 0) {
        // An empty list: editing starts a new phrase.
        runDialog(-1, m_browser->selectedType(), QString());
        return;
    }
    // The dialog gets the current row's own type, not the selected node's, which differs when the
    // root or a search result is listed.
    runDialog(id, m_browser->currentType(), m_browser->currentText());
}

void TFrmBaseSMS::showType(const QString &type)
{
    // A type seen for the first time gets a node; signals are blocked so any itemChanged from the
    // new node can't reach typeEdited as a rename of m_editedType.
    if (!m_browser->typeNode(type)) {
        QSignalBlocker block(m_browser->tree());
        m_browser->addTypeNode(type);
    }
    // selectType reloads the list even when the node was already current, so the saved phrase
    // shows.
    m_browser->selectType(type);
}

void TFrmBaseSMS::deletePhrases()
{
    if (!allowed(Delete, this))
        return;
    DataSet *ds = m_browser->phrases();
    // isActive covers a failed open, isEmpty an empty list or search result.
    if (!ds->isActive() || ds->isEmpty()) {
        MessageService::information(this, QStringLiteral("数据记录为空，操作无效！"), QStringLiteral("系统信息"));
        return;
    }
    QList<int> rows = m_browser->grid()->selectedSourceRows();
    // With zero or one selected row only the current row is deleted, after the plain question;
    // from two rows up every selected row goes, after the stronger warning.
    if (rows.size() < 2) {
        if (!MessageService::askBeforeLoss(this, QStringLiteral("你确定要删除当前记录吗？")))
            return;
        rows = {ds->currentRow()};
    } else if (!MessageService::askBeforeLoss(this,
                                              QStringLiteral("您确定将所选择的数据删除? 注意：删除后不可恢复！"))) {
        return;
    }
    const QString caption = bookCaption();
    // Row indices stay valid through the loop because the data set is reopened only after it. The
    // first failure stops the loop: rows already removed stay removed and logged, the rest stay in
    // the table.
    for (int row : rows) {
        const qint64 id = ds->valueAt(row, QStringLiteral("fID")).toLongLong();
        const QString type = ds->valueAt(row, QStringLiteral("fType")).toString();
        const QString text = ds->valueAt(row, QStringLiteral("fName")).toString();
        QString error;
        if (!PhraseStore::remove(id, &error)) {
            MessageService::error(this, error);
            break;
        }
        SmsCommon::writeLog(OperationLog::kDelete,
                            caption + QStringLiteral(" 类型：") + type + QStringLiteral(" 短信内容：") + text);
    }
    // Reloads in every case so the list drops deleted rows, including those removed before a
    // failure.
    m_browser->reload();
}

bool TFrmBaseSMS::renameType(const QString &from, const QString &to)
{
    // An unchanged or blank name is refused before the right is checked; typeEdited then puts the
    // old text back.
    if (from == to || to.trimmed().isEmpty())
        return false;
    if (!allowed(Edit, this))
        return false;
    QString error;
    if (!PhraseStore::renameType(from, to, &error)) {
        MessageService::error(this, error);
        return false;
    }
    SmsCommon::writeLog(OperationLog::kModify,
                        bookCaption() + QStringLiteral(" 类型：") + from + QStringLiteral(" 改为：") + to);
    return true;
}

void TFrmBaseSMS::typeEdited(QTreeWidgetItem *item)
{
    // Only type nodes have a parent, so the root is ignored, as is any change before construction
    // ends.
    if (!m_loaded || !item || !item->parent())
        return;
    const QString from = m_editedType;
    const QString to = item->text(0).trimmed();
    // Blocking the tree keeps the setText calls and node removal below from raising itemChanged
    // again, which would re-enter this method.
    QSignalBlocker block(m_browser->tree());
    // Refused or failed: the node shows its old name again, e.g. renaming a type to spaces
    // restores the type it had.
    if (!renameType(from, to)) {
        item->setText(0, from);
        return;
    }
    item->setText(0, to);
    // Renaming onto an existing type joins the two: one node stays.
    for (int i = 0; i < item->parent()->childCount(); ++i) {
        QTreeWidgetItem *other = item->parent()->child(i);
        if (other != item && other->text(0) == to) {
            delete item->parent()->takeChild(item->parent()->indexOfChild(item));
            item = other;
            break;
        }
    }
    m_editedType = to;
    // Signals come back on before selecting, so currentItemChanged fires and the browser reloads
    // the list under the new name.
    block.unblock();
    m_browser->selectType(to);
}
