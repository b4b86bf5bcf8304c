#pragma once
#include <QStringList>

struct PreparedPage;

// The text a page puts on a device of `dpi` dots per inch, as the painter draws it there: one entry per run
// of a printed line (a line of Chinese and Latin letters comes as a run of each), in drawing order. Drawn
// on a recording device, so a screen (96 dpi), a PDF writer (300) and a printer (1200) compare directly.
namespace DrawnLines {
QStringList of(const PreparedPage &page, double dpi);
} // namespace DrawnLines
