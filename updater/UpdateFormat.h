#pragma once
#include <QString>

// Texts the update window shows about sizes and progress.
namespace UpdateFormat {

// A number with at most two decimals, rounded half away from zero, trailing zeros dropped ("0.##");
// with `thousands`, groups of three digits are separated by commas (",0.##").
QString number(double value, bool thousands = false);

// The size of the new program as the step list shows it: below 1024000 bytes in KB, otherwise in MB
// (both with at most two decimals); a size the server did not announce (negative) is "未知".
QString sizeText(qint64 bytes);

// "共 <announced> 字节，已下载 <received> 字节", counts with thousands separators; an unknown announced
// size reads "未知".
QString progressText(qint64 announced, qint64 received);

} // namespace UpdateFormat
