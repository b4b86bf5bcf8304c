// Note lines: the tool panel, the line grid and its menu, keys, options, terms and look-ups, and the
// handlers that tie typing a line to its rules (SaleXSDLineFill.cpp).
#include "delivery/SaleXSDLineEditor.h"

#include "delivery/NoteDescription.h"
#include "delivery/SaleXSDMasterLists.h"
#include "delivery/SaleXSDWidgets.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/DataSetModel.h"
#include "platform/widgets/ColumnFit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "shell/DisplayFormats.h"
#include "shell/MoneyWords.h"
#include "shell/Relabel.h"
#include "shell/SettingsRows.h"
#include "shell/SettingsService.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>

using Mode = BrowseEditController::Mode;
using SaleXSDWidgets::chars;

SaleXSDLineEditor::SaleXSDLineEditor(QWidget *window, DataSet *lines, const SaleXSDMasterLists &masters,
                                     BrowseEditController &modes, NotePickTarget &target,
                                     const Settings::Snapshot &settings)
    : QObject(window)
    , m_window(window)
    , m_lines(lines)
    , m_masters(masters)
    , m_modes(modes)
    , m_target(target)
    , m_settings(settings)
{
    // The grid must exist before wireHandlers, whose handlers and Enter hook use m_grid. The
    // grid's context-menu lambda reads m_menu only when a menu is requested, so building the menu
    // after the grid is fine. takeActions later looks up the menu's named actions, so it has to
    // run after this constructor.
    buildPanel(window);
    buildGrid(window);
    buildMenu(window);
    wireHandlers();
}

void SaleXSDLineEditor::buildPanel(QWidget *window)
{
    m_panel = new QWidget(window);
    m_panel->setObjectName(QStringLiteral("Panel_Lines"));
    auto *h = new QHBoxLayout(m_panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("条 形 码："), m_panel));
    m_barCode = new QLineEdit(m_panel);
    m_barCode->setObjectName(QStringLiteral("AdvEdit1"));
    m_barCode->setPlaceholderText(QStringLiteral("在此输入条形码然后按回车键，或使用条码枪快速读取！"));
    // The code is capped at 50 characters. The box is kept at least about 40 characters wide,
    // measured by chars on its own font.
    m_barCode->setMaxLength(50);
    m_barCode->setMinimumWidth(chars(m_barCode, 40));
    // ScanBox hands each entered code to takeBarCode and gets that call's result back.
    m_scan = new ScanBox(m_barCode, [this](const QString &code) { return takeBarCode(code); });
    h->addWidget(m_barCode, 2);
    m_pickProduct = new QToolButton(m_panel);
    m_pickProduct->setObjectName(QStringLiteral("SpeedButton_Product"));
    m_pickProduct->setText(QStringLiteral("产品选择"));
    m_pickProduct->setToolTip(QStringLiteral("产品选择"));
    connect(m_pickProduct, &QToolButton::clicked, this,
            [this] { NotePickTarget::run(NotePickTarget::productPicker(), m_window, m_target); });
    h->addWidget(m_pickProduct);
    h->addSpacing(8);
    h->addWidget(new QLabel(QStringLiteral("数量："), m_panel));
    // This starts as "1" only until applyOptions writes the settings row's text over it.
    m_defaultQty = new QLineEdit(QStringLiteral("1"), m_panel);
    m_defaultQty->setObjectName(QStringLiteral("Edit2"));
    m_defaultQty->setToolTip(QStringLiteral("如果开单的产品数量多数一致时，可预先指定，减少录入工作量。"));
    m_defaultQty->setMaximumWidth(chars(m_defaultQty, 8));
    // Key presses here first pass through eventFilter below, which swallows printable keys that
    // are not quantity keys.
    m_defaultQty->installEventFilter(this);
    h->addWidget(m_defaultQty);
    m_addLine = new QToolButton(m_panel);
    m_addLine->setObjectName(QStringLiteral("SpeedButton_Add"));
    m_addLine->setText(QStringLiteral("追加一行"));
    m_addLine->setToolTip(QStringLiteral("追加一行"));
    connect(m_addLine, &QToolButton::clicked, this, [this] { appendLine(); });
    m_removeLine = new QToolButton(m_panel);
    m_removeLine->setObjectName(QStringLiteral("SpeedButton_Delete"));
    m_removeLine->setText(QStringLiteral("删除一行"));
    m_removeLine->setToolTip(QStringLiteral("删除一行"));
    connect(m_removeLine, &QToolButton::clicked, this, &SaleXSDLineEditor::deleteLine);
    h->addWidget(m_addLine);
    h->addWidget(m_removeLine);
    h->addStretch(1);
}

