/*
 * The calendar control keeps a single QDateTime, and fill derives everything else from it: the
 * arrow positions, the header and status labels, a CalendarMonth::View and the current cell, then
 * the back buffer m_back. Every user action ends in setDateTime: the arrows, the pop-up menus, the
 * label clicks caught by eventFilter and the grid clicks. setDateTime ignores an unchanged or
 * out-of-range value and puts the arrows back on the shown month. TCalendarGrid keeps only its
 * pressed cell. As a friend, it reads the control's view, current cell, colours and back buffer,
 * and paints each cell over the matching piece of m_back. The appearance setters rebuild m_back
 * and repaint.
 */
#include "system/ChnCalendar.h"

#include "system/LunarCalendar.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

using CalendarMonth::fromBgr;

namespace {

QFont makeFont(const char *family, int points, bool bold = false)
{
    QFont f(QString::fromUtf8(family), points);
    f.setBold(bold);
    return f;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &at, const QFont &f,
                  const QColor &color, bool hand)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    // Translucent, so the frame, large numbers and picture painted into m_back show around the
    // text.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->move(at);
    l->adjustSize();
    if (hand)
        l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

TCalendarUpDown::TCalendarUpDown(QWidget *parent) : QSpinBox(parent)
{
    lineEdit()->setReadOnly(true);
    // Hiding the edit box leaves only the two arrows on show.
    lineEdit()->hide();
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFixedSize(17, 22);
    // Without wrapping, the value stops at the range ends. The month arrow's range 0-13 lets one
    // step go past December or January, and fill then sets it back to the real month, for example
    // 13 becomes 1.
    setWrapping(false);
    setKeyboardTracking(false);
}

void TCalendarUpDown::setPosition(int value)
{
    // Blocks valueChanged, so fill and followShown can move the arrows without re-entering
    // MonthUpDownClick or YearUpDownClick.
    const QSignalBlocker block(this);
    setValue(value);
}

TChnCalendar::TChnCalendar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChnCalendar1"));
    setFixedSize(kWidth, kHeight);
    setFont(makeFont("宋体", 9));
    // Covers the whole control; the grid copies its cells out of this image at the grid's offset,
    // so it must span the grid's area.
    m_back = QImage(kWidth, kHeight, QImage::Format_RGB32);
    m_back.fill(Qt::white);

    Grid = new TCalendarGrid(this);
    // 18 + 7 × 40 = 298 and 18 + 6 × 28 = 186, so the grid is exactly the week column plus seven
    // day columns, and the title row plus six week rows, as TCalendarGrid measures them.
    Grid->setGeometry(8, 40, 298, 186);

    LabelMonth = makeLabel(this, QStringLiteral("LabelMonth"), QStringLiteral("1"), QPoint(0, 3),
                           makeFont("Arial", 24, true), fromBgr(0xC08080), true);
    LabelMonth->setAlignment(Qt::AlignRight | Qt::AlignTop);
    LabelMonthUnit = makeLabel(this, QStringLiteral("LabelMonthUnit"), QStringLiteral("月"), QPoint(45, 20),
                               makeFont("宋体", 9), Qt::black, true);
    LabelYear = makeLabel(this, QStringLiteral("LabelYear"), QStringLiteral("2014"), QPoint(120, 0),
                          makeFont("Arial Black", 22), Qt::blue, true);
    LabelYearUnit = makeLabel(this, QStringLiteral("LabelYearUnit"), QStringLiteral("年"), QPoint(205, 18),
                              makeFont("宋体", 9), Qt::black, true);
    QFont link = makeFont("宋体", 9);
    link.setUnderline(true);
    LabelToday =
        makeLabel(this, QStringLiteral("LabelToday"), QStringLiteral("今天"), QPoint(272, 18), link, Qt::blue, true);
    LabelSelected = makeLabel(this, QStringLiteral("LabelSelected"), QString(), QPoint(20, 236), makeFont("宋体", 9),
                              fromBgr(0x808080), false);
    LabelConstellation = makeLabel(this, QStringLiteral("LabelConstellation"), QString(), QPoint(200, 236),
                                   makeFont("宋体", 9), fromBgr(0xFF80FF), false);
    LabelAnimalsYear = makeLabel(this, QStringLiteral("LabelAnimalsYear"), QString(), QPoint(260, 236),
                                 makeFont("宋体", 9), fromBgr(0xFF0080), false);
    // Only these five labels react to clicks, through eventFilter; presses on the three status
    // labels are not intercepted.
    for (QLabel *l : {LabelMonth, LabelMonthUnit, LabelYear, LabelYearUnit, LabelToday})
        l->installEventFilter(this);

