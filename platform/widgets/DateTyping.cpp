/*
 * Lets a QDateTimeEdit take a whole date typed as digits and separators. An event filter owned by
 * the box collects the typed characters in m_typed. Each keystroke redraws the box with dateSoFar,
 * built on m_base, the box's date when the typing began. mayStand decides whether the text can
 * still grow into a date; when it cannot, the next digit starts a new one. Focus changes, clicks,
 * modifier keys and any other key clear the collected text and leave the event to the box.
 */
#include "platform/widgets/DateTyping.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QRegularExpression>

namespace DateTyping {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.'); }

// The number of a part typed so far, 0 when it has no digits.
int number(const QString &digits) { return digits.isEmpty() ? 0 : digits.toInt(); }

class Filter : public QObject
{
public:
    explicit Filter(QDateTimeEdit *box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            // Returning false after clearing lets the box still act on the click or focus change,
            // while the next digit starts a fresh date.
            m_typed.clear();
            return false;
        case QEvent::KeyPress:
            return key(static_cast<QKeyEvent *>(event));
        default:
            return false;
        }
    }

private:
    bool key(QKeyEvent *e)
    {
        // Shortcuts and a read-only box go to the box's own handling and end any typed date.
        if (m_box->isReadOnly() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            m_typed.clear();
            return false;
        }
        // With nothing typed, Backspace falls through to the character check below and reaches the
        // box.
        if (e->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
            m_typed.chop(1);
            show();
            return true;
        }
        const QString text = e->text();
        if (text.size() != 1 || !(text.at(0).isDigit() || isSeparator(text.at(0)))) {
            m_typed.clear();
            return false;
        }
        // Backspacing to nothing shows m_base again, because dateSoFar returns the base for empty
        // text.
        if (m_typed.isEmpty())
            m_base = m_box->date();
        QString next = m_typed + text;
        // A separator that cannot stand is swallowed and the text is kept: for example "12"
        // followed by "-" stays "12", since a separator needs four year digits before it.
        if (!mayStand(next)) {
            // A date complete and another digit: a new date begins.
            if (!text.at(0).isDigit())
                return true;
            // The new date builds on what the box shows now, which is the date just completed.
            m_base = m_box->date();
            next = text;
        }
        m_typed = next;
        show();
        return true;
    }

    // The date so far, with the caret on the last section: Tab after a typed date leaves the box, as
    // it does after the box's own typing has reached its last section.
    void show()
    {
        m_box->setDate(dateSoFar(m_typed, m_base));
        m_box->setCurrentSectionIndex(m_box->sectionCount() - 1);
    }

    QDateTimeEdit *m_box;
    QString m_typed;
    QDate m_base;
};

} // namespace

bool mayStand(const QString &typed)
{
    // Static, so the pattern is compiled once. Its three alternatives are digits alone, a year
    // with a partial month, and a year and month with a partial day.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{0,8}|\\d{4}[-/.]\\d{0,2}|\\d{4}[-/.]\\d{1,2}[-/.]\\d{0,2})$"));
    return form.match(typed).hasMatch();
}

QDate dateSoFar(const QString &typed, const QDate &base)
{
    // An invalid base or text that cannot stand leaves the date unchanged.
    if (!base.isValid() || !mayStand(typed))
        return base;
    QString year, month, day;
    // "2026.3.5" splits into "2026", "3" and "5". Digits alone are cut by position, so "2026121"
    // gives year "2026", month "12" and day "1".
    if (typed.contains(QRegularExpression(QStringLiteral("[-/.]")))) {
        const QStringList parts = typed.split(QRegularExpression(QStringLiteral("[-/.]")));
        year = parts.value(0);
        month = parts.value(1);
        day = parts.value(2);
    } else {
        year = typed.left(4);
        month = typed.mid(4, 2);
        day = typed.mid(6, 2);
    }
    int y = base.year();
    int m = base.month();
    int d = base.day();
    // A year counts only with all four digits, so "202" keeps the base year. A one-digit month
    // such as "1" takes effect at once, and "0" or "13" keep the base month.
    if (year.size() == 4 && number(year) >= 1)
        y = number(year);
    if (number(month) >= 1 && number(month) <= 12)
        m = number(month);
    // The day is checked against the month just chosen. With a base of 31 January and "202602"
    // typed, February 2026 has 28 days, so the min cuts d from 31 to 28.
    const int last = QDate(y, m, 1).daysInMonth();
    if (number(day) >= 1 && number(day) <= last)
        d = number(day);
    return QDate(y, m, std::min(d, last));
}

// The filter is a child of the box and is deleted with it.
void install(QDateTimeEdit *box) { box->installEventFilter(new Filter(box)); }

} // namespace DateTyping
