#pragma once
#include "platform/report/PreviewPlacement.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolButton;
class ReportEngine;
class ReportPageView;

// The preview of a prepared report: zoom, page navigation, find, page setup, print, saving and loading a
// prepared report, and export (PDF, xlsx, CSV, pictures, HTML).
// Components by objectName: zoomBox, btnFirst, btnPrior, pageSpin, btnNext, btnLast, findEdit, btnFind,
// btnPageSetup, btnPrint, btnOpen, btnSave, btnExport (menu: exportPdf, exportXlsx, exportCsv, exportPng,
// exportJpeg, exportBmp, exportTiff, exportHtml), btnSaveToExcel (only when the engine offers it), btnClose,
// pageLabel, warningList (what the preparation warned about: broken expressions by object, unknown names;
// hidden when there is nothing to say). A page's background picture shows here and never prints.
// The window opens wide enough for the whole page width (PreviewPlacement); the size the user gives it and
// the zoom picked in the box are remembered for the next preview. "页宽" and "整页" follow the window's size.
class ReportPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Format { Pdf, Xlsx, Csv, Png, Jpeg, Bmp, Tiff, Html };

    ReportPreviewWindow(ReportEngine &engine, QWidget *parent = nullptr);

    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; }
    // A fixed factor (the user's choices come through the zoom box and are remembered; this is not).
    void setZoom(double factor);
    PreviewPlacement::Zoom zoomMode() const { return m_zoomMode; }
    // Finds `text` after the current find position (from the start when `fromStart`); false when no
    // further page holds it (the user is told).
    bool findText(const QString &text, bool fromStart = false);
    // Exports without asking for the file (the buttons ask first). False after telling the user.
    bool exportTo(Format format, const QString &path);
    bool savePrepared(const QString &path);
    bool loadPrepared(const QString &path);
    void refresh();

public slots:
    void firstPage() { setCurrentPage(0); }
    void priorPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage();
    void printReport();
    void pageSetup();
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeWindow();
    void applyZoom(const PreviewPlacement::Zoom &zoom);
    void fitZoom();
    void askExport(Format format);
    void onZoomChosen(int index);
    void fail(const QString &text);

    ReportEngine &m_engine;
    ReportPageView *m_view;
    QScrollArea *m_scroll;
    QComboBox *m_zoomBox;
    QSpinBox *m_pageSpin;
    QLabel *m_pageLabel;
    QLineEdit *m_findEdit;
    QListWidget *m_warnings;
    QStringList m_shownWarnings;
    int m_page = 0;
    double m_zoom = 1.0;
    PreviewPlacement::Zoom m_zoomMode;
    bool m_zoomChosen = false; // picked in the box since the window opened
    QSize m_placedSize;        // the size the window opened with
    int m_findPage = 0;
    int m_findItem = -1;
};
