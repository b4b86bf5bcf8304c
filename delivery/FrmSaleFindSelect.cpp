/*
 * A modal dialog that lists the delivery notes (table xsfh) dated within a chosen range, searches
 * one listed field for typed text, and writes the code of the note taken into a line edit.
 * withPicker places a "..." button beside a line edit and installs a PickerHook on it; the button,
 * or in List mode any key, calls PickNoteCode, which builds the dialog for that edit and runs it.
 * Choosing a period reloads the grid through refresh. The find buttons call Button1Click, which
 * moves the query's current row, and OK, a double click, Enter or Space call DBGridEh1DblClick.
 * Start and End modes replace the edit's text and accept; List mode merges the code into the
 * edit's list and stays open.
 */
#include "delivery/FrmSaleFindSelect.h"

#include "delivery/CodeList.h"
#include "delivery/NoteDescription.h"
#include "delivery/NoteNumberColumn.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/db/SqlConventions.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTyping.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/ReadOnlyGrid.h"
#include "platform/widgets/WindowPlacement.h"
#include "shell/DisplayFormats.h"
#include "shell/MainWindow.h"
#include "shell/PeriodMenu.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
// kNotFound is shown when a search from the first row fails, and kNoNext when a search onward from
// the current row fails.
const QString kNotFound = QStringLiteral("找不到符合查找条件的记录！");
const QString kNoNext = QStringLiteral("找不到下一个符合查找条件的记录！");
// Shown in List mode when the chosen code is already in the target's list, compared
// case-insensitively.
const QString kListed = QStringLiteral("已选择该单据编号！");
// The field that gets the stored-date formatter after each load and whose values are cut to ten
// characters before matching.
const QString kDateField = QStringLiteral("orderdate");

// The list's columns, which are also the fields offered to search, as the note description gives them.
const QList<NoteDescription::GridColumn> &listed() { return NoteDescription::findList(); }

// With autoDefault off, the buttons never become the dialog's default button, so Enter only acts
// where a handler is wired for it. An empty hint leaves the button with no tooltip.
QPushButton *plainButton(const QString &caption, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false); // Enter in the search box searches; it never takes a note
    b->setToolTip(hint);
    return b;
}

// Keeps a picker button in step with its number box and, for a list box, opens the picker on any key.
class PickerHook : public QObject
{
public:
    // Parented to the target edit, so the hook is destroyed with the edit it watches.
    PickerHook(QLineEdit *target, QAbstractButton *button, TFrmSaleFindSelect::Mode mode)
        : QObject(target)
        , m_target(target)
        , m_button(button)
        , m_mode(mode)
    {}

protected:
    // A key other than Tab, Backtab or a lone modifier is consumed after opening the picker, so
    // the read-only list box never receives typed text while focus can still move on. Every other
    // event passes through unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            m_button->setEnabled(m_target->isEnabled());
        } else if (event->type() == QEvent::KeyPress && m_mode == TFrmSaleFindSelect::Mode::List) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool moves = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            const bool modifierOnly =
                key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
            if (!moves && !modifierOnly) {
                TFrmSaleFindSelect::PickNoteCode(m_target->window(), m_mode, m_target);
                return true;
            }
        }
        return false;
    }

private:
    QLineEdit *m_target;
    QAbstractButton *m_button;
    TFrmSaleFindSelect::Mode m_mode;
};
} // namespace

