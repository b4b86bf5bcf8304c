#pragma once
#include <QDate>
#include <QString>

// A large SalesDB.db for the benchmarks: the delivered schema and rows, plus 1,000,000 notes with
// 5,000,000 lines over five years (2022-01-01 to 2026-12-31, about 548 notes a day, five lines each),
// 2,000 customers and 5,000 products. A benchmark may ask for another number of notes spread over the
// same days (a fixed cost shows beside a short statement only on a small file); each size is a file of
// its own. Notes are numbered "XSD-yyyy-MM-dd-n" with n counting up across
// all days (numbers never restart); every 50th note is void, states vary. Built once from SQL inside
// SQLite and kept under the build folder, so later runs start at once.
namespace LargeSalesDb {

inline constexpr int kNotes = 1'000'000;
inline constexpr int kLinesPerNote = 5;
inline const QDate kFirstDay{2022, 1, 1};
inline const QDate kLastDay{2026, 12, 31};

// The cached file of `notes` notes, generated first when missing (or built by an older generator). Empty
// on failure, with `error` set.
QString ensure(QString *error = nullptr, int notes = kNotes);

// The number of notes a benchmark's command line asks for ("10000", "100k", "5M"), at most 10,000,000; 0
// when the text is not one.
int notesArgument(const QString &text);

} // namespace LargeSalesDb
