/*
 * A dialog that shows the engine's prepared report one page at a time, with a toolbar for zoom,
 * paging, find, page setup, printing, saving or opening prepared files, and export. ReportPageView
 * draws the current page inside a scroll area. refresh() copies m_page, m_zoom and the find hit
 * into the view and updates the page spin box, the page label and the warning list. Zoom is either
 * a fixed factor or a fit mode ("页宽"/"整页"); fitZoom recomputes a fit mode on every page change and
 * on every resize of the scroll area. placeWindow sizes the window when it is built, and done()
 * stores the size and zoom the user chose.
 */
#include "platform/report/ReportPreviewWindow.h"
#include "platform/os/Launcher.h"
#include "platform/report/PageSettingsDialog.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPrinting.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Paints one page at the window's zoom on a grey desk.
class ReportPageView : public QWidget
{
public:
    // `page` points into the engine's prepared report, so refresh() must set it again whenever
    // that report is replaced or re-prepared.
    explicit ReportPageView(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("pageView")); }
    const PreparedPage *page = nullptr;
    double zoom = 1.0;
    int highlight = -1;

    // At zoom 1.0 and 96 logical dpi this is 96 / 25.4 ≈ 3.78 px per mm, so a 210 mm wide page is
    // about 794 px.
    double pxPerMm() const { return zoom * logicalDpiX() / 25.4; }
    QSize sizeHint() const override
    {
        if (!page)
            return QSize(200, 200);
        // The paper in pixels plus the desk margin on each side: an A4 page at 100% and 96 dpi
        // gives 794 + 24 by 1123 + 24.
        return QSize(qRound(page->widthMm * pxPerMm()) + 2 * kDesk, qRound(page->heightMm * pxPerMm()) + 2 * kDesk);
    }
    void updateSize()
    {
        // The scroll area shows the view at the view's own size, so a new zoom or page only takes
        // effect after this resize; update() then repaints the view.
        resize(sizeHint());
        update();
    }
    // The width of the grey margin in pixels; placeWindow and fitZoom count it twice per axis.
    static constexpr int kDesk = 12;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!page)
            return;
        const QRectF paper(kDesk, kDesk, page->widthMm * pxPerMm(), page->heightMm * pxPerMm());
        // A dark copy of the paper, offset by 3 px and painted first, shows as a drop shadow.
        p.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.fillRect(paper, Qt::white);
        if (!page->background.isNull()) { // the scanned form: shown here to check the fields, never printed
            p.save();
            p.setOpacity(0.45);
            p.drawImage(paper, page->background);
            p.restore();
        }
        // Only the paper prints: what a layout places past its edge is not shown either.
        p.setClipRect(paper);
        p.translate(paper.topLeft());
        // The painter's origin is now the paper's top-left corner, so the page's mm coordinates
        // scale straight to pixels; `highlight` is the index of the found item, or -1 for none.
        ReportPainter::paintPage(p, *page, pxPerMm(), highlight);
    }
};

namespace {
// One row per export format: the object name of its menu action, the menu caption, the save-dialog
// filter, and the suffix added when the chosen path has none.
struct FormatInfo
{
    ReportPreviewWindow::Format format;
    const char *objectName;
    const char *caption;
    const char *filter;
    const char *suffix;
};
const FormatInfo kFormats[] = {
    {ReportPreviewWindow::Format::Pdf, "exportPdf", "PDF文件", "PDF文件 (*.pdf)", "pdf"},
    {ReportPreviewWindow::Format::Xlsx, "exportXlsx", "Excel文件", "Excel文件 (*.xlsx)", "xlsx"},
    {ReportPreviewWindow::Format::Csv, "exportCsv", "CSV文件", "CSV文件 (*.csv)", "csv"},
    {ReportPreviewWindow::Format::Png, "exportPng", "PNG图片", "PNG图片 (*.png)", "png"},
    {ReportPreviewWindow::Format::Jpeg, "exportJpeg", "JPEG图片", "JPEG图片 (*.jpg)", "jpg"},
    {ReportPreviewWindow::Format::Bmp, "exportBmp", "BMP图片", "BMP图片 (*.bmp)", "bmp"},
    {ReportPreviewWindow::Format::Tiff, "exportTiff", "TIFF图片", "TIFF图片 (*.tif)", "tif"},
    {ReportPreviewWindow::Format::Html, "exportHtml", "网页文件", "网页文件 (*.html)", "html"},
};
// A linear search over kFormats; a format that has no row falls back to the first row.
const FormatInfo &infoOf(ReportPreviewWindow::Format f)
{
    for (const auto &i : kFormats)
        if (i.format == f)
            return i;
    return kFormats[0];
}
// The indexes line up with the first five zoom-box items; the two fit modes follow them at items 5
// and 6.
const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
constexpr int kPageWidthItem = 5;
constexpr int kWholePageItem = 6;
} // namespace

