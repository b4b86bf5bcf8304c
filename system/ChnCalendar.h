#pragma once
#include "system/CalendarMonth.h"

#include <QDateTime>
#include <QImage>
#include <QSpinBox>
#include <QWidget>

class QLabel;
class QMenu;

// An up-down of two arrows without an edit box (the calendar's month and year arrows).
class TCalendarUpDown : public QSpinBox
{
    Q_OBJECT
public:
    explicit TCalendarUpDown(QWidget *parent = nullptr);
    // Sets the position without reporting it as a click.
    void setPosition(int value);
};

class TCalendarGrid;

// "万年历" control: a self-drawn month in the Chinese style. A six-week grid of days, each with its day
// number and under it the lunar day or month, a festival or a solar term; the year and month as large
// numbers behind the grid; arrows and pop-up menus for the month and year; a "今天" link; and a status
// line with the chosen date, its lunar date, the western sign and the lunar year's name. Always 313 x 253.
// Covers the years 1901 to 2050; setting DateTime is the one way the shown month changes.
class TChnCalendar : public QWidget
{
    Q_OBJECT
public:
    struct Colors
    {
        QColor titleWeekLine = CalendarMonth::fromBgr(0xC5C5C5);
        QColor titleWeekEnd = CalendarMonth::fromBgr(0x0000FF);
        QColor titleWeek = CalendarMonth::fromBgr(0x4F4F4F);
        QColor selectedStart = CalendarMonth::fromBgr(0x53AE00);
        QColor selectedEnd = CalendarMonth::fromBgr(0x65D500);
        QColor selectedFrame = CalendarMonth::fromBgr(0x469300);
        QColor weekNum = CalendarMonth::fromBgr(0x808080);
        QColor showFrame = CalendarMonth::fromBgr(0x808080);
        QColor backYear = CalendarMonth::fromBgr(0xDDE8FF);
        QColor backMonth = CalendarMonth::fromBgr(0xEBEBEB);
        CalendarMonth::Colors cells; // day numbers and the lines under them: used at the next fill
    };

    static constexpr int kWidth = 313;
    static constexpr int kHeight = 253;

    explicit TChnCalendar(QWidget *parent = nullptr);

    QDateTime DateTime() const { return m_dateTime; }
    // Ignored when equal to the current value or outside 1901-2050.
    void setDateTime(const QDateTime &value);
    QDate date() const { return m_dateTime.date(); }
    QString CnDate() const { return m_cnMonth + m_cnDay; }
    QString CnMonth() const { return m_cnMonth; }
    QString CnDay() const { return m_cnDay; }

    bool ShowWeekNum() const { return m_showWeekNum; }
    void setShowWeekNum(bool on);
    bool ShowFrame() const { return m_showFrame; }
    void setShowFrame(bool on);
    bool ShowBackYearMonth() const { return m_showBackYearMonth; }
    void setShowBackYearMonth(bool on);
    bool ShowWeekNumLine() const { return m_showWeekNumLine; }
    void setShowWeekNumLine(bool on);
    const Colors &colors() const { return m_colors; }
    void setColors(const Colors &colors);
    QImage BackGround() const { return m_picture; }
    void setBackGround(const QImage &picture);
    bool Center() const { return m_center; }
    void setCenter(bool on);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool on);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);
    int AlphaBlend() const { return m_alphaBlend; }
    void setAlphaBlend(int value);

    // The month on show, cell by cell.
    const CalendarMonth::View &view() const { return m_view; }
    // The grid's current cell (1-based) or 0.
    int currentCell() const { return m_currentCell; }
    // The back buffer the cells are drawn over (frame, large numbers, picture).
    const QImage &backBuffer() const { return m_back; }

    // What the user does, callable by program and tests.
    void TodayClick();
    void MonthUpDownClick(int position);
    void YearUpDownClick(int year);
    void MonthMenuClick(int month);
    void YearMenuClick(int year);
    // A click on the grid's cell (row 0-6, column 0-7): selects a day cell, then fires OnDateSelect when
    // the cell clicked is the current one.
    void GridClickAt(int row, int column);

signals:
    void OnChange();
    void OnDateSelect();
    // A left press on the control's own surface (not on a label, arrow or the grid).
    void surfacePressed(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TCalendarGrid;
    // Parts of the control under their designed object names (tests and layouts find them by name).
    QLabel *LabelMonth = nullptr;
    QLabel *LabelMonthUnit = nullptr;
    QLabel *LabelYear = nullptr;
    QLabel *LabelYearUnit = nullptr;
    QLabel *LabelToday = nullptr;
    QLabel *LabelSelected = nullptr;
    QLabel *LabelConstellation = nullptr;
    QLabel *LabelAnimalsYear = nullptr;
    TCalendarUpDown *MonthUpDown = nullptr;
    TCalendarUpDown *YearUpDown = nullptr;
    QMenu *MonthMenu = nullptr;
    QMenu *YearMenu = nullptr;
    TCalendarGrid *Grid = nullptr;
    void fill();
    void PaintBackground();
    void followShown();
    void buildMenus();
    bool GridSelectCell(int row, int column);

    QDateTime m_dateTime;
    QString m_cnMonth, m_cnDay;
    CalendarMonth::View m_view;
    int m_currentCell = 0;
    bool m_movingCell = false;
    bool m_showWeekNum = false;
    bool m_showFrame = true;
    bool m_showBackYearMonth = true;
    bool m_showWeekNumLine = true;
    bool m_center = false;
    bool m_stretch = false;
    bool m_transparent = false;
    int m_alphaBlend = 200;
    Colors m_colors;
    QImage m_picture;
    QImage m_back;
};

// The 8 x 7 grid of the calendar: column 0 week numbers, row 0 weekday titles, then Sunday to Saturday.
class TCalendarGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TCalendarGrid(TChnCalendar *calendar);
    static int columnWidth(int column) { return column == 0 ? 18 : 40; }
    static int rowHeight(int row) { return row == 0 ? 18 : 28; }
    QRect cellRect(int row, int column) const;
    // Row and column under `pos`, (-1, -1) outside the cells.
    QPoint cellAt(const QPoint &pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawCell(QPainter &p, int row, int column);
    TChnCalendar *m_cal;
    QPoint m_pressed{-1, -1};
};
