#pragma once
#include <QDialog>
#include <QImage>

class PictureBox;

// "图片预览窗口": a picture larger than its thumbnail, centred or stretched, saved as JPEG or handed to
// the desktop's picture viewer. Changes nothing stored.
class TFrmShowPicture : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmShowPicture(const QImage &image, QWidget *owner = nullptr);
    PictureBox *picture() const { return m_box; }

    // "保存图片": asks for a name and writes the picture as real JPEG data. False when cancelled or failed.
    bool savePicture();
    // Writes the picture to a JPEG file of its own, unique and readable only by the user, for a viewer.
    // Empty when there is no picture or the file cannot be written.
    static QString writeViewerCopy(const QImage &image);
    // The viewer button: a private copy opened with the desktop's picture viewer.
    void openViewer();

private:
    PictureBox *m_box;
};
