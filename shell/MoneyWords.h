#pragma once
#include "shell/Money.h"
#include <QString>

// Amounts in the capital Chinese numerals of invoices and delivery notes (壹贰叁 with 元角分 and 整).
namespace MoneyWords {

// Amounts whose rounded value reaches this many yuan have no unit words left (the highest unit is the
// 万 of 万亿).
inline constexpr qint64 kLimitYuan = 10'000'000'000'000LL;

// True when the amount, rounded to the fen, can be written in words.
bool canExpress(Money amount);
bool canExpress(double value);

// The amount rounded to the fen (half away from zero), e.g. 壹拾元零伍分, 壹亿元整, 负叁元整, 零元整.
// An amount that cannot be written (not a number, infinite, 10^13 yuan or more) gives an empty text so
// that nothing misleading is printed.
QString toChinese(Money amount);
QString toChinese(double value);

} // namespace MoneyWords
