#pragma once
#include <QImage>
#include <QWidget>

// A picture shown centred and shrunk to fit (proportional) or stretched over the whole box. A picture
// that was asked for but cannot be shown (a missing file, a file or stored picture that is not a readable
// picture) leaves a notice in the box saying so, instead of an empty box.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    inline static const QString kMissingFile = QStringLiteral("找不到图片文件：");
    inline static const QString kUnreadable = QStringLiteral("无法读取图片（文件已损坏或不是支持的图片格式）：");
    inline static const QString kUnreadableData = QStringLiteral("无法读取图片（图片数据已损坏或格式不受支持）");

    explicit PictureBox(QWidget *parent = nullptr);

    // Loads the file; false when it cannot be read as a picture (the box then says why, naming the file).
    // An empty path clears the box without a notice.
    bool loadFile(const QString &path);
    // Shows the picture stored as `bytes`; false, with a notice, when they are not a readable picture.
    // Empty bytes clear the box without a notice.
    bool loadData(const QByteArray &bytes);
    void setImage(const QImage &image); // clears the notice
    const QImage &image() const { return m_image; }
    bool hasPicture() const { return !m_image.isNull(); }
    // The notice shown instead of a picture; empty when there is none.
    const QString &notice() const { return m_notice; }
    void setStretch(bool on);
    bool stretch() const { return m_stretch; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QString m_notice;
    bool m_stretch = false;
};
