#pragma once
#include <QDialog>
#include <QImage>
#include <QString>
#include <memory>

class PictureBox;
class QTemporaryDir;

// The picture copies handed to an outside viewer. The viewer reads its copy on its own time, which the
// program cannot see, so a copy stays until the end of the run (or until the viewer could not be
// started). Copies live in a private folder of this run (owner-only, unique name) in the temporary
// folder, removed with everything in it when this object goes.
class ViewerCopies
{
public:
    ViewerCopies();
    ~ViewerCopies();
    ViewerCopies(const ViewerCopies &) = delete;
    ViewerCopies &operator=(const ViewerCopies &) = delete;

    // Writes the picture as JPEG to a new file of its own; empty when there is no picture or it cannot
    // be written (nothing is left behind then).
    QString write(const QImage &image);
    // Removes a copy no viewer will read.
    void discard(const QString &path);
    // The private folder, empty before the first copy.
    QString folder() const;

    // The copies of this run, removed when the program ends.
    static ViewerCopies &forThisRun();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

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
    // Writes the picture to a JPEG file of its own, unique and readable only by the user, for a viewer
    // (one of this run's viewer copies). Empty when there is no picture or the file cannot be written.
    static QString writeViewerCopy(const QImage &image);
    // The viewer button: a private copy opened with the desktop's picture viewer. Without a picture
    // nothing happens; when no viewer can be started the user is told and the copy is removed.
    // True when a viewer was started.
    bool openViewer();

private:
    PictureBox *m_box;
};
