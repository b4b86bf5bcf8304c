#include "platform/widgets/FirstTextIndex.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// Ordered by text, then by record: the first of equal texts is the earliest record.
auto before(const FirstTextIndex::TextOf &textOf)
{
    return [&textOf](int a, int b) {
        const int c = textOf(a).compare(textOf(b));
        return c != 0 ? c < 0 : a < b;
    };
}
} // namespace

void FirstTextIndex::build(int records, const TextOf &textOf)
{
    // Each text read once, then sorted where it lies (a stable sort keeps equal texts in record order).
    std::vector<std::pair<QStringView, int>> texts;
    texts.reserve(records);
    for (int r = 0; r < records; ++r)
        texts.emplace_back(textOf(r), r);
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    m_sorted = QList<int>(records);
    for (int i = 0; i < records; ++i)
        m_sorted[i] = texts[i].second;
}

void FirstTextIndex::add(int record, const TextOf &textOf)
{
    m_sorted.insert(std::lower_bound(m_sorted.begin(), m_sorted.end(), record, before(textOf)) - m_sorted.begin(),
                    record);
}

void FirstTextIndex::update(int record, const TextOf &textOf)
{
    // Its old text is gone: the record is looked for by its number.
    m_sorted.removeOne(record);
    add(record, textOf);
}

int FirstTextIndex::find(QStringView text, const TextOf &textOf) const
{
    const auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), text,
                                     [&textOf](int record, QStringView t) { return textOf(record).compare(t) < 0; });
    return at != m_sorted.end() && textOf(*at) == text ? *at : -1;
}
