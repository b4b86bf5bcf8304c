#pragma once
#include "platform/widgets/ContainsIndex.h"
#include "platform/widgets/FirstTextIndex.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <functional>

// The records of a multi-column drop-down, one text per column, under column titles. Several boxes and
// cell editors may show one of them at once: each takes it as its model, so opening an editor builds
// nothing, and a record changed here is changed in every box that shows it.
//
// The records are held here (setRows), or read where they are kept when they are shown (readFrom): a list
// of a hundred thousand customers then costs no copy of its texts.
//
// The exact, case-sensitive look-up of a first-column text (what a bound box does through findText every
// time its value changes) goes through an index instead of reading every record. The index is built
// while the program is idle after the first look-up: a box shows its first values as its window opens,
// and reading a hundred thousand records costs a fraction of ordering them. Records added at the end or
// changed in place keep their place in the index; a record inserted before others or removed has it
// built again after the next look-up.
class LookupRows : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit LookupRows(const QStringList &titles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    // The text of column `column` of record `record`, valid until the records change.
    using TextOf = std::function<QStringView(int record, int column)>;
    // Records made only when first needed (a box shows them, a text is looked for): `fill` sets them then.
    // Until then the records are empty.
    void fillWhenNeeded(std::function<void()> fill);
    // Makes the records now if they wait to be made.
    void prepare() const;
    // All records at once (a reset of every view).
    void setRows(const QList<QStringList> &rows);
    // `count` records read through `textOf` when shown (a reset of every view).
    void readFrom(int count, TextOf textOf);
    // One record: replaced, inserted before record `index` (the record count adds it at the end) or
    // removed. An index out of range changes nothing. Over records read through `textOf`, the change
    // is already there: `row` gives its texts for the indexes and the record is shown again.
    void setRow(int index, const QStringList &row);
    void insertRecord(int index, const QStringList &row);
    void removeRecord(int index);
    // The first record whose first text is `text` (exact, case-sensitive), -1 when none.
    int find(const QString &text) const;
    // Whether find() goes through the index now.
    bool indexedForFinding() const { return m_indexed; }
    // The records whose first text contains `part` ignoring case, in order (what typing into a box
    // offers), found through an index built at the first call after a change of a first text.
    QList<int> containing(const QString &part) const;
    // The same from record `from` on, at most `most` of them; `*next` is told the first record not
    // searched yet (the record count when every record has been).
    QList<int> containing(const QString &part, int from, int most, int *next) const;
    // Builds that index while the program is idle, a few thousand records at a time, so that the first
    // key typed into a box over many records finds it made; a key that comes first finishes it.
    // Records made only when first needed are not made for it.
    void indexWhenIdle();
    // Whether that index holds every record now.
    bool indexedForTyping() const { return m_containsUpTo == m_count; }
    QString firstText(int record) const { return text(record, 0).toString(); }

private:
    QStringView text(int record, int column) const;
    // The first texts of records up to `upTo` (at most all of them) join the contains index.
    void indexFirstTexts(int upTo) const;
    void forgetContainsIndex() const;
    void indexSomeWhileIdle();
    void buildFirstIndex() const;
    // Work left for idle time starts this long after it was asked for: the window that asked has been shown
    // and painted by then.
    static constexpr int kIdleAfterMs = 500;
    FirstTextIndex::TextOf firstTexts() const;

    QStringList m_titles;
    QList<QStringList> m_rows; // when held here
    TextOf m_textOf;           // when read where they are kept
    int m_count = 0;
    mutable FirstTextIndex m_first;
    mutable bool m_indexed = false;
    mutable bool m_indexAsked = false; // the index is to be built when the program is idle
    mutable ContainsIndex m_contains;
    mutable int m_containsUpTo = 0; // the records in the contains index: the first ones
    bool m_idleIndexing = false;
    mutable std::function<void()> m_fill;
};
