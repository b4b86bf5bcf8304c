#pragma once
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QTableWidget>

// The two grids of the system parameters window. Both keep their edits in memory until the window saves
// them, inside the window's transaction, so "取消(&C)" drops every edit.

// "单据编号规则": one row per document class of BillInfo. The prefix is typed (at most five characters,
// never "E"), rule and width are chosen from their lists, the sample follows each change. Rows may be
// added (Insert) and deleted (Delete, after a question); the delivered classes of notes, products and
// customers cannot be deleted.
class TBillRulesGrid : public QTableWidget
{
    Q_OBJECT
public:
    enum Column { Name, Prefix, Rule, Width, Sample, AllowEdit, AutoCode, ColumnCount };

    explicit TBillRulesGrid(QWidget *parent = nullptr);

    bool load(const QSqlDatabase &db, QString *error = nullptr);
    // Writes changed, added and deleted rows. Call inside the caller's transaction.
    bool save(const QSqlDatabase &db, QString *error = nullptr) const;

    void setToday(const QDate &today) { m_today = today; }
    void addRule();
    // Deletes the current row after a question; false when it is a delivered class or not confirmed.
    bool deleteCurrent();
    // Sets a cell as the user would (the sample of the row follows).
    void setCell(int row, Column column, const QString &text);

    static bool isDeliveredClass(const QString &className);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateSample(int row);
    QTableWidgetItem *cellItem(const QString &text, bool editable);

    QList<qint64> m_deleted;
    QDate m_today;
    bool m_loading = false;
};

// "系统字段自定义": tSysField in fCode order; only the firm's word (fNameB) can be typed.
class TSysFieldGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TSysFieldGrid(QWidget *parent = nullptr);

    bool load(const QSqlDatabase &db, QString *error = nullptr);
    bool isLoaded() const { return m_loaded; }
    // Writes the changed words. Call inside the caller's transaction.
    bool save(const QSqlDatabase &db, QString *error = nullptr) const;
    // The firm's words in fCode order, as the grid holds them.
    QStringList terms() const;

private:
    bool m_loaded = false;
};