ReportPreviewWindow::ReportPreviewWindow(ReportEngine &engine, QWidget *parent) : QDialog(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(engine.fileName().isEmpty() ? QStringLiteral("打印预览")
                                               : QStringLiteral("打印预览 - %1").arg(engine.fileName()));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    // Makes a text-only tool button, connects its click to `slot` (a member function or a lambda),
    // adds it to the toolbar and returns it so the caller can adjust it.
    auto button = [&](const char *name, const QString &text, auto slot) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };

    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->addItems({"50%", "75%", "100%", "150%", "200%", QStringLiteral("页宽"), QStringLiteral("整页")});
    // 100% stays selected only until placeWindow applies the remembered or fitted zoom.
    m_zoomBox->setCurrentIndex(2);
    // activated fires only when the user picks an item, not on setCurrentIndex, so m_zoomChosen
    // records the user's choices alone.
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreviewWindow::onZoomChosen);
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    button("btnFirst", QStringLiteral("首页"), &ReportPreviewWindow::firstPage);
    button("btnPrior", QStringLiteral("上页"), &ReportPreviewWindow::priorPage);
    m_pageSpin = new QSpinBox(bar);
    m_pageSpin->setObjectName(QStringLiteral("pageSpin"));
    m_pageSpin->setMinimum(1);
    // The spin box counts from 1 and m_page from 0.
    connect(m_pageSpin, &QSpinBox::editingFinished, this, [this] { setCurrentPage(m_pageSpin->value() - 1); });
    bar->addWidget(m_pageSpin);
    button("btnNext", QStringLiteral("下页"), &ReportPreviewWindow::nextPage);
    button("btnLast", QStringLiteral("末页"), &ReportPreviewWindow::lastPage);
    bar->addSeparator();
    m_findEdit = new QLineEdit(bar);
    m_findEdit->setObjectName(QStringLiteral("findEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("查找内容"));
    m_findEdit->setMaximumWidth(140);
    // The Return key and the find button run the same search, so pressing either again moves on
    // from the last hit.
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findText(m_findEdit->text()); });
    bar->addWidget(m_findEdit);
    button("btnFind", QStringLiteral("查找"), [this] { findText(m_findEdit->text()); });
    bar->addSeparator();
    button("btnPageSetup", QStringLiteral("页面设置"), &ReportPreviewWindow::pageSetup);
    button("btnPrint", QStringLiteral("打印"), &ReportPreviewWindow::printReport);
    button("btnOpen", QStringLiteral("打开"), [this] {
        const QString path = FileDialogs::instance().getOpenFileName(this, QStringLiteral("打开报表"), QString(),
                                                                     QStringLiteral("报表文件 (*.rpf)"));
        if (!path.isEmpty())
            loadPrepared(path);
    });
    button("btnSave", QStringLiteral("保存"), [this] {
        QString path = FileDialogs::instance().getSaveFileName(this, QStringLiteral("保存报表"), m_engine.fileName(),
                                                               QStringLiteral("报表文件 (*.rpf)"));
        if (path.isEmpty())
            return;
        // The .rpf suffix is added only when the path has no dot anywhere in it.
        if (!path.contains(u'.'))
            path += QStringLiteral(".rpf");
        savePrepared(path);
    });
    auto *exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportButton);
    for (const auto &f : kFormats) {
        QAction *a = menu->addAction(QString::fromUtf8(f.caption));
        a->setObjectName(QLatin1String(f.objectName));
        const Format fmt = f.format;
        // `fmt` is captured by value, so each action exports its own format.
        connect(a, &QAction::triggered, this, [this, fmt] { askExport(fmt); });
    }
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    QToolButton *excel = button("btnSaveToExcel", QStringLiteral("保存为Excel"), [this] { askExport(Format::Xlsx); });
    // The button is hidden, and so is the toolbar action that addWidget just made for it (the last
    // action), unless the engine enables saving to Excel.
    excel->setVisible(engine.saveToExcelButton());
    bar->actions().last()->setVisible(engine.saveToExcelButton());
    bar->addSeparator();
    button("btnClose", QStringLiteral("退出"), &QDialog::close);

    m_view = new ReportPageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_warnings = new QListWidget(this);
    m_warnings->setObjectName(QStringLiteral("warningList"));
    m_warnings->setMaximumHeight(80);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(m_scroll, 1);
    lay->addWidget(m_warnings);
    lay->addWidget(m_pageLabel);
    // Resizes of the scroll area reach eventFilter, which refits the zoom in the fit modes.
    m_scroll->installEventFilter(this);
    // refresh() runs first so the view and labels are set up; placeWindow then applies the zoom,
    // which refreshes again.
    refresh();
    placeWindow();
}

