/*
 * Turns a custom term into caption text, falling back to the designed text when the term is empty,
 * and writes it onto a label, group box or button.
 */
#include "shell/Relabel.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace Relabel {

QString label(const QString &designed, const QString &term, const QString &suffix)
{
    return term.isEmpty() ? designed : term + suffix;
}

QString title(const QString &designed, const QString &term)
{
    if (term.isEmpty())
        return designed;
    // Every space is removed: "客户 名称" gives "客户名称".
    return QString(term).remove(QLatin1Char(' '));
}

QString replaced(const QString &designed, const QString &word, const QString &term)
{
    if (term.isEmpty())
        return designed;
    // Spaces are stripped from the whole result, the designed text included, not only from the
    // term.
    return QString(designed).replace(word, term, Qt::CaseInsensitive).remove(QLatin1Char(' '));
}

void apply(QWidget *control, const QString &term, const QString &suffix)
{
    if (!control || term.isEmpty())
        return;
    if (auto *l = qobject_cast<QLabel *>(control))
        l->setText(label(l->text(), term, suffix));
    else if (auto *g = qobject_cast<QGroupBox *>(control))
        g->setTitle(label(g->title(), term, suffix));
    else if (auto *b = qobject_cast<QAbstractButton *>(control))
        b->setText(label(b->text(), term, suffix));
}

} // namespace Relabel
