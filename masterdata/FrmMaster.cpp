/*
 * Drives a master-data window for the table a MasterDescription describes: a toolbar, a row of
 * search boxes, tabbed detail editors bound to one DataSet, and a read-only multi-select grid over
 * that same DataSet. build() creates these in order, wires the field-change handlers, reads the
 * numbering settings, opens the list through search() and relabels everything from the firm's
 * terms. BrowseEditController predicates enable each action and widget by Browse or Edit mode.
 * m_oldCode is the state an entry shares: it is empty while adding and holds the row's code from
 * when editing began otherwise. The code editor's rule, the duplicate check and the save all read
 * it.
 */
#include "masterdata/FrmMaster.h"

#include "masterdata/MasterRecordStore.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/office/GridExcelExport.h"
#include "platform/widgets/ActionTable.h"
#include "platform/widgets/ColumnFit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PendingInput.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WidthLimit.h"
#include "shell/BillNumbering.h"
#include "shell/BrowseEditController.h"
#include "shell/DisplayFormats.h"
#include "shell/ListDataSets.h"
#include "shell/ListLayoutRun.h"
#include "shell/LoginContext.h"
#include "shell/MainWindow.h"
#include "shell/OperationLog.h"
#include "shell/PickLists.h"
#include "shell/Pinyin.h"
#include "shell/RecordToolBar.h"
#include "shell/Relabel.h"
#include "shell/RightsCheck.h"
#include "shell/SettingsService.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QUrlQuery>

using Mode = BrowseEditController::Mode;
using Kind = MasterDescription::Kind;

namespace {
const QString kSystemInfo = QStringLiteral("系统信息");
// Set as the tooltip on every search box; Enter in a box runs search() through eventFilter.
const QString kSearchHint = QStringLiteral("在此输入查询条件后按F1或回车键查询，支持模糊查询。");
} // namespace

TFrmMaster::TFrmMaster(const MasterDescription &description, QWidget *owner, const QString &caption)
    // The grid moves the focus itself and the editors' filter turns Enter into Tab: no Enter handling here.
    : RecordWindow(owner, caption.isEmpty() ? description.caption : caption,
                   Options{.enterAsTab = false, .sayWhenEmpty = true, .writeExitLine = true})
    , m_d(description)
{
    setObjectName(m_d.formName);
    setWindowTitle(caption.isEmpty() ? m_d.caption : caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    m_list = new DataSet(Database::kCon1, this);
    // Only the table name "Client" gives Qry_Client; any other table, ItemCode included, gives
    // Qry_Product.
    m_list->setObjectName(m_d.table == QLatin1String("Client") ? QStringLiteral("Qry_Client")
                                                               : QStringLiteral("Qry_Product"));
    // Writes from the list go to m_d.table, and rows are identified by their ID column.
    m_list->setUpdateTable(m_d.table);
    m_list->setKeyFields({QStringLiteral("ID")});
}

TFrmMaster::~TFrmMaster() = default;

void TFrmMaster::build()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    // Order matters: the toolbar and the search row sit above the splitter, and the detail page is
    // built before the grid, so the editors' bindings and pick lists exist before the list is
    // opened.
    buildActions(v);
    buildSearch(v);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(buildDetail());
    auto *right = new QWidget(split);
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    buildGrid();
    ListDataSets::attach(m_d.dataSet, m_list, m_grid);
    rv->addWidget(m_grid, 3);
    extendLower(rv);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 7);
    split->setHandleWidth(3);
    v->addWidget(split, 1);

    // Installed before search() opens the list, so the first opening already runs afterScroll().
    m_list->setAfterScroll([this] { afterScroll(); });
    m_list->setFieldChangeHandler(QStringLiteral("name"), [this](DataSetField &) {
        // The mnemonic is filled from the name only while editing and only when it is blank. A
        // mnemonic that was typed or computed earlier survives later changes to the name.
        if (m_list->isEditing() && m_list->value(m_d.spellField).toString().trimmed().isEmpty())
            m_list->setValue(m_d.spellField, Pinyin::initials(m_list->value(QStringLiteral("name")).toString()));
    });
    // Each pick-list field learns a newly typed value as soon as the field changes, so the value
    // shows up in its own drop-down list.
    for (const MasterDescription::Row &f : m_d.fields)
        if (f.kind == Kind::PickList)
            m_list->setFieldChangeHandler(f.field, [this, name = f.field](DataSetField &) { learnField(name); });

    // Limits read as money, prices with their own decimals, in the list and in the detail page while
    // browsing.
    connect(m_list, &DataSet::rowsReset, this, [this] {
        // Runs on every reopen or requery, because those replace the fields and drop their
        // formatters. Text, PickList, Memo and Check fields keep the default display.
        for (const MasterDescription::Row &f : m_d.fields) {
            DataSetField *field = m_list->findField(f.field);
            if (field && f.kind == Kind::Money)
                field->setFormatter(DisplayFormats::money);
            else if (field && f.kind == Kind::Price)
                field->setFormatter(DisplayFormats::price);
        }
    });
    // Must run before entry starts: m_autoCode and m_allowEdit drive the code editor's rule and
    // focusEntry().
    readNumbering();
    LoadGridLayout(m_grid, m_d.formName);
    // The first opening of the list; the rowsReset handler above is already connected, so money
    // and price formats apply from the start.
    search();
    // Needs the finished grid columns and the labels of both the detail page and the search row.
    applyTerms();
    // Puts every registered widget into its Browse state.
    setEditing(false);
}

