// The note window's commands: its actions and tool bar, the modes of every part, the options read when
// it is shown, and new / edit / copy / cancel.
#include "delivery/NotePrintCommands.h"
#include "delivery/SaleXSD.h"

#include "delivery/SaleXSDHeaderEditor.h"
#include "delivery/SaleXSDLineEditor.h"
#include "delivery/SaleXSDListPanel.h"
#include "delivery/SaleXSDMasterLists.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/widgets/ActionTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageService.h"
#include "shell/BrowseEditController.h"
#include "shell/RightsCheck.h"
#include "shell/SettingsService.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

using Mode = BrowseEditController::Mode;
using NoteHeaderRules::Entry;

namespace {
// Shown by act_xgExecute and Act_copyExecute when the list is inactive or empty; both then return.
const QString kEmptyList = QStringLiteral("表记录为空，操作无效！");

// Every action of the window with its short cut; the tool bar and menus pick from them.
const ActionTable::Entry kActions[] = {
    {"act_cx", "查询(F1)", "F1"},
    {"act_xz", "新增(F2)", "F2"},
    {"act_xg", "编辑(F3)", "F3"},
    {"act_sc", "删除(F4)", "F4"},
    {"Act_copy", "复制(F5)", "F5"},
    {"act_ok", "存盘(F6)", "F6"},
    {"act_can", "撤销(F7)", "F7"},
    {"act_dc", "导出(F9)", "F9"},
    {"act_yl", "预览(F10)", "F10"},
    {"act_dy", "打印(F11)", "F11"},
    {"Act_esc", "返回(Esc)", "Esc"},
    {"Act_xzdy", "选择格式打印", "Ctrl+F12"},
    {"Act_xzyl", "选择格式预览", "Ctrl+F2"},
    {"Act_pldy", "批量打印", "Ctrl+P"},
    {"Act_kbdy", "打印空白单据", "Ctrl+D"},
    {"Act_pcl", "批处理", ""},
    {"Act_zjyh", "追加一行", ""},
    {"Act_scyh", "删除一行", ""},
    {"Act_xzcp", "从列表中选择产品", ""},
    {"Act_first", "首张单", "Ctrl+Up"},
    {"Act_prior", "前一单", "Ctrl+Left"},
    {"Act_next", "后一单", "Ctrl+Right"},
    {"Act_last", "末张单", "Ctrl+Down"},
    {"Act_qh", "签回", ""},
    {"Act_sk", "收款", ""},
    {"Act_zf", "作废", ""},
    {"Act_track", "跟踪物流情况", ""},
};
} // namespace

// Creates every action of kActions, keyed in m_actions by object name, and connects the window's
// commands. It hands the full map to the line editor, then builds the tool bar, its drop-down
// menus and the More menu, and adds the bar to the window's layout, which must already exist.
void TFSaleXSD::buildActions()
{
    for (QAction *a : ActionTable::make(this, kActions))
        m_actions.insert(a->objectName(), a);
    // An unknown name gives a null action, since QHash::value returns a default value.
    auto act = [this](const char *n) { return m_actions.value(QString::fromLatin1(n)); };
    connect(act("act_cx"), &QAction::triggered, this, &TFSaleXSD::act_cxExecute);
    connect(act("act_xz"), &QAction::triggered, this, &TFSaleXSD::act_xzExecute);
    connect(act("act_xg"), &QAction::triggered, this, &TFSaleXSD::act_xgExecute);
    connect(act("Act_copy"), &QAction::triggered, this, &TFSaleXSD::Act_copyExecute);
    connect(act("act_can"), &QAction::triggered, this, &TFSaleXSD::act_canExecute);
    connect(act("Act_esc"), &QAction::triggered, this, &QWidget::close);
    // moveTo receives the name's position here: Act_first 0, Act_prior 1, Act_next 2, Act_last 3.
    const char *nav[] = {"Act_first", "Act_prior", "Act_next", "Act_last"};
    for (int i = 0; i < 4; ++i)
        connect(act(nav[i]), &QAction::triggered, this, [this, i] { moveTo(i); });
    connect(act("act_ok"), &QAction::triggered, this, &TFSaleXSD::act_okExecute);
    m_lineEditor->takeActions(m_actions);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *n : {"act_cx", "act_xz", "act_xg", "act_sc", "Act_copy"})
        bar->addAction(act(n));
    bar->addSeparator();
    bar->addAction(act("act_ok"));
    bar->addAction(act("act_can"));
    bar->addSeparator();
    bar->addAction(act("act_dc"));
    // The main action goes on the bar and heads its own menu; with MenuButtonPopup a click
    // triggers it and the arrow opens the extra actions. If the bar's widget is not a QToolButton,
    // the menu is never attached.
    auto addDrop = [&](QAction *main, std::initializer_list<const char *> items) {
        auto *menu = new QMenu(this);
        menu->addAction(main);
        for (const char *n : items)
            menu->addAction(act(n));
        bar->addAction(main);
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(main))) {
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    addDrop(act("act_yl"), {"Act_xzyl"});
    addDrop(act("act_dy"), {"Act_xzdy", "Act_pldy", "Act_kbdy"});

    m_moreMenu = new QMenu(this);
    m_moreMenu->setObjectName(QStringLiteral("PopupMenu_More"));
    for (const char *n : {"Act_zjyh", "Act_scyh", "Act_xzcp"})
        m_moreMenu->addAction(act(n));
    m_moreMenu->addSeparator();
    for (const char *n : nav)
        m_moreMenu->addAction(act(n));
    m_moreMenu->addSeparator();
    for (const char *n : {"Act_qh", "Act_sk", "Act_zf"})
        m_moreMenu->addAction(act(n));
    m_moreMenu->addSeparator();
    m_moreMenu->addAction(act("Act_pcl"));
    m_moreMenu->addAction(act("Act_track"));
    // Navigation is brought up to date just before the menu opens.
    connect(m_moreMenu, &QMenu::aboutToShow, m_listPanel, &SaleXSDListPanel::updateNavigation);
    auto *more = new QToolButton(bar);
    more->setObjectName(QStringLiteral("ToolButton_More"));
    more->setText(QStringLiteral("更多..."));
    more->setMenu(m_moreMenu);
    more->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(more);
    bar->addAction(act("Act_esc"));
    layout()->addWidget(bar);
}

