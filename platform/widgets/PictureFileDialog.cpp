/*
 * Asks for a picture file through the shared file dialog service and returns the file's bytes
 * unchanged, once they are known to decode as an image. A file that fails is reported in an error
 * box over the owner.
 */
#include "platform/widgets/PictureFileDialog.h"

#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"

#include <QFile>
#include <QImage>

namespace PictureFileDialog {

QByteArray readPicture(const QString &path)
{
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    QImage img;
    // The decoded image serves only as a test; the raw bytes go back, not a re-encoded copy.
    if (bytes.isEmpty() || !img.loadFromData(bytes))
        return {};
    return bytes;
}

QByteArray open(QWidget *owner, const QString &caption)
{
    const QString path = FileDialogs::instance().getOpenFileName(
        owner, caption, QString(), QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif);;所有文件 (*)"));
    if (path.isEmpty())
        return {};
    const QByteArray bytes = readPicture(path);
    if (bytes.isEmpty())
        MessageService::error(owner, QStringLiteral("无法读取图片文件“%1”！").arg(path), QStringLiteral("提示"));
    return bytes;
}

} // namespace PictureFileDialog
