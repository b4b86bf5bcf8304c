/*
 * Loads a picture from a file or from stored bytes and paints it, centred or stretched, or paints
 * a dark red notice when a requested picture cannot be shown. Every load goes through setImage,
 * which stores the image and clears the notice, so each loader sets its notice only after that
 * call.
 */
#include "platform/widgets/PictureBox.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) { setMinimumSize(80, 80); }

bool PictureBox::loadFile(const QString &path)
{
    QImage image;
    QString notice;
    if (!path.isEmpty()) {
        if (!QFileInfo(path).isFile()) {
            notice = kMissingFile + QDir::toNativeSeparators(path);
        } else {
            QImageReader reader(path);
            reader.setDecideFormatFromContent(true);
            reader.setAutoTransform(true);
            image = reader.read();
            if (image.isNull())
                notice = kUnreadable + QFileInfo(path).fileName();
        }
    }
    setImage(image);
    // Setting the notice before setImage would have it cleared again at once.
    m_notice = notice;
    return !image.isNull();
}

bool PictureBox::loadData(const QByteArray &bytes)
{
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    setImage(image);
    if (!bytes.isEmpty() && image.isNull())
        m_notice = kUnreadableData;
    return !image.isNull();
}

void PictureBox::setImage(const QImage &image)
{
    m_image = image;
    m_notice.clear();
    update();
}

void PictureBox::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_image.isNull()) {
        if (m_notice.isEmpty())
            return;
        QPainter p(this);
        p.setPen(QColor(Qt::darkRed));
        p.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWrapAnywhere, m_notice);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch) {
        p.drawImage(rect(), m_image);
        return;
    }
    QSize size = m_image.size();
    // Only a picture larger than the box in width or height is scaled down, keeping its
    // proportions; a smaller one keeps its own size. A 400x100 picture in a 200x200 box becomes
    // 200x50, centred.
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    p.drawImage(target, m_image);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *) { emit doubleClicked(); }
