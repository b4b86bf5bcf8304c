#include "platform/widgets/TextCellPainter.h"

#include <QApplication>
#include <QCache>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace {
// What the style draws differently from one line of text on the item's background.
bool plainTextCell(const QStyleOptionViewItem &o)
{
    constexpr auto kOther =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    return (o.features & kOther) == 0 && (o.features & QStyleOptionViewItem::HasDisplay)
           && !(o.state & (QStyle::State_HasFocus | QStyle::State_Editing))
           && o.decorationPosition == QStyleOptionViewItem::Left && o.direction == Qt::LeftToRight
           && !o.text.contains(QLatin1Char('\n')) && !o.text.contains(QChar::LineSeparator)
           && !o.text.endsWith(QLatin1Char(' '));
}

struct Laid
{
    QStaticText text;
    qreal width = 0;
};

const Laid &laidOut(const QStyleOptionViewItem &option, int width)
{
    // Painting happens on the program's one window thread only. The texts hold their fonts' glyphs, so
    // they are never destroyed: at exit the fonts go first.
    static auto &cache = *new QCache<QString, Laid>(4096);
    const QString key = option.text + QChar(0x1f) + option.font.key() + QChar(0x1f) + QString::number(width)
                        + QChar(0x1f) + QString::number(int(option.textElideMode));
    if (const Laid *kept = cache.object(key))
        return *kept;
    // Cut short as the style cuts a line that does not fit.
    const QFontMetrics &metrics = option.fontMetrics;
    auto *laid = new Laid;
    laid->text.setTextFormat(Qt::PlainText);
    laid->text.setPerformanceHint(QStaticText::AggressiveCaching);
    laid->text.setText(metrics.horizontalAdvance(option.text) > width
                           ? metrics.elidedText(option.text, option.textElideMode, width)
                           : option.text);
    laid->text.prepare(QTransform(), option.font);
    laid->width = laid->text.size().width();
    cache.insert(key, laid);
    return *cache.object(key);
}
} // namespace

bool TextCellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option)
{
    if (!plainTextCell(option))
        return false;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();

    // The background and selection, as the style draws them for the item without its text.
    QStyleOptionViewItem background = option;
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasDisplay;
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    // The text where the style puts it: inside the focus frame's margin, aligned in the cell.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const Laid &laid = laidOut(option, textRect.width());
    const QRect line = QStyle::alignedRect(option.direction, option.displayAlignment & Qt::AlignVertical_Mask,
                                           QSize(textRect.width(), option.fontMetrics.height()), textRect);
    qreal x = textRect.x();
    const Qt::Alignment horizontal = QStyle::visualAlignment(option.direction, option.displayAlignment);
    if (horizontal & Qt::AlignRight)
        x += textRect.width() - laid.width;
    else if (horizontal & Qt::AlignHCenter)
        x += (textRect.width() - laid.width) / 2;

    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
    painter->drawStaticText(QPointF(x, line.top()), laid.text);
    painter->restore();
    return true;
}
