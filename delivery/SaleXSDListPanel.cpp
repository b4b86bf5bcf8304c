// The note list's widgets: the quick search, the list grid and its menu, the firm's words and the
// state colours; the query and the moves are in SaleXSDListMoves.cpp.
#include "delivery/SaleXSDListPanel.h"

#include "delivery/NoteDescription.h"
#include "delivery/NoteStateColours.h"
#include "delivery/SaleXSDMasterLists.h"
#include "delivery/SaleXSDWidgets.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/db/RowStore.h"
#include "platform/widgets/ActionMirror.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTyping.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/RowStoreColumn.h"
#include "platform/widgets/WidthLimit.h"
#include "shell/BrowseEditController.h"
#include "shell/DisplayFormats.h"
#include "shell/Money.h"
#include "shell/PeriodMenu.h"
#include "shell/Relabel.h"
#include "shell/SettingsEncoding.h"
#include "shell/SettingsRows.h"
#include "shell/SettingsService.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

using SaleXSDWidgets::chars;
using SaleXSDWidgets::label;

namespace {
// A search box lists one value for every customer or product, empty ones too, read from the rows held.
void listRows(QComboBox *box, const RowStore *rows, const QString &field)
{
    // A null box is left alone, so a column the description does not offer as a drop-down costs
    // nothing here.
    if (!box)
        return;
    // The typed text is saved and put back at the end, because setting or resetting the model can
    // change what the box shows; the blocker keeps these changes from emitting the box's signals.
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    // On a box already filled, only the model is reset, and it keeps the store and field it was
    // made with; the `rows` and `field` given now are not used on this path.
    if (auto *model = qobject_cast<RowStoreColumn *>(box->model())) {
        model->reset();
    } else {
        // The box deletes the model it made itself.
        model = new RowStoreColumn(rows, field, box);
        box->setModel(model);
        // The completer is pointed at the same model, so typing completes from the same values the
        // drop-down lists.
        if (QCompleter *c = box->completer())
            c->setModel(model);
    }
    // Index -1 is set first so that no item is picked, then the saved text goes back as typed,
    // even if it matches no value.
    box->setCurrentIndex(-1);
    box->setCurrentText(text);
}

// The rows `rows` of the store a search box lists changed or were added: its item follows each.
void followSearchBox(QComboBox *box, const QList<int> &rows)
{
    // Only boxes that listRows filled carry a RowStoreColumn; any other box, or an empty list of
    // rows, leaves the box untouched.
    auto *model = box ? qobject_cast<RowStoreColumn *>(box->model()) : nullptr;
    if (!model || rows.isEmpty())
        return;
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    model->follow(rows);
    // The index and text are reset only when following the rows changed the shown text, for
    // example when the picked item's own row was edited; otherwise the box keeps its current item.
    if (box->currentText() != text) {
        box->setCurrentIndex(-1);
        box->setCurrentText(text);
    }
}
} // namespace

// The panel is a QObject child of the window and is deleted with it; `m_modes` is a held
// reference, so the controller must outlive the panel.
SaleXSDListPanel::SaleXSDListPanel(QWidget *window, DataSet *list, BrowseEditController &modes)
    : QObject(window)
    , m_window(window)
    , m_list(list)
    , m_modes(modes)
{
    buildSearchGroup(window);
    m_tabs = new QTabWidget(window);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    buildGrid(window);
    // The grid is tab 0, the index applyTerms renames.
    m_tabs->addTab(m_grid, QStringLiteral("送货单列表"));
}

QWidget *SaleXSDListPanel::searchGroup() const { return m_searchGroup; }
QWidget *SaleXSDListPanel::listSide() const { return m_tabs; }

// This is true for any widget inside the search group, not only the boxes in `m_search`: labels,
// date boxes and state boxes count too. A null widget gives false.
bool SaleXSDListPanel::isSearchBox(const QWidget *w) const { return w && m_searchGroup->isAncestorOf(w); }