// The constructor builds every widget before the last steps run, because choosing the period loads
// the grid and the grid's columns must already be set.
TFrmSaleFindSelect::TFrmSaleFindSelect(QWidget *owner, Mode mode, QLineEdit *target)
    : QDialog(owner)
    , m_mode(mode)
    , m_target(target)
{
    setObjectName(QStringLiteral("FrmSaleFindSelect"));
    setWindowTitle(QStringLiteral("查找选择"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The query runs on the kCon1 connection. As the dialog's child, it feeds the grid and is
    // destroyed with the dialog.
    m_query = new DataSet(Database::kCon1, this);
    m_query->setObjectName(QStringLiteral("Qry_FindSelect"));

    auto *valueGroup = new QGroupBox(QStringLiteral("字段值(&V)"), this);
    m_searchText = new QLineEdit(valueGroup);
    m_searchText->setObjectName(QStringLiteral("searchText"));
    m_searchText->setToolTip(QStringLiteral("输入要查找字段的值"));
    auto *find = plainButton(QStringLiteral("查找(&L)"), QStringLiteral("查找第一条符合条件的记录"), valueGroup);
    auto *findNext = plainButton(QStringLiteral("下一个(&N)"), QStringLiteral("查找下一条符合条件的记录"), valueGroup);
    auto *valueLayout = new QHBoxLayout(valueGroup);
    valueLayout->addWidget(m_searchText, 1);
    valueLayout->addWidget(find);
    valueLayout->addWidget(findNext);

    auto *kindGroup = new QGroupBox(QStringLiteral("查找类型(&S)"), this);
    m_ignoreCaseBox = new QCheckBox(QStringLiteral("忽略大小写(&C)"), kindGroup);
    m_ignoreCaseBox->setObjectName(QStringLiteral("ignoreCaseBox"));
    m_ignoreCaseBox->setToolTip(QStringLiteral("查找时忽略大小写"));
    // Defaults are ignore-case and match-anywhere, so a plain search finds the text at any
    // position in the field.
    m_ignoreCaseBox->setChecked(true);
    exactKind = new QRadioButton(QStringLiteral("精确查找(&E)"), kindGroup);
    exactKind->setToolTip(QStringLiteral("查找的内容必须完全相等"));
    startKind = new QRadioButton(QStringLiteral("起始部份匹配查找(&P)"), kindGroup);
    startKind->setToolTip(QStringLiteral("起始部分与查找内容相等"));
    anywhereKind = new QRadioButton(QStringLiteral("模糊查找(&A)"), kindGroup);
    anywhereKind->setToolTip(QStringLiteral("任意部门与查找内容相等"));
    anywhereKind->setChecked(true);
    auto *kindLayout = new QVBoxLayout(kindGroup);
    for (QWidget *w : std::initializer_list<QWidget *>{m_ignoreCaseBox, exactKind, startKind, anywhereKind})
        kindLayout->addWidget(w);

    auto *fieldGroup = new QGroupBox(QStringLiteral("字段(&F)"), this);
    auto *fieldLayout = new QVBoxLayout(fieldGroup);
    auto *fieldChoice = new QButtonGroup(this);
    // One radio button per find-list column. Its field name is kept in the "field" property, which
    // searchedField reads back. The button group makes the choice exclusive across the buttons.
    for (const NoteDescription::GridColumn &f : listed()) {
        auto *b = new QRadioButton(f.title, fieldGroup);
        b->setProperty("field", f.name);
        fieldChoice->addButton(b);
        fieldLayout->addWidget(b);
        fieldButtons << b;
    }
    // Expects the find list to hold at least one column, since the first button is taken
    // unconditionally.
    fieldButtons.front()->setChecked(true);

    auto *listGroup = new QGroupBox(QStringLiteral("单据选择列表(&D)"), this);
    m_fromDate = new QDateEdit(listGroup);
    m_fromDate->setObjectName(QStringLiteral("fromDate"));
    m_toDate = new QDateEdit(listGroup);
    m_toDate->setObjectName(QStringLiteral("toDate"));
    for (QDateEdit *d : {m_fromDate, m_toDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        DateTyping::install(d);
    }
    periodButton = new TPeriodButton(m_fromDate, m_toDate, listGroup);
    periodButton->offerNoAll();
    periodButton->setPopupMode(QToolButton::MenuButtonPopup); // the button itself reloads, its arrow offers periods
    periodButton->setToolTip(QStringLiteral("点击刷新当前时间段"));
    // The grid shows m_query directly, so moving the query's current row moves the grid's
    // selection.
    m_noteGrid = ReadOnlyGrid::make(listGroup, QStringLiteral("DBGridEh1"), m_query);
    QList<DBGridColumn> columns;
    for (const NoteDescription::GridColumn &f : listed())
        columns << DBGridColumn::make(f.name, f.title, f.width);
    m_noteGrid->setColumns(columns);
    NoteNumberColumn::widen(m_noteGrid, {listed().front().name});
    // Lets eventFilter turn Enter, Return and Space in the grid into taking the current note.
    m_noteGrid->installEventFilter(this);
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("送货日期："), listGroup));
    dates->addWidget(m_fromDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), listGroup));
    dates->addWidget(m_toDate);
    dates->addWidget(periodButton);
    dates->addStretch();
    auto *listLayout = new QVBoxLayout(listGroup);
    listLayout->addLayout(dates);
    listLayout->addWidget(m_noteGrid, 1);

    auto *ok = plainButton(QStringLiteral("&OK"), QString(), this);
    auto *cancel = plainButton(QStringLiteral("&Cancel"), QString(), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(valueGroup);
    left->addWidget(kindGroup);
    left->addStretch();
    top->addLayout(left, 1);
    top->addWidget(fieldGroup);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(listGroup, 1);
    all->addLayout(buttons);

    // Enter in the search box and the find button both search from the first row. Only the next
    // button searches onward.
    connect(m_searchText, &QLineEdit::returnPressed, this, [this] { Button1Click(false); });
    connect(find, &QPushButton::clicked, this, [this] { Button1Click(false); });
    connect(findNext, &QPushButton::clicked, this, [this] { Button1Click(true); });
    // A click on the button itself reloads the current dates; picking a period from its menu
    // reloads the new ones.
    connect(periodButton, &QToolButton::clicked, this, &TFrmSaleFindSelect::refresh);
    connect(periodButton, &TPeriodButton::periodChosen, this, &TFrmSaleFindSelect::refresh);
    connect(m_noteGrid, &QAbstractItemView::doubleClicked, this, &TFrmSaleFindSelect::DBGridEh1DblClick);
    connect(ok, &QPushButton::clicked, this, &TFrmSaleFindSelect::DBGridEh1DblClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closing the query whenever the dialog finishes releases its result set, whether the dialog
    // was accepted or rejected.
    connect(this, &QDialog::finished, m_query, &DataSet::close);

    periodButton->choose(PeriodRange::Period::ThisYear); // loads the list
    // The size is fixed after the first resize, which matches the fixed-size window hint set
    // above.
    resize(560, 520);
    setFixedSize(size());
}

// The dialog lives on the stack and is destroyed when the modal run returns. Its only lasting
// effect is the text it writes into target.
void TFrmSaleFindSelect::PickNoteCode(QWidget *owner, Mode mode, QLineEdit *target)
{
    TFrmSaleFindSelect picker(owner, mode, target);
    MessageService::modal(&picker);
}

// Adding target to the layout reparents it into the new row widget. The caller places the returned
// row where the edit stood.
QWidget *TFrmSaleFindSelect::withPicker(QLineEdit *target, Mode mode)
{
    auto *row = new QWidget(target->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QToolButton(row);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("查找选择"));
    layout->addWidget(target, 1);
    layout->addWidget(button);
    // The button takes the current enabled state here because the hook only reacts to later
    // EnabledChange events.
    button->setEnabled(target->isEnabled());
    target->installEventFilter(new PickerHook(target, button, mode));
    if (mode == Mode::List) {
        target->setReadOnly(true);
        // Each text change copies the whole list into the tooltip, so a long list can be read even
        // when the read-only box is narrow.
        QObject::connect(target, &QLineEdit::textChanged, target,
                         [target](const QString &t) { target->setToolTip(t); });
    }
    // The connection's context is target, so it is dropped if the edit is destroyed before the
    // button.
    QObject::connect(button, &QToolButton::clicked, target,
                     [target, mode] { PickNoteCode(target->window(), mode, target); });
    return row;
}

// The dialog is centred only on its first show, over the main window when one exists and otherwise
// over its parent. A later show keeps wherever the user moved it.
void TFrmSaleFindSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    WindowPlacement::centreOver(this, TFMain::instance() ? static_cast<QWidget *>(TFMain::instance()) : parentWidget());
}

