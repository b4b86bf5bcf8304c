#include "platform/widgets/LookupBox.h"

#include "platform/widgets/LookupMatches.h"
#include "platform/widgets/TextCellDelegate.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeView>

namespace LookupBox {

namespace {
const char *kWidthsProperty = "_lookupWidths";

QTreeView *makeView(const QList<int> &widths)
{
    auto *view = new QTreeView;
    view->setItemDelegate(new TextCellDelegate(view));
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

// Sets the widths without telling the view: told of a column resized, a list lays out every record it
// has, shown or not, and a box over a hundred thousand records would pay for that each time an editor
// is made. The view reads the widths from its header when it is shown and lays itself out then.
void applyWidths(QTreeView *view, const QList<int> &widths)
{
    QHeaderView *header = view->header();
    const QSignalBlocker quiet(header);
    for (int c = 0; c < widths.size(); ++c)
        header->resizeSection(c, widths.at(c));
}

// Runs `change` on the model of a box made by apply(); the text the box shows stays as it is.
template <typename Change> void changeRows(QComboBox *box, Change change)
{
    auto *model = box && box->property(kWidthsProperty).isValid() ? qobject_cast<LookupRows *>(box->model()) : nullptr;
    if (!model)
        return;
    model->prepare();
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    const LookupCompleter::Quietly quietly(box);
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
    // A box made a drop-down over these records before has them already.
    if (box->property(kWidthsProperty).isValid() && box->model() == list.rows.data())
        return;
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    QList<int> widths;
    const int digit = box->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const LookupList::Column &c : list.columns)
        widths << digit * c.chars + 12;
    box->setProperty(kWidthsProperty, QVariant::fromValue(widths));

    LookupRows *model = list.rows.data();
    model->prepare();
    if (list.dropsDownWhileTyping)
        model->indexWhenIdle();
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QTreeView *view = makeView(widths);
    box->setModel(model);
    box->setModelColumn(0);
    box->setView(view);
    applyWidths(view, widths);

    auto *completer = new LookupCompleter(model, box);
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
    // After the completer's own delegate: the same look, the text cells drawn the quicker way.
    popup->setItemDelegate(new MatchListDelegate(popup));
    applyWidths(popup, widths);
    box->setCompleter(completer);
    completer->watchFocus(box);
    completer->watchFocus(box->lineEdit());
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

void setRow(QComboBox *box, int index, const QStringList &row)
{
    changeRows(box, [&](LookupRows *model) { model->setRow(index, row); });
}

void insertRow(QComboBox *box, int index, const QStringList &row)
{
    changeRows(box, [&](LookupRows *model) { model->insertRecord(index, row); });
}

void removeRow(QComboBox *box, int index)
{
    changeRows(box, [&](LookupRows *model) { model->removeRecord(index); });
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
    if (auto *lookup = qobject_cast<LookupCompleter *>(completer))
        lookup->matches()->catchUp(); // before the completer's own list is read
    QAbstractItemModel *matches = completer->completionModel();
    const QString typed = box->lineEdit() ? box->lineEdit()->text() : box->currentText();
    const int column = completer->completionColumn();
    if (auto *lookup = qobject_cast<LookupCompleter *>(completer)) {
        // The exact match may lie beyond the matches shown so far.
        const int exact = lookup->matches()->showExact(typed);
        auto *shown = qobject_cast<QAbstractProxyModel *>(matches);
        if (exact >= 0 && shown)
            return shown->mapFromSource(lookup->matches()->index(exact, column));
        return matches->rowCount() > 0 ? matches->index(0, column) : QModelIndex();
    }
    for (int r = 0; r < matches->rowCount(); ++r) {
        const QModelIndex i = matches->index(r, column);
        if (i.data().toString().compare(typed, completer->caseSensitivity()) == 0)
            return i;
    }
    return matches->rowCount() > 0 ? matches->index(0, column) : QModelIndex();
}

} // namespace LookupBox