    MonthUpDown = new TCalendarUpDown(this);
    MonthUpDown->setObjectName(QStringLiteral("MonthUpDown"));
    // 0 and 13 stand for the month before January and the month after December; stepMonth turns
    // them into the neighbouring year.
    MonthUpDown->setRange(0, 13);
    MonthUpDown->move(60, 10);
    YearUpDown = new TCalendarUpDown(this);
    YearUpDown->setObjectName(QStringLiteral("YearUpDown"));
    YearUpDown->setRange(CalendarMonth::kFirstYear, CalendarMonth::kLastYear);
    YearUpDown->move(220, 10);
    connect(MonthUpDown, &QSpinBox::valueChanged, this, &TChnCalendar::MonthUpDownClick);
    connect(YearUpDown, &QSpinBox::valueChanged, this, &TChnCalendar::YearUpDownClick);

    // The connections exist before the first fill, but fill moves the arrows with their signals
    // blocked, so construction never runs the click handlers.
    buildMenus();
    // Created with today's date and filled at once.
    m_dateTime = QDateTime::currentDateTime();
    fill();
}

void TChnCalendar::buildMenus()
{
    MonthMenu = new QMenu(this);
    MonthMenu->setObjectName(QStringLiteral("MonthMenu"));
    for (int m = 1; m <= 12; ++m) {
        QAction *a = MonthMenu->addAction(QLocale().monthName(m, QLocale::LongFormat));
        connect(a, &QAction::triggered, this, [this, m] { MonthMenuClick(m); });
    }
    YearMenu = new QMenu(this);
    YearMenu->setObjectName(QStringLiteral("YearMenu"));
    // Builds fifteen submenus titled 1900, 1910 … 2040. Each holds the ten years n to n + 9, so
    // the last ends at 2050 and the menus cover exactly the accepted range.
    for (int n = 1901; n <= 2041; n += 10) {
        QMenu *sub = YearMenu->addMenu(QString::number(n - 1));
        for (int y = n; y <= n + 9; ++y) {
            QAction *a = sub->addAction(QString::number(y));
            connect(a, &QAction::triggered, this, [this, y] { YearMenuClick(y); });
        }
    }
}

void TChnCalendar::setDateTime(const QDateTime &value)
{
    // The comparison includes the time of day, so TodayClick refills even when the day is
    // unchanged. A refused value still resyncs the arrows, which the user may have moved.
    if (value == m_dateTime || !CalendarMonth::inRange(value.date())) {
        followShown();
        return;
    }
    m_dateTime = value;
    fill();
}

// The arrows always show the month and year on display, also when a step was refused at the range ends.
void TChnCalendar::followShown()
{
    YearUpDown->setPosition(m_dateTime.date().year());
    MonthUpDown->setPosition(m_dateTime.date().month());
}

void TChnCalendar::fill()
{
    const QDate x = m_dateTime.date();
    followShown();
    m_cnMonth = DateCn::LunarMonthName(x);
    m_cnDay = DateCn::LunarDayName(x);
    LabelYear->setText(QString::number(x.year()));
    LabelYear->adjustSize();
    LabelMonth->setText(QString::number(x.month()));
    LabelMonth->adjustSize();
    // Keeps the number's right edge at x = 45, where "月" starts, whether it has one digit or two.
    LabelMonth->move(45 - LabelMonth->width(), 3); // right-aligned against "月"
    LabelAnimalsYear->setText(CalendarMonth::yearNameText(x));
    LabelAnimalsYear->adjustSize();
    LabelSelected->setText(CalendarMonth::chosenDateText(x));
    LabelSelected->adjustSize();

    m_view = CalendarMonth::build(x, m_colors.cells);
    LabelConstellation->setText(m_view.constellation);
    LabelConstellation->adjustSize();
    // GridSelectCell refuses any selection while this flag is set, so the current cell here comes
    // only from the view.
    m_movingCell = true;
    m_currentCell = m_view.chosenCell;
    m_movingCell = false;

    PaintBackground();
    Grid->update();
    update();
    // Emitted after the labels, the view and the back buffer all reflect the new date.
    emit OnChange();
}

