#pragma once
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QList>
#include <QPointer>

class LookupRows;

// The records of a drop-down that contain the typed text, ignoring case, in their order: what the list of
// matches shows while the user types. They are looked for through the records' index a few pages at a
// time, as the list scrolls down to them (every match stays reachable), so that a key typed into a box
// over a hundred thousand records costs no more than one over a few hundred, even when every record
// matches the first letter typed.
class LookupMatches : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit LookupMatches(LookupRows *records, QObject *parent = nullptr);

    // Narrows the matches to the records whose first text contains `text`.
    void setText(const QString &text);
    // The first match whose first text is `text` ignoring case, shown from now on; -1 when none.
    int showExact(const QString &text);
    // While deferred, a new text or a change of the records only empties the matches; catchUp() finds
    // them when they are looked at again.
    void setDeferred(bool deferred) { m_deferred = deferred; }
    bool deferred() const { return m_deferred; }
    void catchUp();

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void refresh();
    // Looks on until `rows` matches are found or every record has been searched.
    void findUpTo(int rows);
    void showUpTo(int rows);
    bool searchedAll() const;

    QPointer<LookupRows> m_source;
    QString m_text;
    QList<int> m_records;   // the matching records found so far, in order
    int m_searchedUpTo = 0; // the first record not searched yet
    int m_shown = 0;
    bool m_fetching = false;
    bool m_deferred = false;
    bool m_stale = false;
};

// A completer over LookupMatches: each prefix it is given narrows the matches first, so that its own
// filtering (the same rule) reads only the records that match.
class LookupCompleter : public QCompleter
{
    Q_OBJECT
public:
    explicit LookupCompleter(LookupRows *records, QObject *parent = nullptr);
    LookupMatches *matches() const { return m_matches; }

    // Shows a value in a box without looking for its matches: a value put into the box by the program
    // (another record made current, a record renamed) is seen in the box, its list of matches only when
    // the box takes the focus or Enter looks for a match. A box with the focus or its matches dropped
    // down finds them at once, as before.
    class Quietly
    {
    public:
        explicit Quietly(QWidget *box);
        ~Quietly();
        Quietly(const Quietly &) = delete;
        Quietly &operator=(const Quietly &) = delete;

    private:
        QPointer<LookupMatches> m_matches;
    };

    // The box (and its line editor) catch up with deferred matches as they take the focus.
    void watchFocus(QWidget *widget);

protected:
    QStringList splitPath(const QString &path) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LookupMatches *m_matches;
};
