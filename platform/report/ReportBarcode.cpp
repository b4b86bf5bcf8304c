/*
 * Turns barcode data into a flat list of bar and space widths in module units. For Code128,
 * code128Values picks a start set, walks the text switching between sets A, B and C, and appends
 * the check value and stop; encode then expands each value through the pattern table. For Code39,
 * encode wraps the data in '*' and expands each character's narrow/wide pattern, putting a
 * one-module gap between characters. humanText gives the text printed under the bars.
 */
#include "platform/report/ReportBarcode.h"

namespace {

const char *const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kCodeC = 99, kCodeB = 100, kCodeA = 101, kStartA = 103, kStartB = 104, kStartC = 105, kStop = 106;

struct C39
{
    char c;
    const char *p;
};
const C39 kCode39[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"}};

// Counts consecutive ASCII digits starting at `from`. The unicode check keeps out digits of other
// scripts, which isDigit accepts but set C cannot encode.
int digitRun(const QString &s, int from)
{
    int n = 0;
    while (from + n < s.size() && s[from + n].isDigit() && s[from + n].unicode() < 128)
        ++n;
    return n;
}

} // namespace

namespace ReportBarcode {

// Values outside 0..106 give nullptr.
const char *code128Pattern(int value) { return value >= 0 && value < 107 ? kCode128[value] : nullptr; }

const char *code39Pattern(QChar c)
{
    // Lower-case letters find their upper-case entries; characters not in the table give nullptr.
    const QChar u = c.toUpper();
    for (const auto &e : kCode39)
        if (u == QLatin1Char(e.c))
            return e.p;
    return nullptr;
}

// On empty or non-ASCII data, `error` is set and an empty vector is returned.
std::vector<int> code128Values(const QString &data, QString *error)
{
    std::vector<int> v;
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("条码内容为空");
        return v;
    }
    for (QChar c : data)
        if (c.unicode() > 127) {
            if (error)
                *error = QStringLiteral("条码内容含有无法编码的字符“%1”").arg(c);
            return {};
        }
    enum Set { A, B, C } set;
    // Start set: "1234" has an even lead run of 4 and starts in C; "12" is all digits and starts
    // in C; "12345" has an odd run and starts in B.
    const int lead = digitRun(data, 0);
    if (lead >= 4 && lead % 2 == 0) {
        set = C;
        v.push_back(kStartC);
    } else if (lead == data.size() && lead >= 2 && lead % 2 == 0) {
        set = C;
        v.push_back(kStartC);
    } else if (data[0].unicode() < 32) {
        set = A;
        v.push_back(kStartA);
    } else {
        set = B;
        v.push_back(kStartB);
    }

    int i = 0;
    while (i < data.size()) {
        const ushort ch = data[i].unicode();
        if (set == C) {
            if (digitRun(data, i) >= 2) {
                // Set C packs two digits into one value: "34" gives 34.
                v.push_back((ch - '0') * 10 + (data[i + 1].unicode() - '0'));
                i += 2;
                continue;
            }
            // With fewer than two digits left, C is left for A when the next character is a
            // control character, otherwise for B.
            set = ch < 32 ? A : B;
            v.push_back(set == A ? kCodeA : kCodeB);
            continue;
        }
        // In A or B: switch to C for a run of at least four digits (an even part of it).
        const int run = digitRun(data, i);
        if (run >= 4) {
            // Example "12345": the run is 5, so '1' is printed in B as 17, then the code switches
            // to C and the remaining digits go out as 23 and 45.
            if (run % 2 == 1) { // print one digit here so that an even run remains
                v.push_back(ch - 32);
                ++i;
            }
            set = C;
            v.push_back(kCodeC);
            continue;
        }
        if (ch < 32) {
            if (set != A) {
                set = A;
                v.push_back(kCodeA);
            }
            // Control characters exist only in A and take ch + 64; a tab (9) gives 73.
            v.push_back(ch + 64);
        } else if (ch >= 96) {
            if (set != B) {
                set = B;
                v.push_back(kCodeB);
            }
            v.push_back(ch - 32);
        } else {
            v.push_back(ch - 32); // same value in A and B
        }
        ++i;
    }
    // Check value: the start value plus each later value times its position, mod 103. For "AB":
    // 104 + 1·33 + 2·34 = 205, and 205 % 103 = 102.
    int sum = v[0];
    for (size_t k = 1; k < v.size(); ++k)
        sum += int(k) * v[k];
    v.push_back(sum % 103);
    v.push_back(kStop);
    return v;
}

std::vector<int> encode(BarcodeType type, const QString &data, QString *error)
{
    std::vector<int> widths;
    if (type == BarcodeType::Code128) {
        // On error code128Values returns an empty vector, so no widths are produced.
        for (int value : code128Values(data, error))
            for (const char *p = kCode128[value]; *p; ++p)
                widths.push_back(*p - '0');
        return widths;
    }
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("条码内容为空");
        return widths;
    }
    const QString full = QLatin1Char('*') + data + QLatin1Char('*');
    for (int i = 0; i < full.size(); ++i) {
        // A '*' inside the data is refused because it only marks the start and the end.
        const char *p = (i > 0 && i < full.size() - 1 && full[i] == u'*') ? nullptr : code39Pattern(full[i]);
        if (!p) {
            if (error)
                *error = QStringLiteral("条码内容含有无法编码的字符“%1”").arg(full[i]);
            return {};
        }
        if (i > 0)
            widths.push_back(1); // gap between characters
        for (; *p; ++p)
            widths.push_back(*p == 'w' ? 3 : 1);
    }
    return widths;
}

QString humanText(BarcodeType type, const QString &data)
{
    // Code39 shows the upper-cased data between its '*' marks; Code128 shows the data unchanged.
    return type == BarcodeType::Code39 ? QLatin1Char('*') + data.toUpper() + QLatin1Char('*') : data;
}

} // namespace ReportBarcode