void SaleXSDListPanel::buildSearchGroup(QWidget *window)
{
    m_searchGroup = new QGroupBox(QStringLiteral("速查通道"), window);
    m_searchGroup->setObjectName(QStringLiteral("GroupBox_Search"));
    auto *g = new QGridLayout(m_searchGroup);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    // The search boxes of the note columns the description offers, six to a row.
    int i = 0;
    // The i-th column goes to layout row i / 6, its label to column (i % 6) * 2 and its editor to
    // the next column; for example, i = 7 gives row 1, label column 2 and editor column 3.
    for (const NoteDescription::Column *c : NoteDescription::searched()) {
        const QString column = c->field;
        QWidget *editor;
        if (c->search == NoteDescription::Search::DropDown) {
            auto *combo = SaleXSDWidgets::dropDown(m_searchGroup, QStringLiteral("Search_") + column);
            combo->setCurrentText(QString());
            if (combo->lineEdit())
                limitTextWidth(combo->lineEdit(), c->size);
            editor = combo;
        } else {
            auto *e = new QLineEdit(m_searchGroup);
            e->setObjectName(QStringLiteral("Search_") + column);
            // No longer than the column searched: a longer text could match nothing.
            limitTextWidth(e, c->size);
            editor = e;
        }
        // Each editor starts at a width of 90; the drop-downs are changed again below.
        editor->setMinimumWidth(90);
        QLabel *l = label(NoteDescription::searchLabel(*c), m_searchGroup);
        m_searchLabels.insert(column, l);
        m_search.insert(column, editor);
        g->addWidget(l, i / 6, (i % 6) * 2);
        g->addWidget(editor, i / 6, (i % 6) * 2 + 1);
        ++i;
    }
    // The drop-downs are sized without measuring their values (a hundred thousand customers): as wide
    // as the text boxes beside them, and growing with the window as they do.
    int textWidth = 0;
    // This takes the widest size hint among the text boxes. With no text boxes it stays 0, and the
    // drop-downs' minimum drops from 90 to 0.
    for (QWidget *w : std::as_const(m_search))
        if (qobject_cast<QLineEdit *>(w))
            textWidth = std::max(textWidth, w->sizeHint().width());
    for (QWidget *w : std::as_const(m_search))
        if (qobject_cast<QComboBox *>(w)) {
            w->setMinimumWidth(textWidth);
            w->setSizePolicy(QSizePolicy::Expanding, w->sizePolicy().verticalPolicy());
        }
    // Each date box shows a calendar pop-up and yyyy-MM-dd, and DateTyping handles keyed dates.
    auto dateBox = [this](const QString &name) {
        auto *d = new QDateEdit(m_searchGroup);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        DateTyping::install(d);
        return d;
    };
    m_orderFrom = dateBox(QStringLiteral("DateEdit_OrderFrom"));
    m_orderTo = dateBox(QStringLiteral("DateEdit_OrderTo"));
    m_makeFrom = dateBox(QStringLiteral("DateEdit_MakeFrom"));
    m_makeTo = dateBox(QStringLiteral("DateEdit_MakeTo"));
    // Each period button drives its from and to pair; conditions() reads the range back from the
    // button.
    m_orderPeriod = new TPeriodButton(m_orderFrom, m_orderTo, m_searchGroup);
    m_orderPeriod->setObjectName(QStringLiteral("Period_Order"));
    m_makePeriod = new TPeriodButton(m_makeFrom, m_makeTo, m_searchGroup);
    m_makePeriod->setObjectName(QStringLiteral("Period_Make"));

    auto *row = new QHBoxLayout;
    QLabel *orderLabel = label(QStringLiteral("送货日期："), m_searchGroup);
    // Only the order-date label is registered, so applyTerms can relabel it; the make-date label
    // keeps its fixed text.
    m_searchLabels.insert(QStringLiteral("orderdate"), orderLabel);
    row->addWidget(orderLabel);
    row->addWidget(m_orderFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), m_searchGroup));
    row->addWidget(m_orderTo);
    row->addWidget(m_orderPeriod);
    row->addSpacing(12);
    row->addWidget(label(QStringLiteral("制单日期："), m_searchGroup));
    row->addWidget(m_makeFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), m_searchGroup));
    row->addWidget(m_makeTo);
    row->addWidget(m_makePeriod);
    row->addSpacing(12);
    const char *states[] = {"已打印", "已签回", "已收款", "已作废"};
    const char *stateNames[] = {"CheckBox_dy", "CheckBox_sh", "CheckBox_sk", "CheckBox_zf"};
    // The boxes are indexed in the order conditions() reads them: printed, signed back, paid,
    // voided. The panel filters their mouse presses in eventFilter.
    for (int s = 0; s < 4; ++s) {
        m_stateSearch[s] = new QCheckBox(QString::fromUtf8(states[s]), m_searchGroup);
        m_stateSearch[s]->setObjectName(QString::fromLatin1(stateNames[s]));
        m_stateSearch[s]->installEventFilter(this);
        row->addWidget(m_stateSearch[s]);
    }
    row->addStretch();
    auto *clear = new QToolButton(m_searchGroup);
    clear->setObjectName(QStringLiteral("Button_Clear"));
    clear->setText(QStringLiteral("清空条件"));
    // Clearing touches the search boxes and the state boxes only; the dates and the periods stay
    // as they are.
    connect(clear, &QToolButton::clicked, this, &SaleXSDListPanel::clearConditions);
    row->addWidget(clear);
    // The dates and the state boxes take layout row 2, spanning all twelve columns of six label
    // and editor pairs.
    g->addLayout(row, 2, 0, 1, 12);
}

