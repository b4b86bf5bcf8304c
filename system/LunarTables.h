#pragma once
#include <QtGlobal>
#include <array>

// The two tables the lunar calendar is computed from, one row per Gregorian year 1901 to 2050
// (generated once by tools/gen_lunar_tables.py).
//
// Year row, 4 bytes:
//   byte 0: bit 7 set = 1 January falls in lunar month 12, clear = month 11; bits 0-6: its lunar day;
//   bytes 1-2: 16-bit mask of month lengths from the month of 1 January on (bit 15 first; set = 30 days);
//   byte 3: the month a leap month repeats within the year, 0 for none.
// Term row, 12 bytes, one per Gregorian month: high nibble h puts the first term on day 15 - h, low
// nibble l the second on day 15 + l.
namespace LunarTables {

inline constexpr int kFirstYear = 1901;
inline constexpr int kLastYear = 2050;
inline constexpr int kYears = kLastYear - kFirstYear + 1;

extern const std::array<std::array<quint8, 4>, kYears> kYearTable;
extern const std::array<std::array<quint8, 12>, kYears> kTermTable;

} // namespace LunarTables
