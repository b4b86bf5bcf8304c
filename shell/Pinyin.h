#pragma once
#include <QChar>
#include <QString>

// Upper-case pinyin initials of Chinese text, the search key (助记码) kept in the Spell columns.
namespace Pinyin {

// The initial of one character given as its GB2312 area-position code ((first byte - 160) * 100 +
// (second byte - 160)); a null QChar when the code lies outside the level-1 characters.
QChar initialOfCode(int areaPositionCode);

// Walks the text character by character: ASCII characters are kept as they are (case included); a
// level-1 GB2312 character becomes the initial of its pinyin; every other character (level-2 and
// GBK-only characters, symbols, characters with no GBK code) gives nothing and never disturbs the
// characters after it. "客户A1" gives "KHA1".
QString initials(const QString &text);

} // namespace Pinyin
