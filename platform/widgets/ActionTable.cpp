/*
 * Turns a table of entries into actions owned by the window and added to a host widget, and finds
 * one of them again by object name.
 */
#include "platform/widgets/ActionTable.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace ActionTable {

QList<QAction *> make(QWidget *window, const Entry *begin, const Entry *end, QWidget *host, Qt::ShortcutContext context)
{
    if (!host)
        host = window;
    QList<QAction *> made;
    for (const Entry *e = begin; e != end; ++e) {
        auto *a = new QAction(QString::fromUtf8(e->caption), window);
        a->setObjectName(QString::fromLatin1(e->name));
        // `key` must not be null, because its first character is read to tell an empty key from a
        // real one.
        if (*e->key)
            a->setShortcut(QKeySequence(QString::fromLatin1(e->key)));
        a->setShortcutContext(context);
        if (e->hint)
            a->setToolTip(QString::fromUtf8(e->hint));
        host->addAction(a);
        made << a;
    }
    return made;
}

// Linear scan where the first match wins; names compare exactly, case included, after Latin-1
// conversion.
QAction *find(const QList<QAction *> &actions, const char *name)
{
    const QString wanted = QString::fromLatin1(name);
    for (QAction *a : actions)
        if (a->objectName() == wanted)
            return a;
    return nullptr;
}

} // namespace ActionTable
