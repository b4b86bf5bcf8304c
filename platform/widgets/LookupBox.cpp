#include "platform/widgets/LookupBox.h"

#include "platform/widgets/FirstTextIndex.h"

#include <QComboBox>
#include <QCompleter>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

namespace LookupBox {

namespace {
const char *kWidthsProperty = "_lookupWidths";

QTreeView *makeView(const QList<int> &widths)
{
    auto *view = new QTreeView;
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setItemsExpandable(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    int total = 0;
    for (int w : widths)
        total += w;
    // Wide enough for every column and the scroll bar, whatever the width of the box.
    view->setMinimumWidth(total + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    return view;
}

void applyWidths(QTreeView *view, const QList<int> &widths)
{
    for (int c = 0; c < widths.size(); ++c)
        view->setColumnWidth(c, widths.at(c));
}

// The records of a box. A bound box looks its value up among them (QComboBox::findText) every time the
// record it shows changes, which would read every record of a long list: the exact, case-sensitive
// look-up of a first-column text goes through an index instead. Records added at the end join it;
// any other change has it built again at the next look-up.
class LookupModel : public QStandardItemModel
{
public:
    LookupModel(int columns, QObject *parent) : QStandardItemModel(0, columns, parent)
    {
        connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
            if (m_dirty || parent.isValid() || last != rowCount() - 1) {
                m_dirty = true;
                return;
            }
            for (int r = first; r <= last; ++r)
                m_firstRow.add(item(r, 0) ? item(r, 0)->text() : QString(), r);
        });
        auto stale = [this] { m_dirty = true; };
        connect(this, &QAbstractItemModel::rowsRemoved, this, stale);
        connect(this, &QAbstractItemModel::modelReset, this, stale);
        connect(this, &QAbstractItemModel::layoutChanged, this, stale);
        connect(this, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &) {
            if (from.column() == 0)
                m_dirty = true;
        });
    }

    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits,
                          Qt::MatchFlags flags) const override
    {
        const bool exactText = flags == (Qt::MatchExactly | Qt::MatchCaseSensitive) && role == Qt::DisplayRole
                               && hits == 1 && start.isValid() && start.row() == 0 && start.column() == 0
                               && !start.parent().isValid() && value.typeId() == QMetaType::QString;
        if (!exactText)
            return QStandardItemModel::match(start, role, value, hits, flags);
        if (m_dirty) {
            m_firstRow.clear();
            m_firstRow.reserve(rowCount());
            for (int r = 0; r < rowCount(); ++r)
                m_firstRow.add(item(r, 0) ? item(r, 0)->text() : QString(), r);
            m_dirty = false;
        }
        const int row = m_firstRow.find(value.toString());
        return row < 0 ? QModelIndexList() : QModelIndexList{index(row, 0)};
    }

private:
    mutable FirstTextIndex m_firstRow;
    mutable bool m_dirty = false;
};

QList<QStandardItem *> itemsOf(const QStringList &row, int columns)
{
    QList<QStandardItem *> items;
    for (int c = 0; c < columns; ++c) {
        auto *item = new QStandardItem(row.value(c));
        item->setEditable(false);
        items << item;
    }
    return items;
}

void fill(QStandardItemModel *model, const QList<QStringList> &rows)
{
    model->removeRows(0, model->rowCount());
    const int columns = model->columnCount();
    for (const QStringList &row : rows)
        model->appendRow(itemsOf(row, columns));
}

// Runs `change` on the model of a box made by apply(); the text the box shows stays as it is.
template <typename Change> void changeRows(QComboBox *box, Change change)
{
    auto *model =
        box && box->property(kWidthsProperty).isValid() ? qobject_cast<QStandardItemModel *>(box->model()) : nullptr;
    if (!model)
        return;
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    change(model);
    if (box->currentText() != text) {
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
}
} // namespace

