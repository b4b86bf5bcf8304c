/*
 * Edits the rows of table Options one type at a time. Choosing a type (from the type list, a
 * bracketed shortcut label or 刷新) reopens the query on that A_Type in ID order, retitles the
 * grid's single column and shows the commission widgets only for the salesman type. The nine tool
 * bar actions drive the record protocol plus refresh, locate, filter and close. The mode
 * controller enables them by mode and makes the grid and type list browse-only, so the type cannot
 * change while a row is being edited. mayStart checks rights, checkEntry requires a name, and
 * fillRow files a new row under the current type.
 */
#include "masterdata/FrmOptions.h"

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/widgets/ActionTable.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataBinding.h"
#include "platform/widgets/FilterDialog.h"
#include "platform/widgets/LocateDialog.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/BrowseEditController.h"
#include "shell/MainWindow.h"
#include "shell/PickLists.h"
#include "shell/RightsCheck.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

namespace {
// Caption of the information box that checkEntry shows.
const QString kSystemInfo = QStringLiteral("系统信息");
} // namespace

TFrmOptions::TFrmOptions(QWidget *owner, const QString &actionCaption) : RecordWindow(owner, actionCaption)
{
    setObjectName(QStringLiteral("FrmOptions"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(558, 460);
    // Writes go to table Options, keyed by ID; the query is opened only in chooseType.
    m_query = new DataSet(Database::kCon1, this);
    m_query->setObjectName(QStringLiteral("Qry_Options"));
    m_query->setUpdateTable(QStringLiteral("Options"));
    m_query->setKeyFields({QStringLiteral("ID")});

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const ActionTable::Entry defs[] = {
        {"Action1", "新增", "Ctrl+A"}, {"Action2", "编辑", "Ctrl+E"}, {"Action3", "删除", "Ctrl+D"},
        {"Action4", "存盘", "Ctrl+S"}, {"Action5", "撤销", "Ctrl+Z"}, {"Action6", "刷新", "F5"},
        {"Action7", "查找", "Ctrl+F"}, {"Action8", "过滤", "Ctrl+M"}, {"Action9", "关闭", "Esc"}};
    for (QAction *a : ActionTable::make(this, defs)) {
        m_actions.insert(a->objectName(), a);
        const QString n = a->objectName();
        // A separator goes before 存盘, 刷新 and 关闭, which splits the bar into add/edit/delete,
        // save/cancel, refresh/find/filter and close.
        if (n == QLatin1String("Action4") || n == QLatin1String("Action6") || n == QLatin1String("Action9"))
            bar->addSeparator();
        bar->addAction(a);
    }
    auto act = [this](const char *n) { return m_actions.value(QString::fromLatin1(n)); };
    connect(act("Action1"), &QAction::triggered, this, &TFrmOptions::addNew);
    connect(act("Action2"), &QAction::triggered, this, &TFrmOptions::modify);
    connect(act("Action3"), &QAction::triggered, this, &TFrmOptions::removeRows);
    connect(act("Action4"), &QAction::triggered, this, &TFrmOptions::save);
    connect(act("Action5"), &QAction::triggered, this, &TFrmOptions::cancelEdit);
    connect(act("Action6"), &QAction::triggered, this, &TFrmOptions::refresh);
    // Locate and filter both work on column A_Name, the grid's only column.
    connect(act("Action7"), &QAction::triggered, this, [this] { LocateDialog::run(m_grid, QStringLiteral("A_Name")); });
    connect(act("Action8"), &QAction::triggered, this,
            [this] { FilterDialog::run(m_grid, {QStringLiteral("A_Name")}); });
    connect(act("Action9"), &QAction::triggered, this, &QWidget::close);
    v->addWidget(bar);

    auto *body = new QHBoxLayout;
    m_grid = ReadOnlyGrid::make(this, QStringLiteral("DBGridEh1"), m_query);
    attach(m_query, m_grid);
    m_grid->setMultiSelect(true);
    m_grid->setShowRowNumbers(true);
    // The column's title is replaced by the type name each time chooseType runs.
    m_grid->setColumns({DBGridColumn::make(QStringLiteral("A_Name"), PickLists::kUnit, 200)});
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu menu;
        menu.addAction(QStringLiteral("全选"), m_grid, &QTableView::selectAll);
        // The menu reuses the tool bar's delete action, so it is enabled and disabled by mode like
        // the button.
        menu.addAction(m_actions.value(QStringLiteral("Action3")));
        menu.exec(m_grid->viewport()->mapToGlobal(p));
    });
    body->addWidget(m_grid);

    auto *right = new QGridLayout;
    auto *typeLabel = new QLabel(QStringLiteral("类  型："), this);
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("ComboBox_Type"));
    m_types->addItems(PickLists::editableTypes());
    auto *nameLabel = new QLabel(QStringLiteral("名  称："), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("DBEdit_Name"));
    m_name->setMaxLength(255);
    auto *schemeLabel = new QLabel(QStringLiteral("提成方案："), this);
    m_scheme = new QComboBox(this);
    m_scheme->setObjectName(QStringLiteral("DBComboBox_Scheme"));
    m_scheme->addItems({QStringLiteral("利润"), QStringLiteral("营业额")});
    auto *pointsLabel = new QLabel(QStringLiteral("提成点数："), this);
    m_points = new QLineEdit(this);
    m_points->setObjectName(QStringLiteral("DBEdit_Points"));
    m_points->setValidator(new QDoubleValidator(m_points));
    auto *hint = new QLabel(QStringLiteral("(0.02=2%)"), this);
    right->addWidget(typeLabel, 0, 0);
    right->addWidget(m_types, 0, 1);
    right->addWidget(nameLabel, 1, 0);
    right->addWidget(m_name, 1, 1);
    right->addWidget(schemeLabel, 2, 0);
    right->addWidget(m_scheme, 2, 1);
    right->addWidget(pointsLabel, 3, 0);
    right->addWidget(m_points, 3, 1);
    right->addWidget(hint, 4, 1);
    // Kept together so chooseType can show or hide all five at once.
    m_salesmanOnly = {schemeLabel, m_scheme, pointsLabel, m_points, hint};
    auto *note = new QLabel(QStringLiteral("在类型中选择需要设置的数据，此处可设置："), this);
    note->setWordWrap(true);
    right->addWidget(note, 5, 0, 1, 2);
    auto *links = new QGridLayout;
    int i = 0;
    // One blue, clickable label per editable type, three to a row. For example, the fifth type (i
    // = 4) goes to row 1, column 1. eventFilter handles the clicks.
    for (const QString &type : PickLists::editableTypes()) {
        auto *l = new QLabel(QLatin1Char('[') + type + QLatin1Char(']'), this);
        l->setObjectName(QStringLiteral("Label_") + QString::number(i));
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("color: #0000ff"));
        l->installEventFilter(this);
        m_shortcuts << l;
        links->addWidget(l, i / 3, i % 3);
        ++i;
    }
    right->addLayout(links, 6, 0, 1, 2);
    right->setRowStretch(7, 1);
    body->addLayout(right, 1);
    v->addLayout(body, 1);

    // The bindings tie each editor to that field of the query's current row.
    new LineEditBinding(m_name, m_query, QStringLiteral("A_Name"));
    new ComboBoxBinding(m_scheme, m_query, QStringLiteral("A_Scheme"));
    new LineEditBinding(m_points, m_query, QStringLiteral("A_Points"));
    // Auto edit is switched off on each binding that exists.
    for (DataBinding *b : {DataBinding::of(m_name), DataBinding::of(m_scheme), DataBinding::of(m_points)})
        if (b)
            b->setAutoEdit(false);

    for (const char *n : {"Action1", "Action2", "Action3", "Action6", "Action7", "Action8"})
        modes()->addAction(act(n), BrowseEditController::BrowseOnly);
    for (const char *n : {"Action4", "Action5"})
        modes()->addAction(act(n), BrowseEditController::EditOnly);
    modes()->addEditor(m_name);
    modes()->addEditor(m_scheme);
    modes()->addEditor(m_points);
    // Browse-only, so neither the list nor the type can change under a pending row.
    modes()->addWidget(m_grid, BrowseEditController::BrowseOnly);
    modes()->addWidget(m_types, BrowseEditController::BrowseOnly);

    // The type label takes the main window's label style, and the other three labels copy its font
    // and palette.
    if (TFMain *main = TFMain::instance()) {
        main->ApplyLabelStyle(typeLabel);
        for (QLabel *l : {nameLabel, schemeLabel, pointsLabel}) {
            l->setFont(typeLabel->font());
            l->setPalette(typeLabel->palette());
        }
    }
    connect(m_types, &QComboBox::currentTextChanged, this, &TFrmOptions::chooseType);
    // Loads the list for the type the combo box starts on.
    chooseType(m_types->currentText());
    WindowPlacement::centre(this);
}