void TFrmMaster::buildActions(QVBoxLayout *v)
{
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Caption and picture on every button; the pictures are those of the other record windows' bars.
    const ActionTable::Entry defs[] = {
        {"act_cx", "查询(F1)", "F1", nullptr, "Find"},      {"act_xz", "新增(F2)", "F2", nullptr, "New"},
        {"act_xg", "编辑(F3)", "F3", nullptr, "Edit"},      {"act_sc", "删除(F4)", "F4", nullptr, "Delete"},
        {"Act_ok", "存盘(F6)", "F6", nullptr, "Save"},      {"Act_can", "撤销(F7)", "F7", nullptr, "Cancel"},
        {"act_dr", "导入(F9)", "F9", nullptr, "Import"},    {"act_dc", "导出(F8)", "F8", nullptr, "Export"},
        {"Act_yl", "预览(F10)", "F10", nullptr, "Preview"}, {"act_dy", "打印(F11)", "F11", nullptr, "Print"},
        {"act_sz", "设计(F12)", "", nullptr, "Design"},     {"Act_esc", "返回(Esc)", "Esc", nullptr, "Close"}};
    // The loop pairs made[i] with defs[i], so make must return the actions in table order.
    const QList<QAction *> made = ActionTable::make(this, defs);
    for (qsizetype i = 0; i < made.size(); ++i) {
        QAction *a = made[i];
        a->setIcon(RecordToolBar::image(QString::fromLatin1(defs[i].image)));
        m_actions.insert(a->objectName(), a);
        const QString n = a->objectName();
        // A separator goes before 存盘, 导入 and 返回, which groups the bar into browse commands,
        // save/cancel, import/export/print, and close.
        if (n == QLatin1String("Act_ok") || n == QLatin1String("act_dr") || n == QLatin1String("Act_esc"))
            bar->addSeparator();
        bar->addAction(a);
        // Enabling rules: 返回 is always on, 存盘 and 撤销 work only in Edit, and every other command
        // works only in Browse and only while mayReload() allows it.
        if (n == QLatin1String("Act_esc"))
            modes()->addAction(a, BrowseEditController::Always);
        else if (n == QLatin1String("Act_ok") || n == QLatin1String("Act_can"))
            modes()->addAction(a, BrowseEditController::EditOnly);
        else
            modes()->addAction(a, [this](Mode m) { return m == Mode::Browse && mayReload(); });
    }
    // act_dr gets no handler here; TFrmProductImport::hook connects it for the windows that call
    // it.
    connect(command("act_cx"), &QAction::triggered, this, &TFrmMaster::search);
    connect(command("act_xz"), &QAction::triggered, this, &TFrmMaster::addNew);
    connect(command("act_xg"), &QAction::triggered, this, &TFrmMaster::modify);
    connect(command("act_sc"), &QAction::triggered, this, &TFrmMaster::removeRows);
    connect(command("Act_ok"), &QAction::triggered, this, &TFrmMaster::save);
    connect(command("Act_can"), &QAction::triggered, this, &TFrmMaster::cancelEdit);
    connect(command("act_dc"), &QAction::triggered, this, &TFrmMaster::exportList);
    // Shared by preview, print and design. Each needs its own right, and it returns silently when
    // RightsCheck refuses.
    auto layoutRun = [this](int right, ListLayoutRun::Mode mode) {
        if (!RightsCheck::check(Rights::Tree::JCSJ, right, true, this))
            return;
        ListLayoutRun::Request request{m_d.layoutCode, windowTitle(), {}, mode, this};
        // Only the customer layout gets the 制单人 variable, filled with the logged-in user's name.
        if (m_d.table == QLatin1String("Client"))
            request.variables = {{QStringLiteral("制单人"), LoginContext::instance().CurUserName}};
        // Design works without rows, so it runs before the empty-list refusal that preview and
        // print get.
        if (mode == ListLayoutRun::Mode::Design) {
            ListLayoutRun::run(request);
            return;
        }
        if (m_list->isEmpty()) {
            MessageService::information(this, QStringLiteral("表记录为空，操作无效！"));
            return;
        }
        ScrollHandlerGuard quiet(*m_list); // no reloading per row while the engine walks the list
        ListLayoutRun::run(request);
    };
    connect(command("Act_yl"), &QAction::triggered, this,
            [=, this] { layoutRun(m_d.rightPrint, ListLayoutRun::Mode::Preview); });
    connect(command("act_dy"), &QAction::triggered, this,
            [=, this] { layoutRun(m_d.rightPrint, ListLayoutRun::Mode::Print); });
    connect(command("act_sz"), &QAction::triggered, this,
            [=, this] { layoutRun(m_d.rightDesign, ListLayoutRun::Mode::Design); });
    connect(command("Act_esc"), &QAction::triggered, this, &QWidget::close);
    v->addWidget(bar);
}