void ReportPreviewWindow::placeWindow()
{
    using namespace PreviewPlacement;
    const Remembered remembered = read();
    const PreparedReport &r = m_engine.prepared();
    // the widest page decides, so that no page of the report is cut
    QSizeF pageMm = r.isEmpty() ? QSizeF(210, 297) : QSizeF(0, 0);
    for (const PreparedPage &p : r.pages)
        pageMm = pageMm.expandedTo(QSizeF(p.widthMm, p.heightMm));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * m_scroll->frameWidth();
    // Everything around the page: the desk on both sides, the scroll bar, 8 px of slack, and
    // vertically also the toolbar, the page label, and the warning list at its full height when it
    // is shown.
    const QSize chrome(2 * ReportPageView::kDesk + scrollBar + 8,
                       2 * ReportPageView::kDesk + scrollBar + 8 + findChild<QToolBar *>()->sizeHint().height()
                           + m_pageLabel->sizeHint().height()
                           + (m_warnings->isVisibleTo(this) ? m_warnings->maximumHeight() : 0));
    QScreen *s = parentWidget() ? parentWidget()->screen() : screen();
    // the window frame's title bar and borders come on top of the client area
    const QSize available = s ? s->availableGeometry().size() - QSize(16, 48) : QSize();
    const double pxPerMm = logicalDpiX() / 25.4;
    // The window size that fits the widest page and the chrome, given 900×700 and the screen's
    // available room.
    const QSize fitting = fittingSize(pageMm, pxPerMm, chrome, QSize(900, 700), available);
    // True when that size cannot show the widest page at 100%. For example, a 297 mm landscape
    // page at 96 dpi needs about 1123 px plus the chrome.
    const bool widthCut = fitting.width() < int(pageMm.width() * pxPerMm) + chrome.width();

    // A remembered size wins over the fitted one, but it is still limited to the screen.
    QSize size = remembered.size ? *remembered.size : fitting;
    if (available.isValid() && !available.isEmpty())
        size = size.boundedTo(available);
    resize(size);
    // done() compares against this size to tell whether the user resized the window.
    m_placedSize = size;
    if (remembered.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    // A remembered zoom wins; without one the window opens at page width when the page would be
    // cut, and at 100% otherwise.
    const Zoom zoom = remembered.zoom ? *remembered.zoom
                                      : (widthCut ? Zoom{Zoom::Mode::PageWidth, 1.0} : Zoom{Zoom::Mode::Factor, 1.0});
    applyZoom(zoom);
}

void ReportPreviewWindow::applyZoom(const PreviewPlacement::Zoom &zoom)
{
    using Mode = PreviewPlacement::Zoom::Mode;
    m_zoomMode = zoom;
    // A factor that is not a preset, such as setZoom(1.25), matches no item and leaves the combo
    // box blank.
    int item = -1;
    if (zoom.mode == Mode::PageWidth)
        item = kPageWidthItem;
    else if (zoom.mode == Mode::WholePage)
        item = kWholePageItem;
    else
        for (int i = 0; i < int(std::size(kZooms)); ++i)
            if (qFuzzyCompare(kZooms[i], zoom.factor))
                item = i;
    if (item >= 0)
        m_zoomBox->setCurrentIndex(item);
    else
        m_zoomBox->setCurrentIndex(-1);
    if (zoom.mode == Mode::Factor) {
        // Factors are kept between 0.1 and 8.0, the same bounds fitZoom uses.
        m_zoom = qBound(0.1, zoom.factor, 8.0);
        refresh();
    } else {
        fitZoom();
    }
}

// "页宽" and "整页" take the room the scroll area has, a vertical scroll bar counted in, so that the page
// never needs a horizontal one and the factor does not flip when the vertical bar comes and goes.
void ReportPreviewWindow::fitZoom()
{
    using Mode = PreviewPlacement::Zoom::Mode;
    const PreparedReport &r = m_engine.prepared();
    // A fixed factor, or a report with no page to measure, needs no new factor.
    if (m_zoomMode.mode == Mode::Factor || r.isEmpty()) {
        refresh();
        return;
    }
    const PreparedPage &p = r.pages[size_t(m_page)];
    const double mm = logicalDpiX() / 25.4;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A vertical scroll bar is always subtracted from the width but never from the height. The
    // frame and desk are subtracted on both sides, plus 4 px of slack.
    const QSize room = m_scroll->size()
                       - QSize(2 * m_scroll->frameWidth() + bar + 2 * ReportPageView::kDesk + 4,
                               2 * m_scroll->frameWidth() + 2 * ReportPageView::kDesk + 4);
    // For example, 800 px of room and a 210 mm page at 96 dpi (≈ 793.7 px) give byWidth ≈ 1.008.
    // Whole-page mode takes the smaller of the two factors.
    const double byWidth = room.width() / (p.widthMm * mm);
    const double byHeight = room.height() / (p.heightMm * mm);
    m_zoom = qBound(0.1, m_zoomMode.mode == Mode::PageWidth ? byWidth : qMin(byWidth, byHeight), 8.0);
    refresh();
}

bool ReportPreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the fit modes follow the window size; a fixed factor stays as it is when the window is
    // resized.
    if (watched == m_scroll && event->type() == QEvent::Resize
        && m_zoomMode.mode != PreviewPlacement::Zoom::Mode::Factor)
        fitZoom();
    return QDialog::eventFilter(watched, event);
}

