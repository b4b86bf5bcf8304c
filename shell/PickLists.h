#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The pick lists of table Options: one row per value offered, A_Type naming the list. Values typed on
// customers, products and notes join their list through learn(), the one rule every window uses.
namespace PickLists {

inline const QString kUnit = QStringLiteral("单位");
inline const QString kProvince = QStringLiteral("省份");
inline const QString kCity = QStringLiteral("城市");
inline const QString kColour = QStringLiteral("颜色");
inline const QString kSalesman = QStringLiteral("业务员");
inline const QString kCar = QStringLiteral("送货车号");
inline const QString kCustomerType = QStringLiteral("客户类型");
inline const QString kPayment = QStringLiteral("付款方式");
inline const QString kCarrier = QStringLiteral("托运公司");
inline const QString kRegion = QStringLiteral("地区");

// The nine types the pick-list window edits, in its order.
const QStringList &editableTypes();

// The values of one list in stored order. `error` is set when the query fails (the list is then empty).
QStringList values(const QSqlDatabase &db, const QString &type, QString *error = nullptr);

enum class Learned { Blank, Known, Added, Failed };
// Adds `value` to the list `type` unless it is blank after trimming or the list holds it already. The
// value is stored as typed (blanks kept), so a later identical text matches it. Failed sets `error`.
Learned learn(const QSqlDatabase &db, const QString &type, const QString &value, QString *error = nullptr);

} // namespace PickLists