void TFrmMaster::buildSearch(QVBoxLayout *v)
{
    auto *group = new QGroupBox(QStringLiteral("速查通道"), this);
    auto *h = new QHBoxLayout(group);
    // One label and box per described search column, named Label_Search0, Edit_Search0 and so on
    // in description order.
    for (int i = 0; i < m_d.searchBoxes.size(); ++i) {
        auto *label = new QLabel(m_d.searchBoxes.at(i).label, group);
        label->setObjectName(QStringLiteral("Label_Search%1").arg(i));
        auto *box = new QLineEdit(group);
        box->setObjectName(QStringLiteral("Edit_Search%1").arg(i));
        box->setToolTip(kSearchHint);
        // No longer than the column searched: a longer text could match nothing.
        limitTextWidth(box, m_d.typedWidth(m_d.searchBoxes.at(i).column));
        // The window's eventFilter turns Enter in these boxes into search().
        box->installEventFilter(this);
        modes()->addWidget(box, [this](Mode m) { return m == Mode::Browse && mayReload(); });
        m_search << box;
        // Keyed "search:" plus the column so applyTerms() can relabel it alongside the detail
        // label of the same column.
        m_labels.insert(QStringLiteral("search:") + m_d.searchBoxes.at(i).column, label);
        h->addWidget(label);
        h->addWidget(box, 1);
    }
    v->addWidget(group);
}