void TFrmOptions::chooseType(const QString &type)
{
    // The query is closed and reopened below, which would drop the row being edited.
    if (isEditing())
        return;
    // A shortcut label's type is set on the combo box, and its signal calls back with matching
    // text, so the loading below runs once. The labels come from the same editableTypes list, so
    // the text is always found.
    if (m_types->currentText() != type) {
        m_types->setCurrentText(type); // comes back here through the signal
        return;
    }
    m_type = type;
    // The type's heading replaces the column title, and any 过滤 row filter is cleared with the old
    // list.
    m_grid->setColumnTitleAt(0, type);
    m_grid->clearRowFilter();
    try {
        m_query->close();
        m_query->open(QStringLiteral("Select * From Options Where A_Type = ? Order By ID"), {type});
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
    const bool salesman = type == PickLists::kSalesman;
    for (QWidget *w : std::as_const(m_salesmanOnly))
        w->setVisible(salesman);
}

// Reloads the current type. This also drops any row filter.
void TFrmOptions::refresh() { chooseType(m_types->currentText()); }

bool TFrmOptions::mayStart(Start what)
{
    // New and Edit each have their own right number, and every other start shares the third one,
    // all in tree JCSJ.
    const int right = what == Start::New ? 23 : what == Start::Edit ? 24 : 25;
    return RightsCheck::check(Rights::Tree::JCSJ, right, true, this);
}

void TFrmOptions::focusEntry(bool) { m_name->setFocus(); }

bool TFrmOptions::checkEntry()
{
    // A name made only of blanks counts as empty.
    if (!m_name->text().trimmed().isEmpty())
        return true;
    MessageService::information(this, QStringLiteral("名称不能为空！"), kSystemInfo);
    m_name->setFocus();
    return false;
}

// The row is filed under the type it was made in.
void TFrmOptions::fillRow() { m_query->setValue(QStringLiteral("A_Type"), m_type); }

// A mouse release on any shortcut label outside edit mode chooses its type, with the brackets
// stripped. For example, "[AB]" (size 4) gives mid(1, 2) = "AB". Returning true consumes the
// click. Clicks during editing, and every other event, go on to the base filter.
bool TFrmOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QLabel *l : std::as_const(m_shortcuts))
            if (watched == l && !isEditing()) {
                const QString text = l->text();
                chooseType(text.mid(1, text.size() - 2));
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}