namespace {
// What the clerk types into a line column: quantities, discounts and the money columns keep their
// decimals whatever the cell held before.
CellKind cellKindOf(const NoteDescription::Column &c)
{
    // Non-number columns become Date only when their editor is Date, otherwise Text. Among number
    // columns, "countt" is Quantity, "zk" is Discount, and every other one (such as price, cb or
    // cbj) is Money.
    if (!c.isNumber())
        return c.editor == NoteDescription::Editor::Date ? CellKind::Date : CellKind::Text;
    if (c.field == QLatin1String("countt"))
        return CellKind::Quantity;
    if (c.field == QLatin1String("zk"))
        return CellKind::Discount;
    return CellKind::Money;
}
} // namespace

void SaleXSDLineEditor::buildGrid(QWidget *window)
{
    m_grid = new DBGrid(window);
    m_grid->setObjectName(QStringLiteral("wwDBGrid1"));
    // The model is parented to the grid, so it goes away with the grid.
    m_grid->setSourceModel(new DataSetModel(m_lines, m_grid));
    m_grid->setShowRowNumbers(true);
    // For example, a font 16 px high gives 16 * 115 / 100 = 18 by integer division, plus 6, so
    // rows are 24 px high.
    m_grid->setDefaultRowHeight(m_grid->fontMetrics().height() * 115 / 100 + 6);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(m_grid->viewport()->mapToGlobal(p)); });
    QList<DBGridColumn> columns;
    // There is one grid column per line column the note description marks as entered, in that
    // order. Each is two characters wider than the description's width.
    for (const NoteDescription::Column *c : NoteDescription::entered(NoteDescription::Table::Line)) {
        DBGridColumn col = DBGridColumn::make(c->field, c->caption, chars(m_grid, c->width + 2));
        const QString f = col.fieldName;
        // Five columns get a computed footer. The rest get a default footer, so every column has
        // one footer entry. Each lambda calls sums() afresh when the footer asks, so
        // refreshSummary's updateFooter is what brings the totals up to date.
        if (f == QLatin1String("itemcode"))
            col.footers = {DBGridFooter::custom(
                [this](const DBGrid &) { return NoteLineMath::countFooter(sums().linesWithCode); })};
        else if (f == QLatin1String("money"))
            col.footers = {DBGridFooter::custom([this](const DBGrid &) { return sums().money.toCurrencyText(); })};
        else if (f == QLatin1String("countt"))
            col.footers = {
                DBGridFooter::custom([this](const DBGrid &) { return NoteLineMath::quantityText(sums().quantity); })};
        else if (f == QLatin1String("cb"))
            col.footers = {DBGridFooter::custom([this](const DBGrid &) { return sums().cost.toCurrencyText(); })};
        else if (f == QLatin1String("lr"))
            col.footers = {DBGridFooter::custom([this](const DBGrid &) { return sums().profit.toCurrencyText(); })};
        else
            col.footers = {DBGridFooter()};
        // The price cell's ellipsis button leads to showPriceHistory through the ellipsisClicked
        // connection below, as F3 does in gridKey.
        if (f == QLatin1String("price"))
            col.ellipsis = true;
        if (c->isNumber()) {
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
            col.fitValues = true;
        }
        col.kind = cellKindOf(*c);
        columns << col;
    }
    m_grid->setColumns(columns);
    // A trader's figures stand whole: an eight-digit amount with separators, a price of seven digits with
    // four decimals.
    ColumnFit::widen(m_grid, {QStringLiteral("money"), QStringLiteral("cb"), QStringLiteral("lr")},
                     DisplayFormats::money(88888888.88));
    ColumnFit::widen(m_grid, {QStringLiteral("price"), QStringLiteral("cbj")}, QStringLiteral("8888888.8888"));
    m_grid->setToolTip(QString());
    // The row argument is ignored; only the price column reacts.
    connect(m_grid, &DBGrid::ellipsisClicked, this, [this](int, const QString &field) {
        if (field == QLatin1String("price"))
            showPriceHistory();
    });
    // The predicate is a lambda, so the editing check is made at each request, not once here.
    NotePickTarget::openOnProductCells(m_grid, m_window, m_target, [this] { return m_modes.isEditing(); });
}

