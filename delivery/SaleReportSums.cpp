/*
 * Registers two SQLite aggregate functions on a Qt SQLite connection and reads their results back
 * into `Totals`. `exact_decimal_sum` adds each non-null value as a `RealDecimal` scaled number and
 * returns the exact sum as text. `lowest_numbers` keeps a bounded max-heap of the smallest whole
 * numbers and returns them ascending and comma-joined. `totalsOf` turns a six-column result row
 * into `Totals`, and `Totals::add` merges the totals of separate parts before the single rounding
 * in `Totals::sum`. `install` must succeed on the connection before any statement uses the two
 * names.
 */
#include "delivery/SaleReportSums.h"

#include "platform/db/RealDecimal.h"

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <new>
#include <sqlite3.h>
#include <vector>

namespace SaleReportSums {

namespace {
// Lives in the block `sqlite3_aggregate_context` allocates on the first row; SQLite zero-fills
// that block, and the sum starts from that zero.
struct Sum
{
    RealDecimal::Scaled value;
};

// A text value in a number column reads as the grid reads it: the whole text as a number, else zero.
double valueOf(sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return sqlite3_value_double(v);
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int size = sqlite3_value_bytes(v);
    return QString::fromUtf8(text, size).toDouble();
}

void step(sqlite3_context *ctx, int, sqlite3_value **args)
{
    // The first call allocates `sizeof(Sum)` for this group, and later calls return the same
    // block; it is null only when allocation fails.
    auto *sum = static_cast<Sum *>(sqlite3_aggregate_context(ctx, sizeof(Sum)));
    if (!sum) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // A null is skipped after the block is made, so `finish` still sees a real zero.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return;
    // A value `fromDouble` cannot represent adds 0 instead of failing the whole aggregate.
    sum->value += RealDecimal::fromDouble(valueOf(args[0])).value_or(0);
}

void finish(sqlite3_context *ctx)
{
    // No rows: the context was never made and the sum is zero.
    auto *sum = static_cast<Sum *>(sqlite3_aggregate_context(ctx, 0));
    // The exact text, not a double: `totalsOf` reads it back with `fromText`, so parts can be
    // added before rounding.
    const QByteArray text = RealDecimal::toText(sum ? sum->value : 0);
    // `SQLITE_TRANSIENT` makes SQLite copy the bytes, because `text` is destroyed when this
    // function returns.
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}
// The n lowest values seen so far, kept as a max-heap so that the largest of them leaves first.
struct Lowest
{
    // A `std` max-heap, so `front()` is always the largest number kept.
    std::vector<sqlite3_int64> heap;
    // Read once from the second argument on the group's first row; a negative n becomes 0.
    sqlite3_int64 limit = 0;
};

void lowestStep(sqlite3_context *ctx, int, sqlite3_value **args)
{
    // The context holds only a pointer because a vector needs its constructor and destructor,
    // which SQLite's raw zeroed memory never runs; a null pointer marks the first row.
    auto **slot = static_cast<Lowest **>(sqlite3_aggregate_context(ctx, sizeof(Lowest *)));
    if (!slot) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!*slot) {
        *slot = new (std::nothrow) Lowest;
        if (!*slot) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        (*slot)->limit = std::max<sqlite3_int64>(0, sqlite3_value_int64(args[1]));
    }
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return;
    Lowest &low = **slot;
    const sqlite3_int64 x = sqlite3_value_int64(args[0]);
    // Example with n = 3: rows 5, 9, 2 fill the heap (front 9); 4 replaces 9, leaving {2, 4, 5}; 7
    // is then ignored because it is not below 5.
    if (sqlite3_int64(low.heap.size()) < low.limit) {
        low.heap.push_back(x);
        std::push_heap(low.heap.begin(), low.heap.end());
    } else if (!low.heap.empty() && x < low.heap.front()) {
        // `pop_heap` moves the largest to the back, `x` overwrites it, and `push_heap` restores
        // the heap; with n = 0 the heap stays empty and nothing enters.
        std::pop_heap(low.heap.begin(), low.heap.end());
        low.heap.back() = x;
        std::push_heap(low.heap.begin(), low.heap.end());
    }
}

// Also run when the statement stops early, so the heap is always freed.
void lowestFinish(sqlite3_context *ctx)
{
    // A group with no rows has no context, so `slot` is null and the result is "".
    auto **slot = static_cast<Lowest **>(sqlite3_aggregate_context(ctx, 0));
    Lowest *low = slot ? *slot : nullptr;
    QByteArray text;
    if (low) {
        // `sort_heap` leaves the kept numbers ascending.
        std::sort_heap(low->heap.begin(), low->heap.end());
        for (const sqlite3_int64 x : low->heap) {
            // Commas go only between numbers: {2, 4, 5} gives "2,4,5".
            if (!text.isEmpty())
                text += ',';
            text += QByteArray::number(x);
        }
        delete low;
        *slot = nullptr;
    }
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}
} // namespace

// Empty text is an empty list, as `lowest_numbers` gives for no rows; an empty part from ",," or a
// trailing comma fails `toLongLong`, and any failing part rejects the whole text.
std::optional<QList<qint64>> numbersOf(const QString &text)
{
    QList<qint64> out;
    if (text.isEmpty())
        return out;
    for (const QStringView part : QStringView(text).split(u',')) {
        bool ok = false;
        out << part.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return out;
}

// Example with `pageRows` 2: {1, 3} plus {2, 3} sorts and dedups to {1, 2, 3}, then keeps {1, 2};
// a negative `pageRows` keeps none.
void Totals::add(const Totals &part, int pageRows)
{
    lines += part.lines;
    for (size_t i = 0; i < sums.size(); ++i)
        sums[i] += part.sums[i];
    QList<qint64> both = firstNumbers + part.firstNumbers;
    std::sort(both.begin(), both.end());
    both.erase(std::unique(both.begin(), both.end()), both.end());
    firstNumbers = both.mid(0, std::max(0, pageRows));
}

std::optional<Totals> totalsOf(const QVariantList &row)
{
    // The column order is fixed: the line count, then the four sums as exact text, then the number
    // list.
    if (row.size() != 6)
        return std::nullopt;
    Totals out;
    bool ok = false;
    out.lines = row.at(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    for (size_t i = 0; i < out.sums.size(); ++i) {
        // Sum i sits one column after the count.
        const auto sum = RealDecimal::fromText(row.at(qsizetype(i) + 1).toByteArray());
        if (!sum)
            return std::nullopt;
        out.sums[i] = *sum;
    }
    const auto numbers = numbersOf(row.at(5).toString());
    if (!numbers)
        return std::nullopt;
    out.firstNumbers = *numbers;
    return out;
}

bool install(const QSqlDatabase &db)
{
    // Only the SQLite driver's handle carries the raw `sqlite3*`; any other driver, or no driver,
    // fails the type-name check.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (!h)
        return false;
    // The second function is registered only if the first succeeded, so a `true` result means both
    // names exist on this connection.
    return sqlite3_create_function_v2(h, kExactSum.toUtf8().constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      nullptr, &step, &finish, nullptr)
               == SQLITE_OK
           && sqlite3_create_function_v2(h, kLowest.toUtf8().constData(), 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                         nullptr, nullptr, &lowestStep, &lowestFinish, nullptr)
                  == SQLITE_OK;
}

} // namespace SaleReportSums
