#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The text rules of the send windows, free of widgets.
namespace SmsText {

// One message part holds this many characters; longer texts go out as several parts.
inline constexpr int kPartLength = 67;

// Characters counted by the bulk window: the text plus the signature when it is added, in UTF-16 units
// (a Chinese character counts one). The brackets of a head signature are not counted.
int charCount(const QString &text, const QString &signature, bool signatureOn);
// Message parts for `chars` characters: chars / 67 rounded up (0 for none).
int partCount(int chars);
// "当前字符数：n 条数：p"
QString counterText(int chars);

// A comma text split into its items: commas, blanks and line breaks separate items, double quotes group
// (a doubled quote inside stands for one), an empty item between two commas or after a last comma counts.
QStringList splitCommaText(const QString &text);
// Items exactly 11 characters long: what the bulk window counts as valid numbers.
int validNumberCount(const QString &numbers);

// The message as sent: with the signature on, at the head "signature + text + 【】", at the tail
// "text + signature"; without it the text alone, whatever the signature holds.
QString compose(const QString &text, const QString &signature, bool signatureOn, bool atHead);

// A note's message from a template: "[联系人]", "[送货日期]" (as yyyy年MM月dd日) and "[送货单号]" replaced in
// this order, letter case ignored.
QString fillTemplate(const QString &templ, const QString &contact, const QString &noteCode, const QDate &noteDate);

// The single-note dialog's default template 1.
inline const QString kDefaultTemplate = QStringLiteral("[联系人]您好，您订的货已于[送货日期]发货，单号：[送货单号]。");

// Appends the numbers not listed yet (and not blank) to a comma list; a leading comma is dropped.
QString appendNumbers(const QString &list, const QStringList &numbers);

} // namespace SmsText
