#pragma once
#include "platform/report/ReportModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <deque>
#include <vector>

// The lower bound of printing pages: what a page shows drawn with plain QPainter calls straight into a PDF
// of the kind the report engine writes (300 dpi, the paper's size), the texts made by the caller from the
// rows, with no report engine in between. A cell takes its place, font, alignment and rules from a memo of
// the layout (where the page shows it, not how the engine would get there); a text too wide for its cell is
// drawn smaller until it fits, as the printed page shows it. Each text is laid out once, by the call that
// draws it: whether it fits is told from its characters' advances (kept for each font), shaping only when
// they do not show that it fits, and the painter aligns it in its box as it lays it out. Rules are drawn once
// each: a table's as the lines of its grid.
class PainterPages
{
public:
    // A PDF of `page`'s paper; positions are layout pixels from the top left of its margins.
    PainterPages(const QString &path, const ReportPage &page);
    ~PainterPages();

    void newPage();
    // `text` in `memo`'s box, the box moved down to `top` (the band's place on the page).
    void text(const MemoObject &memo, double top, const QString &text);
    // The rules of a table: a line along every row edge `ys` from the first to the last of `xs`, and along
    // every column edge `xs` from the first to the last of `ys`.
    void grid(const std::vector<double> &xs, const std::vector<double> &ys, double widthPx);
    // `barcode`'s symbol of `data` (and the text under it where it shows one), its box moved down to `top`.
    void barcode(const BarcodeObject &barcode, double top, const QString &data);
    // Ends the PDF (the file is complete only then).
    void finish();

    // The memo or bar code `name` in `layout` (the benchmark stops when its layout lacks it).
    static const MemoObject &memo(const ReportLayout &layout, const QString &name);
    static const BarcodeObject &barcode(const ReportLayout &layout, const QString &name);

private:
    struct Font
    {
        ReportFont font;
        double pointSize;
        QFont q;
        QFontMetricsF metrics;
        double ascent, height;
        std::array<double, 128> ascii{};  // advances of the ASCII characters
        QHash<char16_t, double> others{}; // of the other characters met so far
    };
    Font &font(const ReportFont &f, double pointSize);
    void setFont(const Font &f);
    // Whether `text` fits `width` at `f`: surely when its characters' advances added up do (shaping only
    // kerns or joins them closer), else as the shaped text measures.
    static bool fits(Font &f, const QString &text, double width);
    QRectF device(const QRectF &px, double top) const;
    QPointF device(double x, double y) const;

    QPdfWriter m_pdf;
    QPainter m_p;
    double m_left = 0, m_top = 0; // the margins in layout pixels
    std::deque<Font> m_fonts;     // stays put: m_current points into it
    const Font *m_current = nullptr;
};
