#pragma once
#include <QApplication>
#include <QInputMethodEvent>
#include <QtTest>

// The user's keyboard in window tests: keys and typed Chinese go to the widget holding the focus.
namespace FocusKeys {

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

// Chinese arrives from the input method as one commit to the focused box.
inline void commitText(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(focus, &commit);
}

} // namespace FocusKeys
