#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

struct PreparedReport;

// The words of a PDF with their boxes, as pdftotext -bbox reads them: what a reader of the printed page
// sees, to check that texts neither collide nor break where they must not.
namespace PdfWords {

struct Word
{
    int page = 0;
    QRectF box; // points from the page's top-left corner
    QString text;
};

// The words of `report` exported to PDF at `pdfPath`. Empty with `error` set when the export or
// pdftotext fails.
QList<Word> read(const PreparedReport &report, const QString &pdfPath, QString *error = nullptr);

// Pairs of words on one page whose boxes cross by more than a hair, as "a ⟷ b (page n)".
QStringList overlaps(const QList<Word> &words);

// The texts of `expected` that no single word contains whole (a text broken over two lines reads as two
// words).
QStringList notWhole(const QList<Word> &words, const QStringList &expected);

// Words of `words` that a rule of `report` (a frame side or a line) runs through, as "word | rule (page n)":
// a text drawn across the rules of its cell. With `marginPt`, an upright rule closer to a word than that
// counts too (a cell's text keeps a margin inside its rules).
QStringList acrossRules(const QList<Word> &words, const PreparedReport &report, double marginPt = 0);

} // namespace PdfWords
