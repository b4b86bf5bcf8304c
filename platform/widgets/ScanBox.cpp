#include "platform/widgets/ScanBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

ScanBox::ScanBox(QLineEdit *box, Taker take) : QObject(box), m_box(box), m_take(std::move(take))
{
    box->installEventFilter(this);
}

bool ScanBox::submit()
{
    const QString code = m_box->text();
    if (code.isEmpty())
        return true;
    QPointer<QLineEdit> box(m_box);
    const Outcome o = m_take(code);
    if (!box)
        return o != Outcome::Refused;
    switch (o) {
    case Outcome::Taken:
        box->clear();
        break;
    case Outcome::Refused:
        // The message that said why took the focus; the code comes back selected, for the next scan.
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return false;
    case Outcome::Ignored:
        break;
    }
    return true;
}

bool ScanBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Taken here, so that no default button of the window sees the scanner's Enter.
            submit();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
