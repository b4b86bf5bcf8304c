#pragma once
#include <QString>
#include <QStringList>

// A list of codes as the pickers write it into a box: each code in apostrophes, separated by commas
// ("'C1','C2'"). The codes themselves reach SQL only as bound values.
namespace CodeList {

QString text(const QStringList &codes);
// Apostrophes are dropped, entries split at commas and trimmed; empty entries are passed over.
QStringList parse(const QString &text);
// `codes` with those of `more` that are not there yet (compared without regard to case, as the codes
// are compared in the database), in the order given.
QStringList merged(const QStringList &codes, const QStringList &more);

} // namespace CodeList