QWidget *TFrmMaster::buildDetail()
{
    m_pages = new QTabWidget(this);
    QList<QFormLayout *> forms;
    QList<QVBoxLayout *> pageLayouts;
    // One tab per title, each holding a form. A field's page index must be below the number of
    // titles, or the widget and the form lookup below fail.
    for (const QString &title : m_d.pages) {
        auto *page = new QWidget(m_pages);
        auto *pv = new QVBoxLayout(page);
        auto *form = new QFormLayout;
        pv->addLayout(form);
        forms << form;
        pageLayouts << pv;
        m_pages->addTab(page, title);
    }
    const QSqlDatabase db = Database::con1();
    for (const MasterDescription::Row &f : m_d.fields) {
        QWidget *page = m_pages->widget(f.page);
        auto *label = new QLabel(f.label, page);
        label->setObjectName(QStringLiteral("Label_") + f.field);
        QWidget *editor = nullptr;
        // Every Kind needs a case here, because editor is dereferenced right after the switch.
        switch (f.kind) {
        case Kind::Text:
        case Kind::Money:
        case Kind::Price: {
            auto *e = new QLineEdit(page);
            // Money and Price get a numeric validator and no length limit; only Text is cut to the
            // column width.
            if (f.kind != Kind::Text)
                e->setValidator(new QDoubleValidator(e));
            else
                limitTextWidth(e, f.maxLength); // the column's width, cut the way every editor cuts
            new LineEditBinding(e, m_list, f.field);
            editor = e;
            break;
        }
        case Kind::PickList: {
            auto *c = new QComboBox(page);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            if (c->lineEdit())
                limitTextWidth(c->lineEdit(), f.maxLength);
            new ComboBoxBinding(c, m_list, f.field);
            editor = c;
            break;
        }
        case Kind::Memo: {
            auto *m = new QPlainTextEdit(page);
            m->setMaximumHeight(48);
            new MemoBinding(m, m_list, f.field);
            editor = m;
            break;
        }
        case Kind::Check: {
            auto *c = new QCheckBox(QStringLiteral("是否启用"), page);
            new CheckBoxBinding(c, m_list, f.field);
            editor = c;
            break;
        }
        }
        editor->setObjectName(QStringLiteral("DB_") + f.field);
        // No binding starts an edit of the list on its own; rows enter Edit only through the
        // window's new and edit commands.
        if (DataBinding *b = DataBinding::of(editor))
            b->setAutoEdit(false);
        // The mnemonic editor's predicate is false in every mode, so it is never editable.
        // Clicking its label runs updateSpell() through eventFilter.
        if (f.field == m_d.spellField) {
            // The mnemonic is computed, never typed; its label is the link that recomputes it.
            m_spellLabel = label;
            label->setStyleSheet(QStringLiteral("color: maroon; text-decoration: underline"));
            label->setCursor(Qt::PointingHandCursor);
            label->installEventFilter(this);
            modes()->addEditor(editor, [](Mode) { return false; });
        } else if (f.kind == Kind::Check) {
            modes()->addWidget(editor, BrowseEditController::EditOnly);
        } else if (f.field == QLatin1String("code")) {
            // Code is editable only in Edit. For a new row (m_oldCode empty) it is editable unless
            // codes are auto-numbered; for an existing row, only when BillInfo allows it. Example:
            // autoCode on and allowEdit off locks the code both for new rows and for old ones.
            modes()->addEditor(editor, [this](Mode m) {
                return m == Mode::Edit && (m_oldCode.isEmpty() ? !m_autoCode : m_allowEdit);
            });
        } else {
            modes()->addEditor(editor);
        }
        editor->installEventFilter(this);
        m_editors.insert(f.field, editor);
        m_labels.insert(f.field, label);
        forms.at(f.page)->addRow(label, editor);
        // Filled once here; learnField() refills it whenever a new value is added.
        if (f.kind == Kind::PickList)
            reloadPickList(f.field);
    }
    for (QVBoxLayout *pv : pageLayouts)
        pv->addStretch();
    // The extra content goes after the stretch of the first page, so the subclass's additions sit
    // below that page's form.
    extendDetail(pageLayouts.first());
    Q_UNUSED(db);
    return m_pages;
}

void TFrmMaster::reloadPickList(const QString &field)
{
    // Only combo editors have lists; any other field returns without change.
    auto *c = qobject_cast<QComboBox *>(m_editors.value(field));
    if (!c)
        return;
    QString type;
    // The last description row naming the field decides its pick type.
    for (const MasterDescription::Row &f : m_d.fields)
        if (f.field == field)
            type = f.pickType;
    QStringList items;
    // Product types come from their own table, and every other type from the shared pick lists.
    if (type == QLatin1String("tProductType")) {
        QSqlQuery q(Database::con1());
        if (q.exec(QStringLiteral("Select A_Name From tProductType")))
            while (q.next())
                items << q.value(0).toString();
    } else {
        items = PickLists::values(Database::con1(), type);
    }
    // The typed text is kept across the refill. The blocker stops clear() and addItems() from
    // emitting changes that the binding would write into the row.
    const QString text = c->currentText();
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(items);
    c->setCurrentText(text);
}