void TChnCalendar::PaintBackground()
{
    // Cleared first in every case, so nothing of an earlier month stays under the large numbers.
    m_back.fill(Qt::white);
    QPainter p(&m_back);
    if (m_showFrame) {
        p.setPen(m_colors.showFrame);
        p.setBrush(Qt::white);
        p.drawRect(0, 0, kWidth - 1, kHeight - 1);
    }
    if (m_showBackYearMonth) {
        const QRect grid = Grid->geometry();
        // Both rectangles are in control coordinates. The year fills the grid's upper half, moved
        // down 6 pixels, and the month fills its lower half, so the cells show them when they copy
        // m_back.
        const QRect upper(grid.left(), grid.top() + 6, grid.width(), grid.height() / 2);
        const QRect lower(grid.left(), grid.top() + grid.height() / 2, grid.width(), grid.height() / 2);
        p.setFont(makeFont("Arial Black", 48));
        p.setPen(m_colors.backYear);
        p.drawText(upper, Qt::AlignCenter | Qt::TextSingleLine, QString::number(date().year()));
        p.setFont(makeFont("Arial Black", 90));
        p.setPen(m_colors.backMonth);
        p.drawText(lower, Qt::AlignCenter | Qt::TextSingleLine, QString::number(date().month()));
    }
    p.end();
    if (m_picture.isNull())
        return;
    // The picture is first laid onto a white image of the control's size: fitted with its
    // proportions kept, centred at natural size, or at the top-left corner.
    QImage pic(kWidth, kHeight, QImage::Format_RGB32);
    pic.fill(Qt::white);
    QPainter pp(&pic);
    const QRect box(0, 0, kWidth, kHeight);
    if (m_stretch)
        pp.drawImage(CalendarMonth::fitPictureRect(m_picture.size(), box, m_center), m_picture);
    else if (m_center)
        pp.drawImage(QPoint((kWidth - m_picture.width()) / 2, (kHeight - m_picture.height()) / 2), m_picture);
    else
        pp.drawImage(QPoint(0, 0), m_picture);
    pp.end();
    // The weight is m_alphaBlend % 100, so the default 200 blends at 0 and leaves m_back as
    // painted. Where the picture does not cover the top-left corner, that corner is white, and
    // then every white pixel is skipped.
    CalendarMonth::alphaBlend(m_back, pic, m_alphaBlend);
}

void TChnCalendar::setShowWeekNum(bool on)
{
    if (on == m_showWeekNum)
        return;
    m_showWeekNum = on;
    // The week column is drawn by the grid, not into m_back, so only the grid needs repainting.
    Grid->update();
}

void TChnCalendar::setShowFrame(bool on)
{
    m_showFrame = on;
    PaintBackground();
    Grid->update();
    update();
}

void TChnCalendar::setShowBackYearMonth(bool on)
{
    m_showBackYearMonth = on;
    PaintBackground();
    Grid->update();
    update();
}

void TChnCalendar::setShowWeekNumLine(bool on)
{
    m_showWeekNumLine = on;
    Grid->update();
}

void TChnCalendar::setColors(const Colors &colors)
{
    m_colors = colors;
    PaintBackground();
    Grid->update();
    update();
}

void TChnCalendar::setBackGround(const QImage &picture)
{
    m_picture = picture;
    PaintBackground();
    Grid->update();
    update();
}

void TChnCalendar::setCenter(bool on)
{
    m_center = on;
    // Goes through setBackGround to rebuild m_back with the new placement and repaint everything.
    setBackGround(m_picture);
}

void TChnCalendar::setStretch(bool on)
{
    m_stretch = on;
    setBackGround(m_picture);
}

void TChnCalendar::setTransparent(bool on)
{
    m_transparent = on;
    PaintBackground();
}

void TChnCalendar::setAlphaBlend(int value)
{
    m_alphaBlend = value;
    setBackGround(m_picture);
}

void TChnCalendar::TodayClick() { setDateTime(QDateTime::currentDateTime()); }

void TChnCalendar::MonthUpDownClick(int position)
{
    // Example: from 2014-03-31 the down arrow gives position 2 and steps to 2014-02-28. In
    // December 2050 the up arrow gives 13 and an invalid date, so the arrows are only reset.
    const QDate d = CalendarMonth::stepMonth(date(), position);
    if (!d.isValid()) {
        followShown();
        return;
    }
    setDateTime(QDateTime(d, m_dateTime.time()));
}

