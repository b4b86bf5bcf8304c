// The note list's widgets: the quick search, the list grid and its menu, the firm's words and the
// state colours; the query and the moves are in SaleXSDListMoves.cpp.
#include "delivery/SaleXSDListPanel.h"

#include "delivery/NoteDescription.h"
#include "delivery/NoteStateColours.h"
#include "delivery/SaleXSDMasterLists.h"
#include "delivery/SaleXSDWidgets.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetGuards.h"
#include "platform/widgets/ActionMirror.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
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
using SaleXSDWidgets::refillCombo;

namespace {
// A search box lists one value for every row (empty ones too): the row's item follows it.
void followSearchBox(QComboBox *box, const QList<int> &rows, const QStringList &values)
{
    if (!box || rows.isEmpty())
        return;
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = rows.at(i);
        if (r < box->count())
            box->setItemText(r, values.value(i));
        else
            box->addItem(values.value(i));
    }
    if (box->currentText() != text) {
        box->setCurrentIndex(-1);
        box->setCurrentText(text);
    }
}
} // namespace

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
    m_tabs->addTab(m_grid, QStringLiteral("送货单列表"));
}

QWidget *SaleXSDListPanel::searchGroup() const { return m_searchGroup; }
QWidget *SaleXSDListPanel::listSide() const { return m_tabs; }

bool SaleXSDListPanel::isSearchBox(const QWidget *w) const { return w && m_searchGroup->isAncestorOf(w); }

