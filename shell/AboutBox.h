#pragma once
#include "shell/WaterEffect.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <functional>

class QTimer;

// The picture of the about box: hands its mouse presses and moves (in picture pixels) to the window.
class TAboutPicture : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void mouseDown(int x, int y);
    void mouseMove(int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};

// The borderless about box with the water-ripple picture. It doubles as the start-up splash, whose status
// line is m_statusLine; while it serves as the splash (no main window yet) a click does not close it.
class TFrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *parent = nullptr);
    ~TFrmAbout() override;

    TWaterEffect &effect() { return *m_effect; }
    const QImage &sourcePicture() const { return m_source; }
    const QImage &targetPicture() const { return m_target; }

    // Writes the splash's status line and repaints it at once.
    void setStatus(const QString &text);

    // Whether the main window exists (a click closes the box only then). Defaults to the real main window.
    void setMainWindowExists(std::function<bool()> exists) { m_mainWindowExists = std::move(exists); }

    // The picture shown when the program carries no other: drawn once, 420 x 250.
    static QImage defaultPicture();

public slots:
    void Timer1Timer();
    void Image1MouseDown(int x, int y);
    void Image1MouseMove(int x, int y);

protected:
    void showEvent(QShowEvent *event) override;

private:
    TAboutPicture *m_picture = nullptr;
    QLabel *m_versionLine = nullptr;    // version line
    QLabel *m_statusLine = nullptr;     // status line of the splash
    QTimer *m_animationTimer = nullptr; // animation tick

    void FormCreate();
    void showTarget();

    TWaterEffect *m_effect = nullptr;
    QImage m_source;
    QImage m_target;
    std::function<bool()> m_mainWindowExists;
};