// The upper bound is the day after the "to" date compared with "<", so notes made at any time on
// the last day are included. Rows are sorted by sid.
void TFrmSaleFindSelect::refresh()
{
    try {
        // Closing first means a failed open leaves the list empty rather than showing the previous
        // period.
        m_query->close();
        QStringList fields;
        for (const NoteDescription::GridColumn &f : listed())
            fields << f.name;
        m_query->open(QStringLiteral("Select %1 From xsfh Where orderdate >= ? And orderdate < ? Order By sid")
                          .arg(fields.join(QStringLiteral(", "))),
                      {Sql::dateText(m_fromDate->date()), Sql::dateText(m_toDate->date().addDays(1))});
        if (DataSetField *f = m_query->findField(kDateField))
            f->setFormatter(DisplayFormats::storedDate);
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
    }
}

// The radio buttons are checked in order exact, then start. Anything else, including none checked,
// means match anywhere.
NoteSearch::Criteria TFrmSaleFindSelect::criteria() const
{
    NoteSearch::Criteria c;
    c.text = m_searchText->text();
    c.ignoreCase = m_ignoreCaseBox->isChecked();
    c.kind = exactKind->isChecked()   ? NoteSearch::Kind::Exact
             : startKind->isChecked() ? NoteSearch::Kind::Start
                                      : NoteSearch::Kind::Anywhere;
    return c;
}