void SaleXSDLineEditor::buildMenu(QWidget *window)
{
    // The line grid's own menu: its Ctrl+A and Ctrl+D work while the grid has the focus (the window's
    // Ctrl+D stays "打印空白单据" elsewhere).
    m_menu = new QMenu(window);
    // The object names LineMenu_Add and LineMenu_Delete are how takeActions and gridKey find these
    // actions with findChild. Renaming them breaks both.
    QAction *add = m_menu->addAction(QStringLiteral("追加一行"), this, [this] { appendLine(); });
    add->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    add->setObjectName(QStringLiteral("LineMenu_Add"));
    QAction *del = m_menu->addAction(QStringLiteral("删除一行"), this, &SaleXSDLineEditor::deleteLine);
    del->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    del->setObjectName(QStringLiteral("LineMenu_Delete"));
}

// The hash must hold Act_zjyh, Act_scyh and Act_xzcp. Each is wired to the same work as the
// panel's buttons.
void SaleXSDLineEditor::takeActions(const QHash<QString, QAction *> &actions)
{
    QAction *append = actions.value(QStringLiteral("Act_zjyh"));
    QAction *remove = actions.value(QStringLiteral("Act_scyh"));
    QAction *pick = actions.value(QStringLiteral("Act_xzcp"));
    connect(append, &QAction::triggered, this, [this] { appendLine(); });
    connect(remove, &QAction::triggered, this, &SaleXSDLineEditor::deleteLine);
    connect(pick, &QAction::triggered, this,
            [this] { NotePickTarget::run(NotePickTarget::productPicker(), m_window, m_target); });
    // The window's product-pick action also joins the grid's context menu, after the two line
    // commands.
    m_menu->addAction(pick);

    // The line commands need a line to work on; choosing products only edit mode.
    auto hasLines = [this](Mode m) { return m == Mode::Edit && m_lines->isActive() && !m_lines->isEmpty(); };
    m_modes.addAction(append, hasLines);
    m_modes.addAction(remove, hasLines);
    // The grid menu's own actions get the same rule. gridKey checks isEnabled before triggering
    // them, so Ctrl+A and Ctrl+D obey it too.
    for (const char *n : {"LineMenu_Add", "LineMenu_Delete"})
        m_modes.addAction(m_menu->findChild<QAction *>(QString::fromLatin1(n)), hasLines);
    m_modes.addWidget(m_addLine, hasLines);
    m_modes.addWidget(m_removeLine, hasLines);
    m_modes.addAction(pick, BrowseEditController::EditOnly);
    m_modes.addWidget(m_pickProduct, BrowseEditController::EditOnly);
    // The barcode box and the grid are registered as editors, not with an enabling predicate.
    m_modes.addEditor(m_barCode);
    m_modes.addEditor(m_grid);
}