void ReportPreviewWindow::done(int result)
{
    PreviewPlacement::Remembered chosen;
    const bool maximized = windowState() & Qt::WindowMaximized;
    // While maximized, the normal geometry is the size the window returns to, and that is the size
    // remembered.
    const QSize normal = maximized ? normalGeometry().size() : size();
    // A size is stored only if the window is maximized or differs from the size placeWindow gave
    // it; an invalid or empty size falls back to the placed size.
    if (maximized || normal != m_placedSize) {
        chosen.size = normal.isValid() && !normal.isEmpty() ? normal : m_placedSize;
        chosen.maximized = maximized;
    }
    // Only a zoom the user picked in the combo box is stored; a zoom set by placement or setZoom
    // is not.
    if (m_zoomChosen)
        chosen.zoom = m_zoomMode;
    PreviewPlacement::write(chosen);
    QDialog::done(result);
}

void ReportPreviewWindow::refresh()
{
    const PreparedReport &r = m_engine.prepared();
    // Keeps m_page inside the report, and at 0 when the report is empty.
    m_page = qBound(0, m_page, qMax(0, r.pageCount() - 1));
    // The maximum is at least 1 so that it never drops below the minimum of 1.
    m_pageSpin->setMaximum(qMax(1, r.pageCount()));
    m_pageSpin->setValue(m_page + 1);
    m_view->page = r.isEmpty() ? nullptr : &r.pages[size_t(m_page)];
    m_view->zoom = m_zoom;
    // The find highlight shows only while the hit's page is the one on screen.
    m_view->highlight = (m_findPage == m_page) ? m_findItem : -1;
    m_view->updateSize();
    m_pageLabel->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(r.isEmpty() ? 0 : m_page + 1).arg(r.pageCount()));
    // what the layout or the data got wrong (broken expressions print nothing): listed, not hidden
    const QStringList warnings = m_engine.warnings();
    // The list is rebuilt only when the warnings change, so turning pages leaves it as it is.
    if (warnings != m_shownWarnings) {
        m_shownWarnings = warnings;
        m_warnings->clear();
        for (const QString &w : warnings)
            m_warnings->addItem(QStringLiteral("警告：") + w);
    }
    // The list is hidden when there are no warnings.
    m_warnings->setVisible(!warnings.isEmpty());
}