void TChnCalendar::YearUpDownClick(int year)
{
    // The month and day are kept, with the day clamped: 2012-02-29 with the year arrow up gives
    // 2013-02-28.
    const QDate d = CalendarMonth::stepTo(year, date().month(), date().day());
    if (!d.isValid()) {
        followShown();
        return;
    }
    setDateTime(QDateTime(d, m_dateTime.time()));
}

void TChnCalendar::MonthMenuClick(int month)
{
    // Moves the arrow silently, then acts as if it had been clicked to that position; positions
    // 1-12 never change the year.
    MonthUpDown->setPosition(month);
    MonthUpDownClick(month);
}

void TChnCalendar::YearMenuClick(int year)
{
    YearUpDown->setPosition(year);
    YearUpDownClick(year);
}

bool TChnCalendar::GridSelectCell(int row, int column)
{
    // Row 0 and column 0 are the title row and the week column, which select nothing.
    if (m_movingCell || row < 1 || column < 1 || row > 6 || column > 7)
        return false;
    const int cell = CalendarMonth::cellAt(row, column);
    const CalendarMonth::Cell &c = m_view.cells[cell - 1];
    // Cells before day 1 and after the month's last day have no day and are refused.
    if (!c.hasDay)
        return false;
    // Returns true even when that day was already chosen and setDateTime changes nothing.
    setDateTime(QDateTime(QDate(date().year(), date().month(), c.day), m_dateTime.time()));
    return true;
}

void TChnCalendar::GridClickAt(int row, int column)
{
    GridSelectCell(row, column);
    // The selection has just moved to the clicked day, so a click on any day fires OnDateSelect at
    // once. Title, week and empty cells never match the current cell.
    if (row >= 1 && column >= 1 && m_currentCell != 0 && CalendarMonth::cellAt(row, column) == m_currentCell)
        emit OnDateSelect();
}

void TChnCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Draws only the back buffer; the labels, the arrows and the grid are child widgets painted
    // over it.
    p.drawImage(0, 0, m_back);
}

void TChnCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Forces the size back to 313 x 253 when a layout or parent resizes the control.
    if (size() != QSize(kWidth, kHeight))
        resize(kWidth, kHeight);
    update();
}

void TChnCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit surfacePressed(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

bool TChnCalendar::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool menu = event->type() == QEvent::ContextMenu;
    if (press || menu) {
        // The context-menu event is not read for a position, so the cursor position is used; a
        // left press uses its own global position.
        QPoint global = QCursor::pos();
        if (press) {
            auto *me = static_cast<QMouseEvent *>(event);
            // Other buttons pass through untouched.
            if (me->button() != Qt::LeftButton)
                return false;
            global = me->globalPosition().toPoint();
        }
        if (watched == LabelToday) {
            if (press)
                TodayClick();
            // A right-click on "今天" is swallowed without action; only a left press jumps to today.
            return true;
        }
        if (watched == LabelMonth || watched == LabelMonthUnit) {
            MonthMenu->popup(global);
            return true;
        }
        if (watched == LabelYear || watched == LabelYearUnit) {
            YearMenu->popup(global);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- the grid -----------------------------------------------------------------------------------

TCalendarGrid::TCalendarGrid(TChnCalendar *calendar) : QWidget(calendar), m_cal(calendar)
{
    setObjectName(QStringLiteral("DrawGrid1"));
}

QRect TCalendarGrid::cellRect(int row, int column) const
{
    int x = 0;
    for (int c = 0; c < column; ++c)
        x += columnWidth(c);
    int y = 0;
    for (int r = 0; r < row; ++r)
        y += rowHeight(r);
    // Example: row 1, column 1 lies at (18, 18) and is 40 x 28, in grid coordinates.
    return QRect(x, y, columnWidth(column), rowHeight(row));
}

QPoint TCalendarGrid::cellAt(const QPoint &pos) const
{
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 8; ++c)
            if (cellRect(r, c).contains(pos))
                return QPoint(c, r);
    return QPoint(-1, -1);
}

void TCalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 8; ++c)
            drawCell(p, r, c);
}