void apply(QComboBox *box, const LookupList &list)
{
    if (!box || list.isEmpty())
        return;
    // A box made a drop-down before with the same columns only takes the new records.
    if (box->property(kWidthsProperty).isValid() && box->model()->columnCount() == list.columns.size()) {
        setRows(box, list.rows);
        return;
    }
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    QList<int> widths;
    const int digit = box->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QStringList titles;
    for (const LookupList::Column &c : list.columns) {
        widths << digit * c.chars + 12;
        titles << c.title;
    }
    box->setProperty(kWidthsProperty, QVariant::fromValue(widths));

    auto *model = new LookupModel(int(list.columns.size()), box);
    model->setHorizontalHeaderLabels(titles);
    fill(model, list.rows);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QTreeView *view = makeView(widths);
    box->setModel(model);
    box->setModelColumn(0);
    box->setView(view);
    applyWidths(view, widths);

    auto *completer = new QCompleter(model, box);
    completer->setCompletionColumn(0);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(list.dropsDownWhileTyping ? QCompleter::PopupCompletion
                                                           : QCompleter::InlineCompletion);
    QTreeView *popup = makeView(widths);
    // The list of matches is sized for its rows only: no title row there, the columns line up with the
    // titled list of the box.
    popup->setHeaderHidden(true);
    completer->setPopup(popup);
    applyWidths(popup, widths);
    box->setCompleter(completer);
    if (list.dropsDownWhileTyping && box->lineEdit()) {
        // Text that reaches the box before it has the focus (the first character typed into a grid cell,
        // an input method's commit) drops the matches down as well.
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, completer, [completer](const QString &text) {
            if (text.isEmpty() || completer->popup()->isVisible())
                return;
            // Once the box is shown and has the focus (a grid opens its editor around that first key).
            QMetaObject::invokeMethod(
                completer,
                [completer, text] {
                    QLineEdit *edit = qobject_cast<QLineEdit *>(completer->widget())
                                          ? qobject_cast<QLineEdit *>(completer->widget())
                                          : completer->widget()->findChild<QLineEdit *>();
                    if (!edit || !edit->isVisible() || edit->text() != text || completer->popup()->isVisible())
                        return;
                    completer->setCompletionPrefix(text);
                    completer->complete();
                },
                Qt::QueuedConnection);
        });
    }

    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void setRows(QComboBox *box, const QList<QStringList> &rows)
{
    auto *model = box ? qobject_cast<QStandardItemModel *>(box->model()) : nullptr;
    if (!model)
        return;
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    fill(model, rows);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    const QList<int> widths = box->property(kWidthsProperty).value<QList<int>>();
    if (auto *view = qobject_cast<QTreeView *>(box->view()))
        applyWidths(view, widths);
    if (auto *popup = qobject_cast<QTreeView *>(matchPopup(box)))
        applyWidths(popup, widths);
}

void setRow(QComboBox *box, int index, const QStringList &row)
{
    changeRows(box, [&](QStandardItemModel *model) {
        if (index < 0 || index >= model->rowCount())
            return;
        for (int c = 0; c < model->columnCount(); ++c)
            if (QStandardItem *item = model->item(index, c); item && item->text() != row.value(c))
                item->setText(row.value(c));
    });
}

void insertRow(QComboBox *box, int index, const QStringList &row)
{
    changeRows(box, [&](QStandardItemModel *model) {
        if (index >= 0 && index <= model->rowCount())
            model->insertRow(index, itemsOf(row, model->columnCount()));
    });
}

void removeRow(QComboBox *box, int index)
{
    changeRows(box, [&](QStandardItemModel *model) {
        if (index >= 0 && index < model->rowCount())
            model->removeRow(index);
    });
}

QAbstractItemView *matchPopup(const QComboBox *box)
{
    return box && box->completer() ? box->completer()->popup() : nullptr;
}

QModelIndex matchForEnter(const QComboBox *box)
{
    QCompleter *completer = box ? box->completer() : nullptr;
    if (!completer)
        return {};
    QAbstractItemModel *matches = completer->completionModel();
    const QString typed = box->lineEdit() ? box->lineEdit()->text() : box->currentText();
    const int column = completer->completionColumn();
    for (int r = 0; r < matches->rowCount(); ++r) {
        const QModelIndex i = matches->index(r, column);
        if (i.data().toString().compare(typed, completer->caseSensitivity()) == 0)
            return i;
    }
    return matches->rowCount() > 0 ? matches->index(0, column) : QModelIndex();
}

} // namespace LookupBox
