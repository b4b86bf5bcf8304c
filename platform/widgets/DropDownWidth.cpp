#include "platform/widgets/DropDownWidth.h"
#include "platform/widgets/ApplicationFilter.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace DropDownWidth {

namespace {
// Entries measured at most: a pick list holds some hundreds; a list of many thousands is one of records,
// shown through a box of several columns.
constexpr int kMeasured = 5000;

bool isDropDownList(const QWidget *popup, const QComboBox *box)
{
    return popup->isWindow() && popup->windowType() == Qt::Popup && box && popup->isAncestorOf(box->view());
}
} // namespace

int needed(const QComboBox *box)
{
    auto *view = qobject_cast<const QListView *>(box->view());
    const QAbstractItemModel *model = box->model();
    if (!view || !model || box->count() == 0)
        return 0;
    // The widest text picks the entry; the list's own item delegate says how wide that entry is drawn.
    const QFontMetrics fm = view->fontMetrics();
    const int column = box->modelColumn();
    int widest = -1, widestText = -1;
    const int rows = qMin(box->count(), kMeasured);
    for (int r = 0; r < rows; ++r) {
        const int w = fm.horizontalAdvance(box->itemText(r));
        if (w > widestText) {
            widestText = w;
            widest = r;
        }
    }
    const QModelIndex index = model->index(widest, column, box->rootModelIndex());
    int content = qMax(view->sizeHintForIndex(index).width(), widestText);
    if (!box->itemIcon(widest).isNull())
        content = qMax(content, widestText + box->iconSize().width() + 8);
    const QStyle *style = view->style();
    const bool scrolls = box->count() > box->maxVisibleItems();
    // Room for the text's margins as the view draws them, the view's frame and its scroll bar.
    return content + 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 2 * view->frameWidth()
           + (scrolls ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view) : 0) + 4;
}

void fit(QComboBox *box, QWidget *popup)
{
    const int content = needed(box);
    if (content <= 0)
        return;
    // The list window's own frame and margins around the view.
    if (QLayout *layout = popup->layout())
        layout->activate();
    const int around = qMax(0, popup->width() - box->view()->width());
    int width = content + around;
    if (width <= popup->width())
        return;
    const QScreen *screen = box->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    QRect g = popup->geometry();
    if (room.isValid()) {
        width = qMin(width, room.width());
        g.setWidth(width);
        if (g.right() > room.right())
            g.moveRight(room.right());
        if (g.left() < room.left())
            g.moveLeft(room.left());
    } else {
        g.setWidth(width);
    }
    popup->setGeometry(g);
}

namespace {
class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *popup = static_cast<QWidget *>(watched);
        auto *box = qobject_cast<QComboBox *>(popup->parentWidget());
        if (box && isDropDownList(popup, box))
            fit(box, popup);
        return false;
    }
};
} // namespace

void install() { installApplicationFilter<Filter>(); }

} // namespace DropDownWidth

namespace {
// Every application with windows has it from its start, whichever windows it opens.
void installAtStart() { DropDownWidth::install(); }
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installAtStart)