void SaleXSDListPanel::buildGrid(QWidget *window)
{
    // Multi-selection lets chosenNotes gather more than the current note.
    m_grid = ReadOnlyGrid::make(window, QStringLiteral("DBGridEh3"), m_list);
    m_grid->setMultiSelect(true);
    m_grid->setShowRowNumbers(true);
    QList<DBGridColumn> columns;
    for (const NoteDescription::GridColumn &c : NoteDescription::noteWindowList()) {
        DBGridColumn col = DBGridColumn::make(c.name, c.title, chars(m_grid, c.chars), c.visible);
        const NoteDescription::Column *described = NoteDescription::columnOf(c);
        // Flag columns show a check box, centred.
        col.checkBox = described && described->value == NoteDescription::Value::Flag;
        if (col.checkBox)
            col.alignment = Qt::AlignCenter;
        // Columns the description counts as figures are sized to fit their values.
        col.fitValues = NoteDescription::isFigure(c);
        switch (c.footer) {
        // Total puts only the fixed caption in the footer; Count counts rows; Sum and Money add up
        // the column and align it right, and Money shows the sum as currency text through
        // Money::fromDoubleOrZero.
        case NoteDescription::Footer::Total:
            col.footers = {DBGridFooter::fixedText(QStringLiteral("合计："))};
            break;
        case NoteDescription::Footer::Count:
            col.footers = {DBGridFooter::count()};
            break;
        case NoteDescription::Footer::Sum:
            col.footers = {DBGridFooter::sum()};
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
            break;
        case NoteDescription::Footer::Money:
            col.footers = {DBGridFooter::sum([](double v) { return Money::fromDoubleOrZero(v).toCurrencyText(); })};
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
            break;
        case NoteDescription::Footer::None:
            break;
        }
        columns << col;
    }
    m_grid->setColumns(columns);
    // The first two columns stay frozen in a view of their own, which takeActions gives the same
    // context menu.
    m_grid->setFrozenColumnCount(2);
}

void SaleXSDListPanel::loadLayout(const QString &section)
{
    // The title menu is installed before the saved layout is loaded for the same section.
    installStandardTitleMenu(m_grid, section);
    LoadGridLayout(m_grid, section);
}

void SaleXSDListPanel::saveLayout(const QString &section) { SaveGridLayout(m_grid, section); }

void SaleXSDListPanel::takeActions(const QHash<QString, QAction *> &actions)
{
    // The moves are kept in the order first, prior, next, last, which updateNavigation indexes;
    // until this runs, updateNavigation returns at once.
    const char *moves[] = {"Act_first", "Act_prior", "Act_next", "Act_last"};
    for (int i = 0; i < 4; ++i)
        m_moves[i] = actions.value(QString::fromLatin1(moves[i]));

    // The entries are the window's own actions: the state commands and 批处理 as they are, the others
    // under the list's captions, following the action's enabling.
    m_menu = new QMenu(m_window);
    m_menu->setObjectName(QStringLiteral("PopupMenu_List"));
    auto add = [this, &actions](const char *action, const char *caption) {
        QAction *a = actions.value(QString::fromLatin1(action));
        if (!caption) {
            m_menu->addAction(a);
            return;
        }
        const QString text = QString::fromUtf8(caption);
        QAction *item = ActionMirror::follow(a, m_menu, [text] { return text; });
        // The "List_" prefix keeps the mirrored item's name apart from the action it follows.
        item->setObjectName(QStringLiteral("List_") + a->objectName());
        m_menu->addAction(item);
    };
    add("act_xz", "新增单据");
    add("act_xg", "修改单据");
    add("act_sc", "删除单据");
    m_menu->addSeparator();
    add("act_yl", "打印预览");
    add("act_dy", "打印");
    m_menu->addSeparator();
    add("Act_qh", nullptr);
    add("Act_sk", nullptr);
    add("Act_zf", nullptr);
    m_menu->addSeparator();
    add("Act_pcl", nullptr);
    m_menu->addSeparator();
    add("Act_track", "跟踪物流状况");
    // The controller's refresh runs each time the menu is about to open, before its entries are
    // shown.
    connect(m_menu, &QMenu::aboutToShow, &m_modes, &BrowseEditController::refresh);
    // The frozen columns are a view of their own over the grid's left part: a right-click there opens
    // the same menu.
    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{m_grid, m_grid->frozenView()}) {
        // A grid without a frozen view gets the menu on its main view only.
        if (!view)
            continue;
        // The request gives a point in the viewport's coordinates; it is mapped to global
        // coordinates for the pop-up.
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            // The list is locked while a note is entered, so the menu opens in browse mode only.
            if (!m_modes.isEditing() && m_grid->isEnabled())
                m_menu->popup(view->viewport()->mapToGlobal(pos));
        });
    }
}

