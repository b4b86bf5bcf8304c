/*
 * Backs the two grids of the system parameters window with QTableWidget items that carry each
 * row's database key and loaded values in item data roles, so that saving can compare and write
 * only what changed. TBillRulesGrid loads BillInfo rows and uses delegates to limit what can be
 * typed or chosen for the prefix, rule and width. It recomputes the sample through
 * SysInfoRules::numberSample after each edit, and it collects deleted keys until save.
 * TSysFieldGrid loads tSysField and writes back only the words that were edited. Each grid's load
 * must run before its save, and each save stops at the first failing statement.
 */
#include "shell/FrmSysInfoGrids.h"

#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"
#include "shell/FrmSysInfoRules.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QVariant>

namespace {

// This role is stored on the Name item of the rules grid and on the word item of the terms grid.
// New rules carry 0, so save inserts them and deleteCurrent queues no delete for them.
constexpr int kIdRole = Qt::UserRole + 1;    // key of the stored row (0: added in this window)
// Only loaded rows set this role. An added row reads it back as an empty string, so it never
// counts as a delivered class.
constexpr int kClassRole = Qt::UserRole + 2; // A_ClassName
// For rules, this holds the loaded texts of all seven columns, with the checkboxes stored as their
// check-state numbers. For terms, it holds the loaded word alone.
constexpr int kOriginalRole = Qt::UserRole + 3;

// cellItem paints cells the user cannot type in with this colour.
const QColor kReadOnlyColour(255, 255, 225); // pale yellow

// The prefix: at most five characters, and no "E" (a code with one would read as a number's exponent).
class PrefixDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setMaxLength(5);
        // The validator rejects both cases of the letter, so "xe1" cannot be typed while "XS" can.
        // The five-character limit comes from setMaxLength, not from the validator.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^Ee]*")), e));
        return e;
    }
};

// The firm's word: any key, at most thirty characters.
class WordDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setMaxLength(30);
        return e;
    }
};

// A list the user chooses from; nothing can be typed.
class ListDelegate : public QStyledItemDelegate
{
public:
    ListDelegate(QStringList items, QObject *parent) : QStyledItemDelegate(parent), m_items(std::move(items)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *c = new QComboBox(parent);
        c->addItems(m_items);
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        // A cell text not found in the list makes indexOf give -1, so the editor opens on the
        // first item. An empty rule is found, because dateRules ends with an empty entry.
        c->setCurrentIndex(qMax(0, int(m_items.indexOf(index.data().toString()))));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The chosen text is stored, not the index, because numberSample and the BillInfo columns
        // read the text.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    QStringList m_items;
};

} // namespace

// m_today is fixed when the grid is built, so every sample uses that date until setToday changes
// it.
TBillRulesGrid::TBillRulesGrid(QWidget *parent) : QTableWidget(0, ColumnCount, parent), m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("DBGridEh1"));
    setHorizontalHeaderLabels({QStringLiteral("单据类型"), QStringLiteral("单据前缀"), QStringLiteral("编号规则"),
                               QStringLiteral("编号位数"), QStringLiteral("示例"), QStringLiteral("可否修改"),
                               QStringLiteral("自动编号")});
    const int widths[] = {85, 55, 75, 75, 150, 55, 55};
    for (int c = 0; c < ColumnCount; ++c)
        setColumnWidth(c, widths[c]);
    verticalHeader()->setDefaultSectionSize(20);
    setItemDelegateForColumn(Prefix, new PrefixDelegate(this));
    setItemDelegateForColumn(Rule, new ListDelegate(SysInfoRules::dateRules(), this));
    setItemDelegateForColumn(Width, new ListDelegate(SysInfoRules::widthMasks(), this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Only changes to the prefix, rule or width refresh the sample. m_loading mutes this handler
    // while load, addRule and updateSample fill cells themselves.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_loading && (item->column() == Prefix || item->column() == Rule || item->column() == Width))
            updateSample(item->row());
    });
}

bool TBillRulesGrid::isDeliveredClass(const QString &className)
{
    // The stored A_ClassName is compared exactly, so case and surrounding spaces count.
    return className == QLatin1String("A") || className == QLatin1String("B") || className == QLatin1String("C");
}

QTableWidgetItem *TBillRulesGrid::cellItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable) {
        // Read-only cells lose only the editable flag, so they can still be selected and current.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setBackground(kReadOnlyColour);
    }
    return item;
}