void SaleXSDListPanel::buildSearchGroup(QWidget *window)
{
    m_searchGroup = new QGroupBox(QStringLiteral("速查通道"), window);
    m_searchGroup->setObjectName(QStringLiteral("GroupBox_Search"));
    auto *g = new QGridLayout(m_searchGroup);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    struct Box
    {
        const char *column;
        const char *caption;
        bool combo;
    };
    const Box boxes[] = {
        {"code", "送货单号：", false},    {"clientcode", "客户编号：", true}, {"clientname", "客户名称：", true},
        {"tel", "客户电话：", false},     {"address", "客户地址：", false},   {"contactman", "联 系 人：", false},
        {"handman", "业 务 员：", false}, {"itemcode", "产品编号：", false},  {"itemname", "产品名称：", true},
        {"spec", "规    格：", false},    {"color", "颜    色：", false},
    };
    int i = 0;
    for (const Box &b : boxes) {
        const QString column = QString::fromLatin1(b.column);
        QWidget *editor;
        if (b.combo) {
            auto *c = SaleXSDWidgets::dropDown(m_searchGroup, QStringLiteral("Search_") + column);
            c->setCurrentText(QString());
            editor = c;
        } else {
            auto *e = new QLineEdit(m_searchGroup);
            e->setObjectName(QStringLiteral("Search_") + column);
            e->setMaxLength(50);
            editor = e;
        }
        editor->setMinimumWidth(90);
        QLabel *l = label(QString::fromUtf8(b.caption), m_searchGroup);
        m_searchLabels.insert(column, l);
        m_search.insert(column, editor);
        g->addWidget(l, i / 6, (i % 6) * 2);
        g->addWidget(editor, i / 6, (i % 6) * 2 + 1);
        ++i;
    }
    // The drop-downs are sized without measuring their values (a hundred thousand customers): as wide
    // as the text boxes beside them, and growing with the window as they do.
    int textWidth = 0;
    for (QWidget *w : std::as_const(m_search))
        if (qobject_cast<QLineEdit *>(w))
            textWidth = std::max(textWidth, w->sizeHint().width());
    for (QWidget *w : std::as_const(m_search))
        if (qobject_cast<QComboBox *>(w)) {
            w->setMinimumWidth(textWidth);
            w->setSizePolicy(QSizePolicy::Expanding, w->sizePolicy().verticalPolicy());
        }
    auto dateBox = [this](const QString &name) {
        auto *d = new QDateEdit(m_searchGroup);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    m_orderFrom = dateBox(QStringLiteral("DateEdit_OrderFrom"));
    m_orderTo = dateBox(QStringLiteral("DateEdit_OrderTo"));
    m_makeFrom = dateBox(QStringLiteral("DateEdit_MakeFrom"));
    m_makeTo = dateBox(QStringLiteral("DateEdit_MakeTo"));
    m_orderPeriod = new TPeriodButton(m_orderFrom, m_orderTo, m_searchGroup);
    m_orderPeriod->setObjectName(QStringLiteral("Period_Order"));
    m_makePeriod = new TPeriodButton(m_makeFrom, m_makeTo, m_searchGroup);
    m_makePeriod->setObjectName(QStringLiteral("Period_Make"));

    auto *row = new QHBoxLayout;
    QLabel *orderLabel = label(QStringLiteral("送货日期："), m_searchGroup);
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
    connect(clear, &QToolButton::clicked, this, &SaleXSDListPanel::clearConditions);
    row->addWidget(clear);
    g->addLayout(row, 2, 0, 1, 12);
}

void SaleXSDListPanel::buildGrid(QWidget *window)
{
    m_grid = ReadOnlyGrid::make(window, QStringLiteral("DBGridEh3"), m_list);
    m_grid->setMultiSelect(true);
    m_grid->setShowRowNumbers(true);
    // The list's own titles; `termed`: the title takes the firm's word of its note column.
    struct Col
    {
        const char *field;
        const char *title;
        int chars;
        bool visible;
        bool termed;
    };
    const Col cols[] = {
        {"clientcode", "客户编号", 10, false, true}, {"clientname", "客户名称", 16, true, true},
        {"address", "客户地址", 20, false, true},    {"tel", "客户电话", 12, false, true},
        {"code", "送货单号", 18, true, true},        {"orderdate", "送货日期", 10, true, true},
        {"dy", "状态|打印", 4, true, false},         {"sh", "状态|签回", 4, true, false},
        {"sk", "状态|收款", 4, true, false},         {"zf", "状态|作废", 4, true, false},
        {"contactman", "联系人", 8, false, false},   {"payment", "结算方式", 8, true, true},
        {"ExpressNo", "货运单号", 12, true, false},  {"Total", "单据金额", 12, true, false},
        {"cbtotal", "成本额", 12, false, false},     {"lrtotal", "毛利润", 12, false, false},
        {"username", "制单人", 8, false, false},     {"makedate", "制单日期", 18, true, false},
        {"dyman", "打印人员", 8, true, true},        {"dyrq", "打印日期", 18, true, true},
        {"shman", "签回人员", 8, true, false},       {"shrq", "签回日期", 18, true, false},
        {"skman", "收款人员", 8, true, false},       {"skrq", "收款日期", 18, true, false},
        {"zfman", "作废人员", 8, false, false},      {"zfrq", "作废日期", 18, false, false},
        {"handman", "业务员", 8, true, true},        {"postname", "托运公司", 12, false, true},
        {"bz", "发货备注", 20, false, true},         {"CarNumber", "送货车号", 10, false, true},
        {"ContractNo", "合同号码", 12, true, true},  {"SignClient", "客签人员", 8, false, false},
    };
    QList<DBGridColumn> columns;
    for (const Col &c : cols) {
        DBGridColumn col = DBGridColumn::make(QString::fromLatin1(c.field), QString::fromUtf8(c.title),
                                              chars(m_grid, c.chars), c.visible);
        if (c.termed)
            m_termedTitles << col.fieldName;
        const QString f = col.fieldName;
        col.checkBox = f == QLatin1String("dy") || f == QLatin1String("sh") || f == QLatin1String("sk")
                       || f == QLatin1String("zf");
        if (col.checkBox)
            col.alignment = Qt::AlignCenter;
        if (f == QLatin1String("clientname"))
            col.footers = {DBGridFooter::fixedText(QStringLiteral("合计："))};
        else if (f == QLatin1String("code"))
            col.footers = {DBGridFooter::count()};
        else if (f == QLatin1String("Total") || f == QLatin1String("cbtotal") || f == QLatin1String("lrtotal")) {
            col.footers = {DBGridFooter::sum([](double v) { return Money::fromDoubleOrZero(v).toCurrencyText(); })};
            col.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        columns << col;
    }
    m_grid->setColumns(columns);
    m_grid->setFrozenColumnCount(2);
}

void SaleXSDListPanel::loadLayout(const QString &section)
{
    installStandardTitleMenu(m_grid, section);
    LoadGridLayout(m_grid, section);
}

void SaleXSDListPanel::saveLayout(const QString &section) { SaveGridLayout(m_grid, section); }

void SaleXSDListPanel::takeActions(const QHash<QString, QAction *> &actions)
{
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
    connect(m_menu, &QMenu::aboutToShow, &m_modes, &BrowseEditController::refresh);
    // The frozen columns are a view of their own over the grid's left part: a right-click there opens
    // the same menu.
    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{m_grid, m_grid->frozenView()}) {
        if (!view)
            continue;
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            // The list is locked while a note is entered, so the menu opens in browse mode only.
            if (!m_modes.isEditing() && m_grid->isEnabled())
                m_menu->popup(view->viewport()->mapToGlobal(pos));
        });
    }
}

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