void SaleXSDLineEditor::wireHandlers()
{
    // Each key field's handler captures its own field name by value and passes it to onKeyChanged.
    for (const QString &f : kKeyFields)
        m_lines->setFieldChangeHandler(f, [this, f](DataSetField &) { onKeyChanged(f); });
    // A change to quantity, price, discount or cost price recomputes the line.
    for (const char *f : {"countt", "price", "zk", "cbj"})
        m_lines->setFieldChangeHandler(QString::fromLatin1(f), [this](DataSetField &) { recompute(); });
    // A typed amount keeps the profit right: lr = money - cb.
    m_lines->setFieldChangeHandler(QStringLiteral("money"), [this](DataSetField &) {
        // The guard keeps the money handler quiet while lr is written. For example, money 120 with
        // cb 80 writes lr 40.
        FieldHandlerGuard quiet(*m_lines, {QStringLiteral("money")});
        m_lines->setValue(QStringLiteral("lr"), NoteLineMath::profit(m_lines->value(QStringLiteral("money")),
                                                                     m_lines->value(QStringLiteral("cb"))));
    });
    // Typed colours and units join their pick lists when rows 1108 and 1109 say so.
    const struct
    {
        const char *field;
        QString type;
        int row;
    } learned[] = {{"color", PickLists::kColour, SettingsRow::kLearnColours},
                   {"unit", PickLists::kUnit, SettingsRow::kLearnUnits}};
    for (const auto &l : learned) {
        // These are copied into locals so each handler captures its own values by value.
        const QString field = QString::fromLatin1(l.field), type = l.type;
        const int row = l.row;
        m_lines->setFieldChangeHandler(field, [this, field, type, row](DataSetField &f) {
            // The handler stops when learning is off or when learn returns false. Only a
            // successful learn rereads the pick list, so the new value appears in the column's
            // list.
            if (!m_settings.flag(row) || !SaleXSDWidgets::learn(m_window, type, f.asString()))
                return;
            const int pos = m_grid->findColumn(field);
            // findColumn gives a negative position when the field has no grid column, and then the
            // list is left alone.
            if (pos >= 0)
                m_grid->setColumnPickListAt(pos, PickLists::values(Database::con1(), type));
        });
    }
    // Enter walks the editable cells of a line and on to the next line; past the last line a new one
    // is appended (the line limit and the line check apply as for 追加一行).
    m_grid->setEnterMovesToNextCell(true, [this] { return appendLine(); });
    // beforeInsert's result is returned to the data set on every insert, including appendLine and
    // copyLines.
    m_lines->setBeforeInsert([this] { return beforeInsert(); });
    m_lines->setAfterPost([this] { emit linePosted(); });
    // Footers and summaryChanged follow every field change, reset, insert and removal.
    connect(m_lines, &DataSet::fieldChanged, this, &SaleXSDLineEditor::refreshSummary);
    connect(m_lines, &DataSet::rowsReset, this, &SaleXSDLineEditor::refreshSummary);
    connect(m_lines, &DataSet::rowInserted, this, &SaleXSDLineEditor::refreshSummary);
    connect(m_lines, &DataSet::rowRemoved, this, &SaleXSDLineEditor::refreshSummary);
}

// This counts the grid and any widget inside it, such as its viewport or a cell editor.
bool SaleXSDLineEditor::isGridWidget(const QWidget *w) const { return w && (w == m_grid || m_grid->isAncestorOf(w)); }

bool SaleXSDLineEditor::gridKey(QKeyEvent *key, bool overriding)
{
    const int k = key->key();
    // The keypad modifier is stripped, so a key pressed on the keypad counts the same as its
    // main-keyboard twin.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // A key counts as a menu key only for exactly Ctrl with A or D; Ctrl+Shift+D does not match.
    const bool menuKey = mods == Qt::ControlModifier && (k == Qt::Key_D || k == Qt::Key_A);
    // The grid's own Ctrl+A / Ctrl+D win over the window's keys.
    if (overriding)
        return menuKey;
    if (menuKey) {
        // The grid menu's commands, with their enabling.
        auto *a = m_menu->findChild<QAction *>(k == Qt::Key_A ? QStringLiteral("LineMenu_Add")
                                                              : QStringLiteral("LineMenu_Delete"));
        // The key is consumed even when the action is disabled, so the window's own Ctrl+D never
        // fires while the grid has the focus.
        if (a && a->isEnabled())
            a->trigger();
        return true;
    }
    if (mods == Qt::NoModifier && k == Qt::Key_F3) {
        // With no current cell the column is -1, which the check below rejects.
        const int pos = m_grid->currentIndex().column();
        if (pos >= 0 && m_grid->columnAt(pos).fieldName == QLatin1String("price")) {
            showPriceHistory();
            return true;
        }
    }
    // Any other key is left for the caller to handle.
    return false;
}

