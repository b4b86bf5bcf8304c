#pragma once
#include <QIcon>
#include <QList>
#include <QPixmap>

// The pictures of the update window, drawn by the program so that it needs no files of its own.
namespace UpdateArt {
// The step-list icons in image-list order: done, in progress, failed.
QList<QIcon> stepIcons();
// The banner at the left edge of the window.
QPixmap banner(const QSize &size);
// The glyphs of the two buttons.
QIcon startGlyph();
QIcon exitGlyph();
} // namespace UpdateArt
