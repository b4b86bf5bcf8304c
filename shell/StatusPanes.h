#pragma once
#include "shell/MarqueeTrack.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class QTimer;

// The main window's status bar panes whose text changes while the window stands idle. They paint
// themselves: a change repaints the pane alone and never asks the status bar to lay out its panes again,
// as a label's new text does.

// A pane of one line of text and a fixed width (the clock, the greeting).
class TStatusPane : public QWidget
{
    Q_OBJECT
public:
    TStatusPane(int width, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// The scrolling text at the right end of the bar. The text is drawn once into a picture; a step moves it
// and repaints only where the text was and is, with no text layout.
class TMarqueePane : public QWidget
{
    Q_OBJECT
public:
    // Three pixels every 100 ms, 30 pixels a second: even enough to read as it moves, and few enough
    // steps that an idle window stays idle (each step wakes the program and sends the pane to the display).
    static constexpr int kStepMs = 100;
    static constexpr int kStepPixels = 3;

    explicit TMarqueePane(QWidget *parent = nullptr);
    void setMarqueeText(const QString &text);
    QString marqueeText() const { return m_text; }
    // One step of the scroll (the timer's tick; tests call it).
    void step();
    const MarqueeTrack &track() const { return m_track; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Fits the track to the text's width and the pane's.
    void fitTrack();
    // Draws the text into m_picture for the current font, colours and screen, and fits the track to it.
    void drawPicture();
    // Where the text shows now.
    QRegion textArea() const;
    void runWhileShown();

    QString m_text;
    QPixmap m_picture;
    MarqueeTrack m_track;
    QTimer *m_timer;
};