// Registers with m_modes which actions and widgets are on in browse and in edit mode; the lambdas
// capture this, so they read the window's current m_entry and flags at each check.
void TFSaleXSD::registerModes()
{
    const auto browse = BrowseEditController::BrowseOnly;
    const auto edit = BrowseEditController::EditOnly;
    for (const char *n : {"act_cx", "act_xz", "Act_copy", "act_yl", "act_dy", "act_dc"})
        m_modes->addAction(m_actions.value(QString::fromLatin1(n)), browse);
    for (const char *n : {"act_ok", "act_can"})
        m_modes->addAction(m_actions.value(QString::fromLatin1(n)), edit);
    // The number box follows NoteHeaderRules::numberBoxEnabled, fed edit mode, the entry kind and
    // the BillInfo flags read in FormCreate.
    m_header->registerModes([this](Mode m) {
        return NoteHeaderRules::numberBoxEnabled(m == Mode::Edit, m_entry, m_autoCode, m_allowEdit);
    });
    m_modes->addWidget(m_listPanel->grid(), browse);
    m_modes->addWidget(m_listPanel->searchGroup(), browse);
    // Actions of saving, deleting, states and printing join with their rules; until then they stay off.
    for (const char *n : {"Act_pcl"})
        m_modes->addAction(m_actions.value(QString::fromLatin1(n)), [](Mode) { return false; });
    NotePrintCommands::wire(*this, *m_modes, m_actions);
    m_modes->addAction(m_actions.value(QStringLiteral("act_ok")), [this](Mode m) { return m == Mode::Edit; });
    connect(m_modes, &BrowseEditController::modeChanged, m_listPanel, &SaleXSDListPanel::updateNavigation);
}

// Restores the layouts and reads the numbering flags, then opens data in order: master lists
// before the search lists filled from them, then the pick lists, and the first notes last.
void TFSaleXSD::FormCreate()
{
    m_listPanel->loadLayout(kSection);
    m_lineEditor->loadLayout(kSection);

    QSqlQuery q(Database::con1());
    // When the query fails or finds no row, both flags keep their values; any non-zero value
    // counts as on.
    if (q.exec(QStringLiteral("Select A_AutoCode, A_AllowEdit From BillInfo Where A_ClassName = 'A'")) && q.next()) {
        m_autoCode = q.value(0).toInt() != 0;
        m_allowEdit = q.value(1).toInt() != 0;
    }

    m_masters->open();
    m_header->openLists();
    m_listPanel->fillSearchLists(*m_masters);
    m_lineEditor->openLists();
    m_listPanel->openFirst();
}

// Reads every settings row the window uses into m_settings in one snapshot, then applies the line
// options, the choose-format commands, the state colours and the terms.
void TFSaleXSD::LoadNoteOptions()
{
    QList<int> rows{SettingsRow::kCreditWarning,  SettingsRow::kBatchDelete, SettingsRow::kUpdateClients,
                    SettingsRow::kSignerAsked,    SettingsRow::kAfterSave,   SettingsRow::kOneNoteLayout,
                    SettingsRow::kSalesmanSource, SettingsRow::kRemarkSource};
    // The state colours and their switch, and the pick-list learning switches.
    rows << SettingsRow::kStateColours;
    for (int row : SettingsRow::kStateBackgrounds)
        rows << row;
    for (int row : SettingsRow::kStateTexts)
        rows << row;
    for (int row : SettingsRow::kLearning)
        rows << row;
    rows << SaleXSDLineEditor::optionRows();
    m_settings = Settings::Snapshot::read(rows);

    m_lineEditor->applyOptions();
    // Act_xzdy and Act_xzyl are visible only while kOneNoteLayout is switched off.
    const bool layoutChoice = m_settings.switchedOff(SettingsRow::kOneNoteLayout);
    m_actions.value(QStringLiteral("Act_xzdy"))->setVisible(layoutChoice);
    m_actions.value(QStringLiteral("Act_xzyl"))->setVisible(layoutChoice);
    // Applied only with kStateColours set; the list panel asks for each colour by row and gets the
    // snapshot's text.
    if (m_settings.flag(SettingsRow::kStateColours)) {
        m_listPanel->applyStateColours([this](int row) { return m_settings.text(row); });
        m_header->applyStateColours();
    }

    m_listPanel->applyTerms();
    m_header->applyTerms();
    m_lineEditor->applyTerms();
}

