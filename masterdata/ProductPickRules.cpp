#include "masterdata/ProductPickRules.h"

#include "platform/widgets/MessageService.h"

ProductPickRules::Outcome ProductPickRules::choose(const NotePickTarget::Product &p, bool ticked, Gesture gesture)
{
    Outcome out;
    out.close = gesture == Gesture::Ok;
    // A ticked row is on the target already: unticking it (or double-clicking it) takes it off again,
    // "确定(&O)" leaves it as it is.
    if (ticked) {
        if (gesture == Gesture::Ok)
            return out;
        if (m_note)
            m_note->removeProduct(p.code);
        if (m_quotation) {
            // Only a row this picker added: rows the page held before are the user's own.
            QList<quint64> &mine = m_added[p.code];
            while (!mine.isEmpty() && !m_quotation->removePendingRow(mine.takeLast())) {
            }
        }
        return out;
    }
    if (m_note) {
        if (m_note->hasProduct(p.code)) {
            MessageService::information(m_owner, QStringLiteral("当前表格已存在该产品。"));
            out.close = false;
            out.stopped = true;
            return out;
        }
        // The line limit tells the user itself.
        m_note->appendProduct(p, NotePickTarget::pickedQuantity(m_note->defaultQuantityText()));
    }
    if (m_quotation) {
        const quint64 handle = m_quotation->addPendingRow({{QStringLiteral("fPCode"), p.code},
                                                           {QStringLiteral("fPName"), p.name},
                                                           {QStringLiteral("fSpec"), p.spec},
                                                           {QStringLiteral("fColor"), p.colour},
                                                           {QStringLiteral("fType"), p.category},
                                                           {QStringLiteral("fUnit"), p.unit}});
        if (handle)
            m_added[p.code] << handle;
    }
    return out;
}