void SaleXSDListPanel::fillSearchLists(const SaleXSDMasterLists &masters)
{
    auto box = [this](const char *column) {
        return qobject_cast<QComboBox *>(m_search.value(QString::fromLatin1(column)));
    };
    refillCombo(box("clientcode"), masters.customerValues(QStringLiteral("Code")));
    refillCombo(box("clientname"), masters.customerValues(QStringLiteral("Name")));
    refillCombo(box("itemname"), masters.productValues(QStringLiteral("name")));
}

void SaleXSDListPanel::followSearchLists(const SaleXSDMasterLists &masters, const QList<int> &clientRows,
                                         const QList<int> &productRows)
{
    auto box = [this](const char *column) {
        return qobject_cast<QComboBox *>(m_search.value(QString::fromLatin1(column)));
    };
    if (!clientRows.isEmpty()) {
        followSearchBox(box("clientcode"), clientRows, masters.customerValuesAt(QStringLiteral("Code"), clientRows));
        followSearchBox(box("clientname"), clientRows, masters.customerValuesAt(QStringLiteral("Name"), clientRows));
    }
    if (!productRows.isEmpty())
        followSearchBox(box("itemname"), productRows, masters.productValuesAt(QStringLiteral("name"), productRows));
}

void SaleXSDListPanel::applyTerms()
{
    using NoteDescription::Table;
    // The search captions and the list's titles take the firm's word of the note column they name.
    for (auto it = m_searchLabels.cbegin(); it != m_searchLabels.cend(); ++it) {
        const NoteDescription::Column *c = NoteDescription::find(Table::Header, it.key());
        if (!c)
            c = NoteDescription::find(Table::Line, it.key());
        if (c && int(c->term) > 0)
            Relabel::apply(it.value(), Settings::term(c->term), c->termFollow + QStringLiteral("："));
    }
    for (const QString &field : std::as_const(m_termedTitles)) {
        const NoteDescription::Column *c = NoteDescription::find(Table::Header, field);
        const int pos = m_grid->findColumn(field);
        if (const QString word = c ? NoteDescription::firmWord(*c) : QString(); pos >= 0 && !word.isEmpty())
            m_grid->setColumnTitleAt(pos, Relabel::title(QString(), word));
    }
    if (const QString t = Settings::term(Settings::Term::DeliveryNote); !t.isEmpty())
        m_tabs->setTabText(0, t + QStringLiteral("列表"));
}

void SaleXSDListPanel::applyStateColours(const std::function<QString(int)> &option)
{
    m_grid->setRowColorCallback([this, option](int row, QColor *font, QColor *background) {
        auto state = [this, row](const char *f) { return m_list->valueAt(row, QString::fromLatin1(f)).toInt() != 0; };
        const auto c = NoteStateColours::forNote(state("dy"), state("sh"), state("sk"), state("zf"), option);
        if (c.font)
            *font = *c.font;
        if (c.background)
            *background = *c.background;
    });
}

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

void SaleXSDListPanel::reportError(const QString &message) { MessageService::error(m_window, message); }
