#pragma once
#include <QList>
#include <QString>

// Which of a list of texts contain a part, ignoring case, without reading the texts one by one: the texts
// are kept case-folded in one block, searched through at once. The answer is the one QString::contains
// with Qt::CaseInsensitive gives for each text, so a drop-down narrowed through it offers exactly what
// a scan of every record would.
class ContainsIndex
{
public:
    void clear();
    // Room for `texts` more texts of `chars` characters in all, so that adding them copies nothing.
    void reserve(int texts, qsizetype chars);
    // Text number `count()` is `text`.
    void add(QStringView text);
    // Whether text number `i` is `text` ignoring case.
    bool holds(int i, QStringView text) const;
    int count() const { return int(m_starts.size()); }
    // The numbers of the texts that contain `part` ignoring case, in order; all of them for an empty part.
    QList<int> matching(const QString &part) const;
    // The same, from text number `from` on and at most `most` of them; `*next` is told the first text
    // not searched yet (count() when every text has been), where a further search goes on.
    QList<int> matching(const QString &part, int from, int most, int *next) const;

private:
    QStringView foldedAt(int i) const;

    QString m_folded;          // every text folded, each followed by an end mark
    QList<qsizetype> m_starts; // where each text starts in m_folded
};