bool SaleXSDLineEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_defaultQty && event->type() == QEvent::KeyPress) {
        // Only digits, the point and backspace are typed.
        auto *key = static_cast<QKeyEvent *>(event);
        // A key is blocked only when it is not a quantity key and its text is a printable
        // character. Arrows, Enter, Tab and other keys with empty or non-printable text pass. For
        // example, "a" is dropped while Left moves the cursor.
        if (!NoteLineMath::isQuantityKey(key->text(), key->key()) && !key->text().isEmpty()
            && key->text().at(0).isPrint())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// The result is the four fixed rows, then each shown column's show row. Duplicates are not
// removed.
QList<int> SaleXSDLineEditor::optionRows()
{
    QList<int> rows{SettingsRow::kPriceTyped, SettingsRow::kAmountTyped, SettingsRow::kUnitTyped,
                    SettingsRow::kDefaultQuantity};
    for (const NoteDescription::Column *c : NoteDescription::shownColumns())
        rows << c->showRow;
    return rows;
}

void SaleXSDLineEditor::applyOptions()
{
    // Rows that hide one line column each when "N".
    for (const NoteDescription::Column *c : NoteDescription::shownColumns()) {
        const int pos = m_grid->findColumn(c->field);
        if (pos >= 0 && m_settings.switchedOff(c->showRow))
            m_grid->setColumnVisibleAt(pos, false);
    }
    // The lambda only sets read-only, never clears it; an absent column is skipped.
    auto readOnly = [this](const QString &field, bool ro) {
        const int pos = m_grid->findColumn(field);
        if (pos >= 0 && ro)
            m_grid->setColumnReadOnlyAt(pos, true);
    };
    readOnly(QStringLiteral("price"), m_settings.switchedOff(SettingsRow::kPriceTyped));
    readOnly(QStringLiteral("money"), m_settings.switchedOff(SettingsRow::kAmountTyped));
    readOnly(QStringLiteral("unit"), m_settings.switchedOff(SettingsRow::kUnitTyped));
    // Columns whose description editor is ReadOnly are also locked, whatever the settings say.
    for (const NoteDescription::Column *c : NoteDescription::entered(NoteDescription::Table::Line))
        readOnly(c->field, c->editor == NoteDescription::Editor::ReadOnly);
    // The text comes straight from the settings row. The key filter does not check it.
    m_defaultQty->setText(m_settings.text(SettingsRow::kDefaultQuantity));
}

void SaleXSDLineEditor::applyTerms()
{
    for (const NoteDescription::Column *c : NoteDescription::entered(NoteDescription::Table::Line)) {
        const int pos = m_grid->findColumn(c->field);
        // When firmWord is empty, or the column is absent, the caption from buildGrid stays.
        if (const QString word = NoteDescription::firmWord(*c); pos >= 0 && !word.isEmpty())
            m_grid->setColumnTitleAt(pos, Relabel::title(QString(), word));
    }
}

// The grid layout is stored per section name, so each section keeps its own widths and order.
void SaleXSDLineEditor::loadLayout(const QString &section) { LoadGridLayout(m_grid, section); }
void SaleXSDLineEditor::saveLayout(const QString &section) { SaveGridLayout(m_grid, section); }

void SaleXSDLineEditor::openLists()
{
    // Only product fields that have a grid column get a lookup and the pick hint; the others are
    // skipped.
    for (const QString &field : m_masters.productFields()) {
        const int pos = m_grid->findColumn(field);
        if (pos < 0)
            continue;
        m_grid->setColumnLookupAt(pos, m_masters.productLookup(field));
        m_grid->setColumnHintAt(pos, SaleXSDWidgets::kPickHint);
    }
    const QSqlDatabase db = Database::con1();
    auto setPick = [this](const char *field, const QStringList &items) {
        const int pos = m_grid->findColumn(QString::fromLatin1(field));
        if (pos >= 0)
            m_grid->setColumnPickListAt(pos, items);
    };
    // Both pick lists are read from the Database::con1() connection each time openLists runs.
    setPick("unit", PickLists::values(db, PickLists::kUnit));
    setPick("color", PickLists::values(db, PickLists::kColour));
}

void SaleXSDLineEditor::formatFields()
{
    // Amounts, prices and discounts read as the note description shows them in every grid.
    for (const NoteDescription::Column *c : NoteDescription::entered(NoteDescription::Table::Line)) {
        // Fields the data set lacks are skipped.
        DataSetField *field = m_lines->findField(c->field);
        if (!field)
            continue;
        // A formatter is set only when the description yields one for the column's shown form.
        if (auto format = NoteDescription::displayFormat(c->shown))
            field->setFormatter(std::move(format));
        if (c->editor == NoteDescription::Editor::ReadOnly)
            field->setReadOnly(true);
    }
}

// An open set first drops its pending edit and cached updates, then closes. Unsaved lines are
// discarded before the lines are read again in sid order.
void SaleXSDLineEditor::reload(const QVariant &code)
{
    try {
        if (m_lines->isActive()) {
            m_lines->cancel();
            m_lines->cancelUpdates();
            m_lines->close();
        }
        m_lines->open(QStringLiteral("select * from xsfh_content where mainform = ? order by sid"),
                      {code.isNull() ? QVariant(QString()) : code});
        formatFields();
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
    // This runs outside the try, so footers refresh even when opening failed.
    refreshSummary();
}

// This returns false when the set is not open, when replaceInsertedRows refuses, or on any
// DataSetError. The caller then has reload to fall back on. The edit in progress is cancelled
// first.
bool SaleXSDLineEditor::keepSaved(const QString &code)
{
    try {
        if (!m_lines->isActive())
            return false;
        m_lines->cancel();
        if (!m_lines->replaceInsertedRows({code}))
            return false;
    } catch (const DataSetError &) {
        return false; // reading them again by reload says why
    }
    refreshSummary();
    // True only after the inserted rows were replaced and the summary refreshed.
    return true;
}

void SaleXSDLineEditor::copyLines(const QStringList &fields, const QList<QVariantList> &rows)
{
    try {
        // The listed fields' handlers are detached, so copied values stand as given and are not
        // recomputed. The guard releases them at scope end, even when an error is thrown.
        FieldHandlerGuard quiet(
            *m_lines, {"itemcode", "itemname", "spec", "price", "zk", "cbj", "countt", "color", "unit", "money"},
            FieldHandlerGuard::DetachBeforePost);
        ControlsFreezer freeze(*m_lines);
        for (const QVariantList &row : rows) {
            // When append fails, the remaining rows are skipped and the rows already posted stay.
            if (!m_lines->append())
                break; // the line limit
            // Values are matched to fields by index, so each row must hold at least fields.size()
            // entries.
            for (int i = 0; i < fields.size(); ++i)
                m_lines->setValue(fields.at(i), row.at(i));
            m_lines->post();
        }
    } catch (const DataSetError &e) {
        reportError(e.message());
    }
}

void SaleXSDLineEditor::leaveEdit()
{
    // Leaving edit mode clears any half-typed code from the barcode box.
    m_barCode->clear();
    refreshSummary();
}

void SaleXSDLineEditor::refreshSummary()
{
    // The footer lambdas read sums() at this point; summaryChanged then tells the window's
    // listeners.
    m_grid->updateFooter();
    emit summaryChanged();
}

void SaleXSDLineEditor::reportError(const QString &message) { MessageService::error(m_window, message); }