// m_entry is set before the mode so that rules evaluated on the switch, such as the number box
// rule, see the new entry kind.
void TFSaleXSD::enterEdit(Entry entry)
{
    m_entry = entry;
    m_modes->setMode(Mode::Edit);
}

// Steps in the reverse order of enterEdit: the entry is cleared, browse mode is set, then the line
// editor leaves its edit state.
void TFSaleXSD::leaveEdit()
{
    m_entry = Entry::None;
    m_modes->setMode(Mode::Browse);
    m_lineEditor->leaveEdit();
}

void TFSaleXSD::refreshLineSummary()
{
    m_header->setMoneyWords(m_lineEditor->moneyWords());
    m_modes->refresh();
}

// Acts only while the header record is edited: it writes the line sums as doubles into Total
// (money), cbtotal (cost) and lrtotal (profit).
void TFSaleXSD::updateTotals()
{
    if (!m_list->isEditing())
        return;
    const NoteLineMath::Sums s = lineSums();
    m_list->setValue(QStringLiteral("Total"), s.money.toDouble());
    m_list->setValue(QStringLiteral("cbtotal"), s.cost.toDouble());
    m_list->setValue(QStringLiteral("lrtotal"), s.profit.toDouble());
}

// Refuses while editing or without the right to add sales notes; a failed startNew leaves the
// window in browse mode. A new note has no starting code and gets one empty line, and the customer
// box takes the focus.
void TFSaleXSD::act_xzExecute()
{
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesNew, true, this))
        return;
    m_listPanel->clearSelection();
    if (!m_header->startNew(m_autoCode, kAutoNumberText))
        return;
    m_editStartCode.clear();
    enterEdit(Entry::New);
    appendLine();
    m_header->focusCustomer();
}

void TFSaleXSD::act_xgExecute()
{
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesEdit, true, this))
        return;
    if (!m_list->isActive() || m_list->isEmpty()) {
        MessageService::information(this, kEmptyList);
        return;
    }
    // The code at the start of the edit; the lines are reloaded by it.
    m_editStartCode = m_list->value(QStringLiteral("code")).toString();
    enterEdit(Entry::Edit);
    m_lineEditor->reload(m_editStartCode);
    m_list->edit();
    // refresh follows edit() so the rules see the data set in its edit state.
    m_modes->refresh();
}

// Does nothing outside edit mode or if the user declines. Header and lines are cancelled and their
// held updates dropped inside a ScrollHandlerGuard on m_list, whose scope ends before leaveEdit.
void TFSaleXSD::act_canExecute()
{
    if (!isEditing())
        return;
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要取消本次操作吗？"), QStringLiteral("提示"),
                                       MessageService::Buttons::OkCancel))
        return;
    {
        ScrollHandlerGuard scroll(*m_list);
        m_list->cancel();
        m_list->cancelUpdates();
        m_lines->cancel();
        m_lines->cancelUpdates();
    }
    leaveEdit();
}

// Header values and saved lines (xsfh_content by mainform, in sid order) are read first, from the
// note the list is on; a failed query is reported and the mode stays. Then the header starts as a
// copy, the lines are emptied and refilled, and totals are recomputed.
void TFSaleXSD::Act_copyExecute()
{
    if (isEditing() || !RightsCheck::check(Rights::Tree::XSGL, Rights::XSGL::SalesNew, true, this))
        return;
    if (!m_list->isActive() || m_list->isEmpty()) {
        MessageService::information(this, kEmptyList);
        return;
    }
    m_listPanel->clearSelection();
    // The header values as shown, and the saved lines of the note.
    QHash<QString, QVariant> header;
    for (const QString &f : NoteHeaderRules::copiedHeaderFields())
        header.insert(f, m_list->value(f));
    QList<QVariantList> lines;
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Select * From xsfh_content Where mainform = ? Order By sid"));
    q.addBindValue(m_list->value(QStringLiteral("code")));
    if (!q.exec()) {
        reportError(Database::describeError(q.lastError()));
        return;
    }
    // Each row holds its values in lineFields order, so copyLines pairs value i with field i.
    const QStringList &lineFields = NoteHeaderRules::copiedLineFields();
    while (q.next()) {
        QVariantList row;
        for (const QString &f : lineFields)
            row << q.value(f);
        lines << row;
    }

    if (!m_header->startCopy(header, m_autoCode, kAutoNumberText))
        return;
    m_lineEditor->reload(QVariant());
    m_editStartCode.clear();
    enterEdit(Entry::Copy);
    m_header->focusCustomer();
    m_lineEditor->copyLines(lineFields, lines);
    updateTotals();
    m_lineEditor->refreshSummary();
}