void TFrmMaster::learnField(const QString &field)
{
    // Change handlers also fire outside an entry; only values typed during an edit are learned.
    if (!m_list->isEditing())
        return;
    QString type;
    for (const MasterDescription::Row &f : m_d.fields)
        if (f.field == field)
            type = f.pickType;
    const QString text = m_list->value(field).toString();
    if (text.trimmed().isEmpty())
        return;
    // A product type is inserted only when the lookup finds no equal name, and the list reloads
    // either way. Other types reload only when PickLists reports the value as newly added.
    if (type == QLatin1String("tProductType")) {
        QSqlQuery q(Database::con1());
        q.prepare(QStringLiteral("Select A_Name From tProductType Where A_Name = ?"));
        q.addBindValue(text);
        if (q.exec() && !q.next()) {
            QSqlQuery ins(Database::con1());
            ins.prepare(QStringLiteral("Insert Into tProductType (A_Name) Values (?)"));
            ins.addBindValue(text);
            ins.exec();
        }
    } else if (PickLists::learn(Database::con1(), type, text) != PickLists::Learned::Added) {
        return;
    }
    reloadPickList(field);
}

void TFrmMaster::buildGrid()
{
    m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_list);
    attach(m_list, m_grid);
    m_grid->setMultiSelect(true);
    // Withheld fields are skipped case-insensitively, so they get no grid column at all.
    const QStringList withheld = withheldColumns();
    QList<DBGridColumn> cols;
    for (const MasterDescription::Row &c : m_d.columns) {
        if (withheld.contains(c.field, Qt::CaseInsensitive))
            continue;
        DBGridColumn col = DBGridColumn::make(c.field, c.title, c.width, !c.gridHidden);
        // The Flags column shows as a check box; money and price columns fit their values.
        col.checkBox = c.field == QLatin1String("Flags");
        col.fitValues = m_d.kindOf(c.field) == Kind::Money || m_d.kindOf(c.field) == Kind::Price;
        // The footer row reads 合计： under code and the row count under name.
        if (c.field == QLatin1String("code"))
            col.footers = {DBGridFooter::fixedText(QStringLiteral("合计："))};
        else if (c.field == QLatin1String("name"))
            col.footers = {DBGridFooter::count()};
        cols << col;
    }
    m_grid->setColumns(cols);
    // Runs after setColumns, so the widening applies to the columns just made.
    for (const MasterDescription::Row &c : m_d.columns)
        if (!c.widest.isEmpty())
            ColumnFit::widen(m_grid, {c.field}, c.widest);
    installStandardTitleMenu(m_grid, m_d.formName);
    // The grid is locked during Edit, so the current row cannot move away from an open entry.
    modes()->addWidget(m_grid, [this](Mode m) { return m == Mode::Browse && mayReload(); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { modify(); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        menu.addAction(QStringLiteral("全选"), m_grid, &QTableView::selectAll);
        menu.addAction(QStringLiteral("将选择的数据删除"), this, &TFrmMaster::removeRows);
        // The batch category change is only offered for the ItemCode table; the window only emits
        // the request.
        if (m_d.table == QLatin1String("ItemCode"))
            menu.addAction(QStringLiteral("批量修改类别"), this, [this] { emit batchCategoryRequested(); });
        // The search entry needs a current row. Its name is captured when the menu opens, so it
        // stays fixed whatever happens before the click.
        if (!m_list->isEmpty()) {
            const QString name = m_list->value(QStringLiteral("name")).toString();
            menu.addAction(QStringLiteral("在百度中搜索“") + name + QStringLiteral("”"), this, [name] {
                // The address is built by QUrl (percent-encoded) and opened by the desktop, never a shell.
                QUrl url(QStringLiteral("https://www.baidu.com/s"));
                QUrlQuery query;
                query.addQueryItem(QStringLiteral("wd"), name);
                url.setQuery(query);
                QDesktopServices::openUrl(url);
            });
        }
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });
}

void TFrmMaster::readNumbering()
{
    QSqlQuery q(Database::con1());
    q.prepare(QStringLiteral("Select A_AutoCode, A_AllowEdit From BillInfo Where A_ClassName = ?"));
    q.addBindValue(m_d.numberingClass);
    // With no BillInfo row for the class, or a failed query, both flags keep whatever values they
    // held.
    if (q.exec() && q.next()) {
        m_autoCode = q.value(0).toInt() != 0;
        m_allowEdit = q.value(1).toInt() != 0;
    }
}