// Falls back to the first find-list column when no field button is checked.
QString TFrmSaleFindSelect::searchedField() const
{
    for (QRadioButton *b : fieldButtons)
        if (b->isChecked())
            return b->property("field").toString();
    return listed().front().name;
}

QString TFrmSaleFindSelect::shownValue(int row, const QString &field) const
{
    // Values are read as text from the query by row and field name, without moving the current
    // row.
    const QString v = m_query->valueAt(row, field).toString();
    return field == kDateField ? v.left(10) : v; // a delivery date is searched as the list shows it
}

// An inactive query is searched as zero rows. With next set, the search starts one past the
// current row, so a current row of 4 starts at row 5. A negative result from NoteSearch::find
// means no match.
bool TFrmSaleFindSelect::Button1Click(bool next)
{
    const int count = m_query->isActive() ? m_query->recordCount() : 0;
    const QString field = searchedField();
    const int from = next ? m_query->currentRow() + 1 : 0;
    const int row = NoteSearch::find(
        count, [&](int r) { return shownValue(r, field); }, from, criteria());
    if (row < 0) {
        MessageService::information(this, next ? kNoNext : kNotFound);
        m_searchText->setFocus();
        return false;
    }
    // Moving the query's current row is what selects the found note in the grid.
    m_query->setCurrentRow(row);
    return true;
}

// Nothing happens when no list is loaded, the list is empty, or there is no target edit. The code
// is read from the current row's "Code" field.
void TFrmSaleFindSelect::DBGridEh1DblClick()
{
    if (!m_query->isActive() || m_query->isEmpty() || !m_target)
        return;
    const QString code = m_query->value(QStringLiteral("Code")).toString();
    if (m_mode != Mode::List) {
        m_target->setText(code);
        accept();
        return;
    }
    // In List mode the target's text is parsed into codes, and a code already present, in any
    // letter case, is refused with a message. Otherwise the merged list is written back, which
    // also refreshes the box's tooltip through its textChanged handler.
    const QStringList listed = CodeList::parse(m_target->text());
    if (listed.contains(code, Qt::CaseInsensitive)) {
        MessageService::information(this, kListed);
        return;
    }
    m_target->setText(CodeList::text(CodeList::merged(listed, {code})));
}

// Enter, Return and Space in the grid take the current note and are consumed. Every other event
// goes to QDialog's own filter.
bool TFrmSaleFindSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_noteGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            DBGridEh1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