// No query runs here; the cleared conditions take effect at the next query.
void SaleXSDListPanel::clearConditions()
{
    for (QWidget *w : std::as_const(m_search)) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentText(QString());
    }
    for (QCheckBox *box : m_stateSearch)
        box->setChecked(false);
}

// A column missing from `m_search`, or one that is not a drop-down, gives a null box, which
// listRows skips.
void SaleXSDListPanel::fillSearchLists(const SaleXSDMasterLists &masters)
{
    auto box = [this](const char *column) {
        return qobject_cast<QComboBox *>(m_search.value(QString::fromLatin1(column)));
    };
    listRows(box("clientcode"), masters.customers(), QStringLiteral("Code"));
    listRows(box("clientname"), masters.customers(), QStringLiteral("Name"));
    listRows(box("itemname"), masters.products(), QStringLiteral("name"));
}

// The customer rows go to both the code box and the name box; the product rows go to the item-name
// box.
void SaleXSDListPanel::followSearchLists(const QList<int> &clientRows, const QList<int> &productRows)
{
    auto box = [this](const char *column) {
        return qobject_cast<QComboBox *>(m_search.value(QString::fromLatin1(column)));
    };
    followSearchBox(box("clientcode"), clientRows);
    followSearchBox(box("clientname"), clientRows);
    followSearchBox(box("itemname"), productRows);
}

void SaleXSDListPanel::applyTerms()
{
    using NoteDescription::Table;
    // The search captions and the list's titles take the firm's word of the note column they name.
    for (auto it = m_searchLabels.cbegin(); it != m_searchLabels.cend(); ++it) {
        // The header table is searched first, so a column named in both tables takes the header's
        // term.
        const NoteDescription::Column *c = NoteDescription::find(Table::Header, it.key());
        if (!c)
            c = NoteDescription::find(Table::Line, it.key());
        // A term above 0 means the column has a firm's word; the column's following text plus a
        // full-width colon goes after it.
        if (c && int(c->term) > 0)
            Relabel::apply(it.value(), Settings::term(c->term), c->termFollow + QStringLiteral("："));
    }
    for (const NoteDescription::GridColumn &c : NoteDescription::noteWindowList()) {
        // A title changes only when the grid has the column and the termed title is not empty.
        const int pos = m_grid->findColumn(c.name);
        if (const QString title = NoteDescription::termedTitle(c, c.title); pos >= 0 && !title.isEmpty())
            m_grid->setColumnTitleAt(pos, title);
    }
    if (const QString t = Settings::term(Settings::Term::DeliveryNote); !t.isEmpty())
        m_tabs->setTabText(0, t + QStringLiteral("列表"));
}

void SaleXSDListPanel::applyStateColours(const std::function<QString(int)> &option)
{
    // For each row, the dy, sh, sk and zf values count as set when not 0. Only the colours forNote
    // supplies replace the grid's own; the others keep their defaults.
    m_grid->setRowColorCallback([this, option](int row, QColor *font, QColor *background) {
        auto state = [this, row](const char *f) { return m_list->valueAt(row, QString::fromLatin1(f)).toInt() != 0; };
        const auto c = NoteStateColours::forNote(state("dy"), state("sh"), state("sk"), state("zf"), option);
        if (c.font)
            *font = *c.font;
        if (c.background)
            *background = *c.background;
    });
}

// The press arrives before the click toggles the box. The other boxes are cleared first, and the
// event is then passed on, so the pressed box still toggles. For example, with 已打印 checked, a
// click on 已收款 leaves only 已收款 checked.
bool SaleXSDListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The state conditions exclude each other: a click on one clears the others.
    if (event->type() == QEvent::MouseButtonPress)
        for (QCheckBox *box : m_stateSearch)
            if (watched == box)
                for (QCheckBox *other : m_stateSearch)
                    if (other != box)
                        other->setChecked(false);
    return QObject::eventFilter(watched, event);
}

// Errors are shown over the window, not over the panel's widgets.
void SaleXSDListPanel::reportError(const QString &message) { MessageService::error(m_window, message); }
