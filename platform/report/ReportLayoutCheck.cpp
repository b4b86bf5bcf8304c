/*
 * Checks that every expression in a layout parses, and says where each one that does not comes
 * from. Group header conditions and the expressions of check boxes and money boxes are put in
 * brackets when they have none, while a bar code's text is passed as it stands. Each of these goes
 * to ReportTemplate::parse. Memos are not parsed again: the errors of their compiled template are
 * used, and literal memos are skipped. Each error is prefixed with the name of the band or object
 * that owns it.
 */
#include "platform/report/ReportLayoutCheck.h"
#include "platform/report/ReportTemplate.h"

namespace {
// Trims the text and wraps it in brackets only when it has no '[' at all, so " Qty " becomes
// "[Qty]" while "[A]+1" stays as it is; empty text stays empty so callers can skip it.
QString bracketed(QString text)
{
    text = text.trimmed();
    if (!text.isEmpty() && !text.contains(u'['))
        text = u'[' + text + u']';
    return text;
}
} // namespace

namespace ReportLayoutCheck {

QString objectExpressionText(const ReportObject &o)
{
    switch (o.type()) {
    case ReportObjectType::Barcode:
        return static_cast<const BarcodeObject &>(o).expression.trimmed();
    case ReportObjectType::CheckBox:
        return bracketed(static_cast<const CheckBoxObject &>(o).expression);
    case ReportObjectType::MoneyBox:
        return bracketed(static_cast<const MoneyBoxObject &>(o).expression);
    default:
        return QString();
    }
}

QString groupConditionText(const ReportBand &band) { return bracketed(band.groupCondition); }

// Errors come out in layout order (page, band, then the band's objects), so the list matches what
// the designer shows.
QStringList expressionErrors(const ReportLayout &layout)
{
    QStringList out;
    auto add = [&out](const QString &owner, const QStringList &errors) {
        for (const QString &e : errors)
            out << QStringLiteral("%1：%2").arg(owner, e);
    };
    for (const auto &page : layout.pages())
        for (const auto &band : page->bands()) {
            // Only GroupHeader bands have their condition checked, and it is parsed even when
            // empty.
            if (band->type == BandType::GroupHeader)
                add(band->name, ReportTemplate::parse(groupConditionText(*band)).errors());
            for (const auto &o : band->objects()) {
                if (o->type() == ReportObjectType::Memo) {
                    const auto &m = static_cast<const MemoObject &>(*o);
                    if (!m.isLiteral())
                        add(o->name, m.compiled().errors());
                } else {
                    const QString text = objectExpressionText(*o);
                    if (!text.isEmpty())
                        add(o->name, ReportTemplate::parse(text).errors());
                }
            }
        }
    return out;
}

} // namespace ReportLayoutCheck
