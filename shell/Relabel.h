#pragma once
#include <QString>

class QLabel;
class QWidget;

// Puts the firm's own words (the custom terms) on captions. An empty term always leaves the designed
// caption; labels take the term followed by a suffix ("客户名称" + "："), grid titles take the term with
// every blank removed.
namespace Relabel {

// The label text for `term` (the designed text when the term is empty).
QString label(const QString &designed, const QString &term, const QString &suffix);
// A grid title: the term without blanks (the designed title when the term is empty).
QString title(const QString &designed, const QString &term);
// A title in which `word` (any case) is replaced by the term, then blanks are removed.
QString replaced(const QString &designed, const QString &word, const QString &term);

// Applies label() to a QLabel, QGroupBox title or QAbstractButton text.
void apply(QWidget *control, const QString &term, const QString &suffix);

} // namespace Relabel
