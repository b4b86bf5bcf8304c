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
// The words of a PDF file already written (a print job sent to a file).
QList<Word> readFile(const QString &pdfPath, QString *error = nullptr);

// The printed lines of every page as a reader takes them: the words of one line (same page, tops within
// a point and a half) joined by blanks, left to right, lines top to bottom, as "page n: text".
QStringList lines(const QList<Word> &words);

// Figures that a text of `report` prints broken over two lines: for each text (a memo's cell), its words
// in the PDF taken line by line; where one line ends in a digit (or a decimal point after one) and the
// next begins with a digit (or a point before one), as "end | start (page n)".
QStringList brokenFigures(const QList<Word> &words, const PreparedReport &report);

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
