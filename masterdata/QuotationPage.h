#pragma once
#include "shell/QuotationPickTarget.h"

#include <QHash>
#include <QVariant>
#include <QWidget>
#include <functional>

class BrowseEditController;
class DBGrid;
class DataSet;
class QAction;

// The page "客户报价" under the customer list and under the product list: the quotations of the current
// master row. Additions, price changes and deletions stay pending until "保存" writes them all in one
// transaction (all or nothing); "撤销" drops them.
class QuotationPage : public QWidget, public QuotationPickTarget
{
    Q_OBJECT
public:
    enum class Side { Customer, Product };
    struct Hooks
    {
        std::function<bool()> masterEmpty;                   // the master list has no rows
        std::function<QString()> masterCode;                 // code of the current master row
        std::function<QHash<QString, QVariant>()> ownValues; // the master row's copies (tQuotation columns)
        // Opens the picker of the other side over `owner`; it adds (and may take back) pending rows.
        std::function<void(QWidget *owner, QuotationPickTarget &target)> pick;
    };

    QuotationPage(Side side, const Hooks &hooks, QWidget *parent);

    DataSet *query() const { return m_q; }
    DBGrid *grid() const { return m_grid; }
    QAction *command(const QString &name) const { return m_actions.value(name); }
    bool isEditing() const;
    bool latestFirst() const { return m_latestFirst; }
    void setLatestFirst(bool on);

    void load();           // 刷新, and after every move in the master list
    bool addRows();        // 新增
    bool modify();         // 修改
    bool deleteSelected(); // 删除选中 (pending)
    bool save();           // 保存
    void cancelEdit();     // 撤销
    bool removeAll();      // 删除: every quotation of the master row, at once
    // Closing the window: asks about pending rows. False keeps the window open.
    bool closeQuestion();

    // QuotationPickTarget: pending rows while the page is edited.
    quint64 addPendingRow(const Values &values) override;
    bool removePendingRow(quint64 handle) override;

signals:
    void editingChanged(bool editing);

private:
    void setEditing(bool on);
    QString recordWord() const;
    int right(int customerPos, int productPos) const;

    Side m_side;
    Hooks m_hooks;
    QString m_key;
    BrowseEditController *m_modes;
    DataSet *m_q;
    DBGrid *m_grid;
    QHash<QString, QAction *> m_actions;
    QAction *m_latest = nullptr;
    QAction *m_oldest = nullptr;
    bool m_latestFirst = false;
    bool m_added = false;
    int m_deleted = 0;
};