void ReportPreviewWindow::setCurrentPage(int page)
{
    m_page = page;
    // fitZoom always ends in refresh(), so a page change redraws the view in every zoom mode.
    fitZoom(); // pages of other sizes get their own fit
}

// On an empty report this asks for page -1, which refresh() clamps to 0.
void ReportPreviewWindow::lastPage() { setCurrentPage(m_engine.prepared().pageCount() - 1); }

void ReportPreviewWindow::setZoom(double factor) { applyZoom({PreviewPlacement::Zoom::Mode::Factor, factor}); }

void ReportPreviewWindow::onZoomChosen(int index)
{
    using Mode = PreviewPlacement::Zoom::Mode;
    // Set before applying, so done() will store whatever this choice leads to.
    m_zoomChosen = true;
    if (index == kPageWidthItem)
        applyZoom({Mode::PageWidth, 1.0});
    else if (index == kWholePageItem)
        applyZoom({Mode::WholePage, 1.0});
    else if (index >= 0 && index < int(std::size(kZooms)))
        applyZoom({Mode::Factor, kZooms[index]});
}

bool ReportPreviewWindow::findText(const QString &text, bool fromStart)
{
    const PreparedReport &r = m_engine.prepared();
    if (text.isEmpty() || r.isEmpty())
        return false;
    // The search goes on after the last hit when there is one, and otherwise from the start of the
    // current page; fromStart begins at page 0, item 0.
    int page = fromStart ? 0 : (m_findItem >= 0 ? m_findPage : m_page);
    int item = fromStart ? 0 : (m_findItem >= 0 ? m_findItem + 1 : 0);
    // Every later page is searched from its first item.
    for (; page < r.pageCount(); ++page, item = 0) {
        const auto &items = r.pages[size_t(page)].items;
        for (; item < int(items.size()); ++item)
            if (const PrimText *t = items[size_t(item)].text())
                if (t->text.contains(text, Qt::CaseInsensitive)) {
                    m_findPage = page;
                    m_findItem = item;
                    // setCurrentPage refreshes the view, which now highlights this item because
                    // m_findPage matches.
                    setCurrentPage(page);
                    const PrimText *hit = items[size_t(item)].text();
                    // The hit's centre in mm is converted to view pixels, then scrolled into view
                    // with a 50 px margin.
                    m_scroll->ensureVisible(int(hit->rect.center().x() * m_view->pxPerMm()),
                                            int(hit->rect.center().y() * m_view->pxPerMm()), 50, 50);
                    return true;
                }
    }
    // Clearing the hit makes the next search start again from the current page; refresh() removes
    // the highlight.
    m_findItem = -1;
    refresh();
    MessageService::information(this, QStringLiteral("没有找到“%1”。").arg(text));
    return false;
}

