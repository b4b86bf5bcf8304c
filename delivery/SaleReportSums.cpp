#include "delivery/SaleReportSums.h"

#include "platform/db/RealDecimal.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace SaleReportSums {

namespace {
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
    auto *sum = static_cast<Sum *>(sqlite3_aggregate_context(ctx, sizeof(Sum)));
    if (!sum) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return;
    sum->value += RealDecimal::fromDouble(valueOf(args[0])).value_or(0);
}

void finish(sqlite3_context *ctx)
{
    // No rows: the context was never made and the sum is zero.
    auto *sum = static_cast<Sum *>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_double(ctx, sum ? RealDecimal::toDouble(sum->value) : 0.0);
}
} // namespace

bool install(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (!h)
        return false;
    return sqlite3_create_function_v2(h, kFunction.toUtf8().constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      nullptr, &step, &finish, nullptr)
           == SQLITE_OK;
}

} // namespace SaleReportSums
