#pragma once
#include <QImage>
#include <QWidget>

// A picture shown centred and shrunk to fit (proportional) or stretched over the whole box. A file that
// is missing or not a readable picture shows nothing and says nothing.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Loads the file; false (and an empty box) when it cannot be read as a picture.
    bool loadFile(const QString &path);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    bool hasPicture() const { return !m_image.isNull(); }
    void setStretch(bool on);
    bool stretch() const { return m_stretch; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    bool m_stretch = false;
};