void ReportPreviewWindow::printReport()
{
    // The engine's own text sends the user to the preview; here the preview is open, so name its export.
    if (m_engine.printerBackend().installedPrinters().isEmpty()) {
        MessageService::information(this, ReportPrinting::kNoPrinterInPreviewMessage, QStringLiteral("提示"));
        return;
    }
    QString error;
    // A message is shown only when printing fails and reports text; a failure with an empty error
    // stays silent.
    if (!m_engine.print(this, &error) && !error.isEmpty())
        MessageService::error(this, error); // as every other print path tells it
}

void ReportPreviewWindow::pageSetup()
{
    ReportLayout &layout = m_engine.layout();
    // With no layout pages there is nothing to set up.
    if (layout.pages().empty())
        return;
    PageSettingsDialog dlg(this, PageSettingsDialog::Scope::AllPages);
    // The dialog opens with the first page's settings, and on acceptance it writes them into every
    // page.
    dlg.load(*layout.pages().front());
    if (MessageService::modal(&dlg) != QDialog::Accepted)
        return;
    for (const auto &p : layout.pages())
        dlg.store(*p);
    QString error;
    // The report is prepared again with the new settings before the view is refreshed.
    if (!m_engine.prepare(&error)) {
        fail(error);
        return;
    }
    // The old hit indexes pointed into the pages that were just replaced.
    m_findItem = -1;
    refresh();
}

void ReportPreviewWindow::askExport(Format format)
{
    const FormatInfo &info = infoOf(format);
    QString path = FileDialogs::instance().getSaveFileName(this, QStringLiteral("导出"), m_engine.fileName(),
                                                           QString::fromUtf8(info.filter));
    if (path.isEmpty())
        return;
    // A suffix is added only when the file name has none, so "report" becomes "report.pdf" for
    // PDF.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(info.suffix);
    // The file is opened only after an Excel export that succeeds.
    if (exportTo(format, path) && format == Format::Xlsx)
        Launcher::instance().openFile(path); // the workbook opens after the export, as users expect
}

bool ReportPreviewWindow::exportTo(Format format, const QString &path)
{
    const PreparedReport &r = m_engine.prepared();
    QString error;
    bool ok = false;
    switch (format) {
    case Format::Pdf:
        ok = ReportExport::toPdf(r, path, &error);
        break;
    case Format::Xlsx:
        ok = ReportExport::toXlsx(r, path, &error);
        break;
    case Format::Csv:
        // CSV fields are separated by semicolons.
        ok = ReportExport::toCsv(r, path, u';', &error);
        break;
    case Format::Png:
        // All four image formats go through toImages, which is called with the format name and
        // 150.
        ok = ReportExport::toImages(r, path, "PNG", 150, &error);
        break;
    case Format::Jpeg:
        ok = ReportExport::toImages(r, path, "JPG", 150, &error);
        break;
    case Format::Bmp:
        ok = ReportExport::toImages(r, path, "BMP", 150, &error);
        break;
    case Format::Tiff:
        ok = ReportExport::toImages(r, path, "TIFF", 150, &error);
        break;
    case Format::Html:
        ok = ReportExport::toHtml(r, path, &error);
        break;
    }
    if (!ok)
        fail(error);
    return ok;
}

bool ReportPreviewWindow::savePrepared(const QString &path)
{
    QString error;
    if (!m_engine.prepared().saveFile(path, &error)) {
        fail(error);
        return false;
    }
    return true;
}

bool ReportPreviewWindow::loadPrepared(const QString &path)
{
    // Loading into a local report leaves the engine's report untouched when the file fails to
    // load.
    PreparedReport r;
    QString error;
    if (!PreparedReport::loadFile(path, &r, &error)) {
        fail(error);
        return false;
    }
    // After the new report is moved in, the view returns to the first page and the old find hit is
    // dropped, because it referred to the previous pages.
    m_engine.setPrepared(std::move(r));
    m_page = 0;
    m_findItem = -1;
    refresh();
    return true;
}

// Every save, load, export and page-setup failure in the window is reported through this warning
// box.
void ReportPreviewWindow::fail(const QString &text) { MessageService::warning(this, text, QStringLiteral("提示")); }