void TFrmMaster::applyTerms()
{
    // An empty term leaves the default captions. Otherwise the same term renames the detail label,
    // the search label and the grid title of that column.
    for (const auto &[n, field] : m_d.terms) {
        const QString t = Settings::termAt(n);
        if (t.isEmpty())
            continue;
        if (QLabel *l = m_labels.value(field))
            Relabel::apply(l, t, QStringLiteral("："));
        if (QLabel *l = m_labels.value(QStringLiteral("search:") + field))
            Relabel::apply(l, t, QStringLiteral("："));
        const int pos = m_grid->findColumn(field);
        if (pos >= 0)
            m_grid->setColumnTitleAt(pos, Relabel::title(m_grid->columnAt(pos).title, t));
    }
    // The code label takes the main window's label style, and the name label copies its font and
    // palette so the two match.
    if (TFMain *main = TFMain::instance()) {
        QLabel *code = m_labels.value(QStringLiteral("code"));
        main->ApplyLabelStyle(code);
        if (QLabel *name = m_labels.value(QStringLiteral("name"))) {
            name->setFont(code->font());
            name->setPalette(code->palette());
        }
    }
}

void TFrmMaster::search()
{
    // Refused during an entry, because reopening the list would throw away the open row.
    if (isEditing())
        return;
    QStringList texts;
    for (QLineEdit *e : std::as_const(m_search))
        texts << e->text();
    QVariantList binds;
    // The search texts reach the query only as bind values filled by searchSql.
    const QString sql = MasterRecordStore::searchSql(m_d, texts, &binds);
    try {
        // Suppresses the per-row scroll handling while the list closes and reopens.
        ScrollHandlerGuard guard(*m_list);
        m_list->close();
        m_list->open(sql, binds);
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

bool TFrmMaster::mayStart(Start what)
{
    // New maps to rightNew and Edit to rightEdit; any other start needs rightDelete.
    const int right = what == Start::New ? m_d.rightNew : what == Start::Edit ? m_d.rightEdit : m_d.rightDelete;
    return mayReload() && RightsCheck::check(Rights::Tree::JCSJ, right, true, this);
}

// A new row starts enabled.
void TFrmMaster::newRow() { m_list->setBool(QStringLiteral("Flags"), true); }

void TFrmMaster::entryBegun(bool adding)
{
    // Adding clears m_oldCode, which marks the entry as new for the code rule, checkEntry and
    // store; editing keeps the row's current code.
    if (adding) {
        m_pages->setCurrentIndex(0);
        m_oldCode.clear();
    } else {
        m_oldCode = m_list->value(QStringLiteral("code")).toString();
    }
}

void TFrmMaster::focusEntry(bool adding)
{
    if (!adding)
        return;
    // With auto-numbering, the next code is filled in and focus goes to name. If numbering fails,
    // the error is shown, the code stays blank, and checkEntry later refuses the row.
    if (m_autoCode) {
        const BillNumbering::Result r =
            BillNumbering::newBillCode(BillNumbering::kRestartRow, m_d.numberingClass, m_d.table);
        if (r.ok)
            m_list->setValue(QStringLiteral("code"), r.code);
        else
            MessageService::error(this, r.error);
        m_editors.value(QStringLiteral("name"))->setFocus();
    } else {
        m_editors.value(QStringLiteral("code"))->setFocus();
    }
}

QHash<QString, QString> TFrmMaster::currentValues() const
{
    QHash<QString, QString> values;
    // Every described field goes in as text, read from the row being entered.
    for (const MasterDescription::Row &f : m_d.fields)
        values.insert(f.field, m_list->value(f.field).toString());
    return values;
}

bool TFrmMaster::checkEntry()
{
    const QString code = m_list->value(QStringLiteral("code")).toString();
    const QString name = m_list->value(QStringLiteral("name")).toString();
    // Shows the message, puts focus on the offending editor, and returns false, so the entry stays
    // open.
    auto refuse = [this](const QString &text, const char *field) {
        MessageService::information(this, text, kSystemInfo);
        m_editors.value(QString::fromLatin1(field))->setFocus();
        return false;
    };
    // Checked in this order: blank code, blank name, then a duplicate code; only the first failure
    // is reported. Blanks made of spaces count as empty.
    if (code.trimmed().isEmpty())
        return refuse(m_d.codeCaption + QStringLiteral("不能为空！"), "code");
    if (name.trimmed().isEmpty())
        return refuse(m_d.nameCaption + QStringLiteral("不能为空！"), "name");
    QString error;
    if (MasterRecordStore::codeTaken(Database::con1(), m_d, code, m_oldCode, &error))
        return refuse(m_d.codeCaption + QStringLiteral("重复，请重新输入！"), "code");
    // codeTaken can report no duplicate while still setting error; the lookup failed, so saving
    // stops.
    if (!error.isEmpty()) {
        MessageService::error(this, error);
        return false;
    }
    return true;
}

bool TFrmMaster::store()
{
    const QString code = m_list->value(QStringLiteral("code")).toString();
    const QString name = m_list->value(QStringLiteral("name")).toString();
    QString error;
    // An empty m_oldCode means a new row; this selects the add or modify log entry.
    const bool adding = m_oldCode.isEmpty();
    const QString text = MasterRecordStore::logText(m_d, actionCaption(), code, name);
    // The callback posts the row inside the save; a refused post becomes a DataSetError so the
    // save reports failure.
    const bool saved = MasterRecordStore::save(
        Database::con1(), m_d, currentValues(), m_oldCode,
        [this] {
            if (!m_list->post())
                throw DataSetError(QStringLiteral("保存被拒绝。"));
        },
        adding ? OperationLog::kAdd : OperationLog::kModify, text, &error);
    // If the post already went through in memory but the table write was rolled back, the list is
    // reread and an edited row is put back into Edit. m_oldCode is restored after that so the next
    // save compares with the original code again.
    if (!saved) {
        // A row already posted in memory was rolled back in the table: read it again, then edit anew.
        if (!m_list->isEditing()) {
            const QString keep = m_oldCode;
            m_list->requery();
            if (!adding)
                m_list->edit();
            m_oldCode = keep;
        }
        MessageService::error(this, error);
        return false;
    }
    return true;
}

bool TFrmMaster::removeChosen()
{
    QList<int> rows = m_grid->selectedSourceRows();
    // With two or more rows selected, the selection is deleted under the quotation warning. With
    // one or none, only the current row is deleted, after the description's own question.
    const bool many = rows.size() >= 2;
    const QString question =
        many ? QStringLiteral("您确定将所选择的数据删除？注意：与之关联客户报价的记录也会一并删除，删除后不可恢复！")
             : m_d.deleteOneQuestion;
    // Declining clears the selection, so a later delete does not pick up a stale choice.
    if (!MessageService::askBeforeLoss(this, question, kSystemInfo)) {
        m_grid->clearSelection();
        return false;
    }
    if (!many)
        rows = {m_list->currentRow()};
    // Bookmarks are taken before any removal, because removing a row shifts the numbers of the
    // rows after it.
    QList<DataSet::Bookmark> marks;
    for (int r : rows)
        marks << m_list->bookmarkAt(r);
    const QSqlDatabase db = Database::con1();
    QString error;
    {
        // Every deletion of the batch stands or falls together: quotations, log entries and rows.
        Transaction tr(db);
        // If the transaction cannot start, ok stays false, every row is skipped, and the error is
        // shown below.
        bool ok = tr.isActive();
        if (!ok)
            error = tr.errorText();
        ControlsFreezer freeze(*m_list);
        for (DataSet::Bookmark b : std::as_const(marks)) {
            // A row whose bookmark no longer resolves is skipped without error.
            if (!ok || !m_list->gotoBookmark(b))
                continue;
            const QString code = m_list->value(QStringLiteral("code")).toString();
            const QString name = m_list->value(QStringLiteral("name")).toString();
            // Rows used by business documents are skipped with a warning and do not fail the
            // batch. An error set by the lookup itself does fail the next step.
            if (MasterRecordStore::inUse(db, m_d, code, &error)) {
                MessageService::warning(this,
                                        m_d.inUseWord + code + m_d.nameWord + name
                                            + QStringLiteral("，已发生业务单据来往，不能被删除！"),
                                        QStringLiteral("提示"));
                continue;
            }
            QSqlQuery q(db);
            q.prepare(QStringLiteral("Delete From tQuotation Where ") + m_d.quotationColumn + QStringLiteral(" = ?"));
            q.addBindValue(code);
            try {
                // For each row: its quotations are deleted first, then the log is written, then
                // the row is removed. The first failure leaves ok false, and every remaining row
                // is skipped.
                ok = error.isEmpty() && q.exec()
                     && OperationLog::write(db, LoginContext::instance(), OperationLog::kDelete,
                                            MasterRecordStore::logText(m_d, actionCaption(), code, name), &error)
                     && m_list->remove();
            } catch (const DataSetError &e) {
                error = e.message();
                ok = false;
            }
        }
        // Commits only when every row succeeded; nothing of the batch is kept otherwise.
        if (ok && !tr.commit()) {
            ok = false;
            error = tr.errorText();
        }
        if (!ok) {
            tr.rollback();
            // After a rollback the list is reread, bringing back rows already removed in memory.
            m_list->requery();
            MessageService::error(this, error.isEmpty() ? QStringLiteral("删除失败。") : error);
        }
    }
    m_grid->clearSelection();
    afterScroll();
    // Success means no error; rows skipped because they were in use still count as success.
    return error.isEmpty();
}

bool TFrmMaster::updateSpell()
{
    const QString spell = m_d.spellField;
    // During an entry only the open row is recomputed, and it is saved with the entry itself.
    if (isEditing()) {
        if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要更新当前") + m_d.recordWord
                                                     + QStringLiteral("的助记码吗？")))
            return false;
        m_list->setValue(spell, Pinyin::initials(m_list->value(QStringLiteral("name")).toString()));
        return true;
    }
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要更新所有") + m_d.recordWord
                                                 + QStringLiteral("的助记码吗？")))
        return false;
    // The browse path rewrites every row, so it needs the edit right as well as the confirmation.
    if (!RightsCheck::check(Rights::Tree::JCSJ, m_d.rightEdit, true, this))
        return false;
    const QSqlDatabase db = Database::con1();
    QString error;
    {
        Transaction tr(db);
        ControlsFreezer freeze(*m_list);
        ScrollHandlerGuard guard(*m_list);
        const DataSet::Bookmark here = m_list->bookmark();
        try {
            // Walks only the rows the current search loaded, posting each one inside the same
            // transaction.
            m_list->first();
            while (!m_list->eof()) {
                m_list->edit();
                m_list->setValue(spell, Pinyin::initials(m_list->value(QStringLiteral("name")).toString()));
                m_list->post();
                m_list->next();
            }
            if (!OperationLog::write(db, LoginContext::instance(), OperationLog::kModify,
                                     QStringLiteral("更新所有") + m_d.recordWord + QStringLiteral("的助记码"), &error)
                || !tr.commit()) {
                // An error from the log write is kept; otherwise a failed commit supplies the
                // text.
                if (error.isEmpty())
                    error = tr.errorText();
            }
        } catch (const DataSetError &e) {
            error = e.message();
        }
        // Any failure rolls back, drops a half-done edit and rereads the list, so no computed
        // values stay in memory.
        if (!error.isEmpty()) {
            tr.rollback();
            m_list->cancel();
            m_list->requery();
        }
        // Either way the list returns to the row that was current before the walk.
        m_list->gotoBookmark(here);
    }
    if (!error.isEmpty()) {
        MessageService::error(this, error);
        return false;
    }
    MessageService::information(this, QStringLiteral("更新成功！"));
    return true;
}

void TFrmMaster::exportList() { ExportGridToExcel(m_grid, windowTitle(), windowTitle()); }

// Saves the grid layout under the same form name that build() loaded it from.
void TFrmMaster::leaving()
{
    storeState();
    SaveGridLayout(m_grid, m_d.formName);
}

bool TFrmMaster::eventFilter(QObject *watched, QEvent *event)
{
    // Releasing the mouse over the mnemonic label recomputes the mnemonic, and the event is
    // consumed.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_spellLabel) {
        updateSpell();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in a memo still makes a new line. Everywhere else it moves to the next field
        // during an entry or runs the search from a search box, and it is always consumed.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit *>(watched)) {
            if (isEditing())
                focusNextChild();
            else if (m_search.contains(qobject_cast<QLineEdit *>(watched)))
                search();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