void TCalendarGrid::drawCell(QPainter &p, int row, int column)
{
    const QRect target = cellRect(row, column);
    // Translating by the grid's position maps the cell onto the parent's back buffer: cell (1, 1)
    // copies m_back at (26, 58), so the large numbers and picture line up behind the cells.
    QImage cell = m_cal->m_back.copy(target.translated(pos()));
    const QRect r(0, 0, target.width(), target.height());
    QPainter cp(&cell);
    cp.setFont(m_cal->font());
    const auto &colors = m_cal->m_colors;
    if (row == 0) {
        static const QStringList titles = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
        QString text;
        QColor color = colors.titleWeek;
        if (column == 0) {
            text = m_cal->m_showWeekNum ? QStringLiteral("W") : QString();
            color = colors.weekNum;
        } else {
            text = titles.at(column - 1);
            if (column == 1 || column == 7)
                color = colors.titleWeekEnd;
        }
        cp.setPen(color);
        const QRect tr = r.adjusted(0, 0, -2, 0);
        cp.drawText(tr, Qt::AlignCenter | Qt::TextSingleLine,
                    cp.fontMetrics().elidedText(text, Qt::ElideRight, tr.width()));
        cp.setPen(colors.titleWeekLine);
        cp.drawLine(r.left(), r.bottom() - 4, r.right(), r.bottom() - 4);
        if (column == 0 && m_cal->m_showWeekNum && m_cal->m_showWeekNumLine)
            cp.drawLine(r.right(), r.top(), r.right(), r.bottom());
    } else if (column >= 1) {
        const int index = CalendarMonth::cellAt(row, column);
        const CalendarMonth::Cell &c = m_cal->m_view.cells[index - 1];
        const bool selected = index == m_cal->m_currentCell;
        if (selected) {
            // fillGradient opens its own QPainter on the image, so cp is ended first and begun
            // again afterwards.
            cp.end();
            CalendarMonth::fillGradient(cell, r, 256, 0, colors.selectedStart, colors.selectedEnd);
            cp.begin(&cell);
        }
        if (c.hasDay) {
            const QRect lower(r.left() + 2, r.top() + r.height() / 2, r.width() - 4, r.height() / 2);
            const QRect upper(r.left(), r.top(), r.width(), r.height() / 2);
            QFont small(QStringLiteral("宋体"), 9);
            cp.setFont(small);
            cp.setPen(c.lowerColor);
            cp.drawText(lower, Qt::AlignCenter | Qt::TextSingleLine,
                        cp.fontMetrics().elidedText(c.lower, Qt::ElideRight, lower.width()));
            QFont big(QStringLiteral("黑体"), 9);
            big.setBold(true);
            cp.setFont(big);
            cp.setPen(c.dayColor);
            cp.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, c.dayText);
            if (selected) {
                cp.setPen(colors.selectedFrame);
                cp.setBrush(Qt::NoBrush);
                cp.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
    } else {
        // Week column.
        const auto &weeks = m_cal->m_view.weeks;
        // weeks can hold fewer entries than the six rows, so rows past its end stay blank.
        if (m_cal->m_showWeekNum && row - 1 < weeks.size()) {
            cp.setFont(QFont(QStringLiteral("宋体"), 9));
            cp.setPen(colors.weekNum);
            cp.drawText(r, Qt::AlignCenter, QString::number(weeks.at(row - 1)));
        }
        if (m_cal->m_showWeekNum && m_cal->m_showWeekNumLine) {
            cp.setPen(colors.titleWeekLine);
            cp.drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
    }
    cp.end();
    p.drawImage(target.topLeft(), cell);
}

void TCalendarGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = cellAt(event->position().toPoint());
    // A press on a day cell selects it at once; the release decides whether OnDateSelect fires.
    if (m_pressed.x() >= 0)
        m_cal->GridSelectCell(m_pressed.y(), m_pressed.x());
}

void TCalendarGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = cellAt(event->position().toPoint());
    // Fires only when the press and the release hit the same day cell and that cell is current, so
    // dragging off the cell before releasing cancels it.
    if (cell == m_pressed && cell.x() >= 1 && cell.y() >= 1 && m_cal->m_currentCell != 0
        && CalendarMonth::cellAt(cell.y(), cell.x()) == m_cal->m_currentCell)
        emit m_cal->OnDateSelect();
    // Reset, so a release without a matching press on the grid never fires.
    m_pressed = QPoint(-1, -1);
}
