#pragma once
#include <QHash>
#include <QString>
#include <functional>

// The firm's own words on the delivery-note settings window. Captions are named by key: a control's
// objectName, or objectName + "#" + item number for an item of a drop-down list. A term that is empty
// leaves its captions as designed; every caption a term changes loses its blanks.
namespace GoodsOrderTerms {

// The captions of `designed` that the terms change, with their new texts, after every rule has run in
// order (several terms may change one caption). `term` gives the word at a position of the custom terms.
QHash<QString, QString> relabel(const QHash<QString, QString> &designed, const std::function<QString(int)> &term);

// Every key some rule may change (what the window collects before relabelling).
QList<QString> keys();

} // namespace GoodsOrderTerms