bool TBillRulesGrid::load(const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    if (!Database::execute(q,
                           QStringLiteral("Select A_ID, A_ClassName, A_BillName, A_CodePre, A_CodeRule, A_CodeMax, "
                                          "A_CodeSample, A_AllowEdit, A_AutoCode From BillInfo Order By A_ID"),
                           {}, error))
        return false;
    // Setting cells during the load would emit itemChanged. The flag keeps those signals from
    // recomputing samples, so the stored A_CodeSample is shown unchanged.
    m_loading = true;
    setRowCount(0);
    // A reload forgets pending deletes together with the old rows.
    m_deleted.clear();
    while (q.next()) {
        const int r = rowCount();
        insertRow(r);
        QTableWidgetItem *name = cellItem(q.value(2).toString(), false);
        name->setData(kIdRole, q.value(0).toLongLong());
        name->setData(kClassRole, q.value(1).toString());
        setItem(r, Name, name);
        // Grid column c reads query column c + 2. For example, Prefix (1) reads A_CodePre (3), and
        // Sample (4) reads A_CodeSample (6). Only the sample is read-only.
        for (int c = Prefix; c <= Sample; ++c)
            setItem(r, c, cellItem(q.value(c + 2).toString(), c != Sample));
        for (int c : {AllowEdit, AutoCode}) {
            auto *box = cellItem(QString(), false);
            // The cell is checkable but not editable. Its background is cleared to undo the
            // read-only colour that cellItem set.
            box->setFlags((box->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            box->setBackground(QBrush());
            // Any nonzero stored value counts as checked, so the -1 that save writes reads back as
            // checked.
            box->setCheckState(q.value(c == AllowEdit ? 7 : 8).toInt() != 0 ? Qt::Checked : Qt::Unchecked);
            setItem(r, c, box);
        }
        // What was loaded, to write back only rows that changed.
        QStringList original;
        for (int c = 0; c < ColumnCount; ++c)
            original << (c >= AllowEdit ? QString::number(item(r, c)->checkState()) : item(r, c)->text());
        name->setData(kOriginalRole, original);
    }
    m_loading = false;
    return true;
}

void TBillRulesGrid::setCell(int row, Column column, const QString &text)
{
    if (QTableWidgetItem *i = item(row, column))
        i->setText(text);
}

void TBillRulesGrid::updateSample(int row)
{
    auto text = [this, row](int c) { return item(row, c) ? item(row, c)->text() : QString(); };
    // numberSample returns nothing for a rule that is not in the list. In that case the sample
    // cell keeps its old text.
    const auto sample = SysInfoRules::numberSample(text(Prefix), text(Rule), text(Width), m_today);
    if (sample && item(row, Sample)) {
        m_loading = true;
        item(row, Sample)->setText(*sample);
        m_loading = false;
    }
}

void TBillRulesGrid::addRule()
{
    m_loading = true;
    const int r = rowCount();
    insertRow(r);
    QTableWidgetItem *name = cellItem(QString(), true);
    name->setData(kIdRole, 0);
    setItem(r, Name, name);
    setItem(r, Prefix, cellItem(QString(), true));
    setItem(r, Rule, cellItem(QString(), true));
    // A new row starts with no rule and the shortest mask, so updateSample below shows "001" until
    // a prefix is typed.
    setItem(r, Width, cellItem(SysInfoRules::widthMasks().first(), true));
    setItem(r, Sample, cellItem(QString(), false));
    for (int c : {AllowEdit, AutoCode}) {
        auto *box = new QTableWidgetItem;
        box->setFlags((box->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        box->setCheckState(Qt::Unchecked);
        setItem(r, c, box);
    }
    m_loading = false;
    updateSample(r);
    setCurrentCell(r, Name);
}

bool TBillRulesGrid::deleteCurrent()
{
    // With no current row, currentRow gives -1 and nothing is asked or removed.
    const int r = currentRow();
    if (r < 0)
        return false;
    if (isDeliveredClass(item(r, Name)->data(kClassRole).toString())) {
        MessageService::information(this, QStringLiteral("系统内置的单据类型不能删除！"));
        return false;
    }
    if (!MessageService::askBeforeLoss(this, QStringLiteral("您确定要删除当前记录吗？"), QStringLiteral("提示"),
                                       MessageService::Buttons::OkCancel))
        return false;
    // Only rows stored in the table (key above 0) need a delete at save. A row added and removed
    // in this window simply disappears.
    if (const qint64 id = item(r, Name)->data(kIdRole).toLongLong(); id > 0)
        m_deleted << id;
    removeRow(r);
    return true;
}

void TBillRulesGrid::keyPressEvent(QKeyEvent *event)
{
    // While a cell editor is open, every key goes to normal handling, so Insert and Delete act
    // inside the editor rather than on rows.
    if (state() != EditingState) {
        if (event->key() == Qt::Key_Insert) {
            addRule();
            return;
        }
        // Deleting needs exactly Ctrl+Delete. With any other modifier, or none, the key passes on
        // to the table.
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            deleteCurrent();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

bool TBillRulesGrid::save(const QSqlDatabase &db, QString *error) const
{
    QSqlQuery q(db);
    // Deletes run before updates and inserts. A failure returns at once and leaves the earlier
    // statements to the caller's transaction.
    for (qint64 id : m_deleted)
        if (!Database::execute(q, QStringLiteral("Delete From BillInfo Where A_ID = ?"), {id}, error))
            return false;
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem *name = item(r, Name);
        QStringList now;
        for (int c = 0; c < ColumnCount; ++c)
            now << (c >= AllowEdit ? QString::number(item(r, c)->checkState()) : item(r, c)->text());
        const qint64 id = name->data(kIdRole).toLongLong();
        // A loaded row whose seven texts and check states all match the loaded ones is skipped.
        // New rows (key 0) have no original and are always inserted.
        if (id > 0 && now == name->data(kOriginalRole).toStringList())
            continue;
        // Yes/no columns keep the stored convention: -1 for yes.
        const QVariantList values = {now[Name],
                                     now[Prefix],
                                     now[Rule],
                                     now[Width],
                                     now[Sample],
                                     item(r, AllowEdit)->checkState() == Qt::Checked ? -1 : 0,
                                     item(r, AutoCode)->checkState() == Qt::Checked ? -1 : 0};
        // Update binds the seven values followed by the key, matching the order of the
        // placeholders.
        if (id > 0) {
            if (!Database::execute(q,
                                   QStringLiteral("Update BillInfo Set A_BillName = ?, A_CodePre = ?, A_CodeRule = ?, "
                                                  "A_CodeMax = ?, A_CodeSample = ?, A_AllowEdit = ?, A_AutoCode = ? "
                                                  "Where A_ID = ?"),
                                   values + QVariantList{id}, error))
                return false;
        } else if (!Database::execute(
                       q,
                       QStringLiteral("Insert Into BillInfo (A_BillName, A_CodePre, A_CodeRule, A_CodeMax, "
                                      "A_CodeSample, A_AllowEdit, A_AutoCode) Values (?, ?, ?, ?, ?, ?, ?)"),
                       values, error)) {
            return false;
        }
    }
    return true;
}

TSysFieldGrid::TSysFieldGrid(QWidget *parent) : QTableWidget(0, 3, parent)
{
    setObjectName(QStringLiteral("DBGridEh2"));
    setHorizontalHeaderLabels(
        {QStringLiteral("编号"), QStringLiteral("默认字段内容"), QStringLiteral("自定义字段内容")});
    setColumnWidth(0, 65);
    setColumnWidth(1, 150);
    setColumnWidth(2, 180);
    setItemDelegateForColumn(2, new WordDelegate(this));
    verticalHeader()->setDefaultSectionSize(20);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
}

bool TSysFieldGrid::load(const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    if (!Database::execute(q, QStringLiteral("Select fID, fCode, fNameA, fNameB From tSysField Order By fCode"), {},
                           error))
        return false;
    setRowCount(0);
    // The code and default-name columns are read-only and painted with the palette's button
    // colour.
    const QBrush face = palette().button();
    while (q.next()) {
        const int r = rowCount();
        insertRow(r);
        for (int c = 0; c < 2; ++c) {
            auto *cell = new QTableWidgetItem(q.value(c + 1).toString());
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            cell->setBackground(face);
            setItem(r, c, cell);
        }
        auto *word = new QTableWidgetItem(q.value(3).toString());
        word->setData(kIdRole, q.value(0).toLongLong());
        // The loaded word is kept so that save can skip rows the user left as they were.
        word->setData(kOriginalRole, q.value(3).toString());
        setItem(r, 2, word);
    }
    // This flag is set only after a successful read. While it is false, save writes nothing, so
    // the terms stay untouched when their tab was never opened.
    m_loaded = true;
    return true;
}

bool TSysFieldGrid::save(const QSqlDatabase &db, QString *error) const
{
    if (!m_loaded)
        return true;
    QSqlQuery q(db);
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem *word = item(r, 2);
        // Unchanged words are skipped. The word that is written is cut to 30 characters, the same
        // cut terms() applies.
        if (word->text() == word->data(kOriginalRole).toString())
            continue;
        if (!Database::execute(q, QStringLiteral("Update tSysField Set fNameB = ? Where fID = ?"),
                               {word->text().left(30), word->data(kIdRole)}, error))
            return false;
    }
    return true;
}

QStringList TSysFieldGrid::terms() const
{
    QStringList out;
    for (int r = 0; r < rowCount(); ++r)
        out << item(r, 2)->text().left(30);
    return out;
}
