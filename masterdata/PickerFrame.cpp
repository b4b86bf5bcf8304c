/*
 * Builds the shared frame of every picker dialog: the constructor makes the result data set, and a
 * subclass then calls setUpGrid, makeSearchBox and addButtons to build its widgets and open to
 * fill the result from a statement. The grid, its frozen view and the search box all send key
 * presses through eventFilter, which moves the focus from the box into the list on Down and hands
 * Enter on a row to chooseFromList. isTicked and setTicked read and write the Choice field. done
 * saves the grid's column layout once before the dialog closes.
 */
#include "masterdata/PickerFrame.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Database.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/GridLayout.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/WidthLimit.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

PickerFrame::PickerFrame(QWidget *owner, const QString &formName, const QString &caption, const QSize &clientSize)
    : QDialog(owner)
    , m_formName(formName)
{
    setObjectName(formName);
    setWindowTitle(caption);
    resize(clientSize);
    // The result runs on connection kCon1 and has the dialog as its parent, so it is destroyed
    // with the dialog.
    m_result = new DataSet(Database::kCon1, this);
    m_result->setObjectName(QStringLiteral("Qry_Result"));
    m_result->setCachedUpdates(true); // ticks live here only
}

DBGridColumn PickerFrame::tickColumn(int width)
{
    DBGridColumn tick = DBGridColumn::make("Choice", "选择", width);
    tick.checkBox = true;
    return tick;
}

void PickerFrame::setUpGrid(QBoxLayout *layout, const QList<DBGridColumn> &columns, std::function<void()> doubleClicked)
{
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setSourceModel(new DataSetModel(m_result, m_grid));
    QList<DBGridColumn> cols = columns;
    for (DBGridColumn &c : cols)
        c.readOnly = !c.checkBox; // only the tick is clicked
    m_grid->setColumns(cols);
    m_grid->setShowRowNumbers(true);
    // The first column stays frozen, which gives the grid a separate frozen view that needs the
    // same key filter as the main view.
    m_grid->setFrozenColumnCount(1);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LoadGridLayout(m_grid, m_formName);
    m_grid->installEventFilter(this);
    // Either view may hold the focus when Down or Enter arrives, so both get the filter.
    if (m_grid->frozenView())
        m_grid->frozenView()->installEventFilter(this);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this, chosen = std::move(doubleClicked)](const QModelIndex &index) {
                // The tick column is found by field name and mapped to its shown position, so a
                // double-click on the tick box only toggles the tick; a grid without a tick column
                // sends every double-click to `chosen`.
                const int tick = m_grid->findColumn(QStringLiteral("Choice"));
                if (tick < 0 || index.column() != m_grid->logicalColumnAt(tick))
                    chosen();
            });
}

QLineEdit *PickerFrame::makeSearchBox(const QString &hint, int width)
{
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Edit1"));
    limitTextWidth(m_text, width);
    m_text->setToolTip(hint);
    m_text->setPlaceholderText(hint);
    connect(m_text, &QLineEdit::returnPressed, this, [this] { search(); });
    m_text->installEventFilter(this);
    return m_text;
}

void PickerFrame::addButtons(QBoxLayout *layout, const QList<Button> &buttons, const char *cancelName)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    QList<Button> all = buttons;
    // Cancel is always appended after the caller's buttons, so it sits rightmost; reject ends in
    // done, which saves the layout.
    all << Button{cancelName, "取消(&C)", [this] { reject(); }};
    for (const Button &b : std::as_const(all)) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.objectName));
        // With autoDefault off, a focused button does not become the default, so Enter is not
        // taken by whichever button was last clicked.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.pressed);
        row->addWidget(button);
    }
    layout->addLayout(row);
}

QPushButton *PickerFrame::button(const QString &objectName) const { return findChild<QPushButton *>(objectName); }

bool PickerFrame::open(const PickerQueries::Statement &s)
{
    try {
        // Closing first lets the same data set reopen on a new statement; a DataSetError from
        // either call is shown to the user and false is returned.
        m_result->close();
        m_result->open(s.sql, s.binds);
        return true;
    } catch (const DataSetError &e) {
        MessageService::error(this, e.message());
        return false;
    }
}

bool PickerFrame::isTicked(int row) const
{
    const QString f = QStringLiteral("Choice");
    // While the current row is being edited, its new tick exists only in the edit buffer, so it is
    // read through value(); every other row is read as stored.
    const QVariant v =
        row == m_result->currentRow() && m_result->isEditing() ? m_result->value(f) : m_result->valueAt(row, f);
    // A number other than 0 or the text "true" in any case counts as ticked: 1, -1 and "TRUE" are
    // ticked; 0, empty and "false" are not.
    return v.toInt() != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool PickerFrame::setTicked(int row, bool on)
{
    const int pos = m_grid->findColumn(QStringLiteral("Choice"));
    // Returns false and does nothing when there is no tick column, the row is out of range, or the
    // tick already equals `on`.
    if (pos < 0 || row < 0 || row >= m_result->recordCount() || isTicked(row) == on)
        return false;
    auto *model = m_grid->model();
    // Shown rows may be ordered differently from source rows, so the shown row is searched for one
    // by one; a source row that is not shown returns false.
    for (int shown = 0; shown < model->rowCount(); ++shown)
        if (m_grid->sourceRowAt(shown) == row) {
            const QModelIndex index = model->index(shown, m_grid->logicalColumnAt(pos));
            // The tick is written as a CheckStateRole value through the grid's model, the same
            // path a click takes.
            return model->setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
    return false;
}

void PickerFrame::done(int r)
{
    // m_layoutSaved stops a second done call from saving again; without a grid there is no layout
    // to save.
    if (!m_layoutSaved && m_grid) {
        m_layoutSaved = true;
        SaveGridLayout(m_grid, m_formName);
    }
    QDialog::done(r);
}

void PickerFrame::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Typed letters go to the search at once.
    if (!m_shown && m_text) {
        m_shown = true;
        m_text->setFocus(Qt::OtherFocusReason);
    }
}

bool PickerFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_grid)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad modifier is masked off, so keypad Enter and keypad arrows count as plain keys.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (watched == m_text && plain && key->key() == Qt::Key_Down) {
        if (m_result->isActive() && !m_result->isEmpty()) {
            m_grid->setFocus(Qt::TabFocusReason);
            m_grid->setCurrentSourceRow(qMax(m_result->currentRow(), 0));
        }
        // Down in the search box is always consumed, even when there are no rows, so it never
        // reaches the line edit.
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if ((watched == m_grid || watched == m_grid->frozenView()) && plain && enter) {
        // A picker without a one-row choice leaves Enter to the dialog (its default button).
        if (!(m_result->isActive() && !m_result->isEmpty() && m_grid->currentIndex().isValid()))
            return true;
        // When chooseFromList declines, the key falls through to QDialog's own filter and then on
        // to the dialog.
        if (chooseFromList())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
