#pragma once
#include <QByteArray>
#include <QString>

class QWidget;

namespace PictureFileDialog {

// The file's bytes when they are a picture that can be shown; empty when the file is missing, empty or
// holds no readable picture.
QByteArray readPicture(const QString &path);

// Asks for a picture file (PNG, JPEG, BMP, GIF) under `caption` and returns its bytes as they are stored.
// Empty when the user cancelled, or when the file cannot be read as a picture: that is said over `owner`
// first, so the caller keeps what it had.
QByteArray open(QWidget *owner, const QString &caption);

} // namespace PictureFileDialog
