#pragma once
#include "platform/report/ReportModel.h"

#include <QString>
#include <vector>

// Bar codes as element widths in modules: bar, space, bar, ... (starting and ending with a bar).
namespace ReportBarcode {
// Empty with `error` set when the data cannot be written in the symbology.
std::vector<int> encode(BarcodeType type, const QString &data, QString *error = nullptr);
// Code 128 symbol values (start, data, check, stop) for `data`; exposed for tests.
std::vector<int> code128Values(const QString &data, QString *error = nullptr);
// The widths of one Code 128 symbol value (0..106).
const char *code128Pattern(int value);
// The wide/narrow pattern of one Code 39 character ("nwnnwnwnn" for '*'); nullptr when not encodable.
const char *code39Pattern(QChar c);
// Text printed under the bars.
QString humanText(BarcodeType type, const QString &data);
} // namespace ReportBarcode
