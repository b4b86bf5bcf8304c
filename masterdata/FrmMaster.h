#pragma once
#include "masterdata/MasterDescription.h"
#include "shell/RecordWindow.h"

#include <QHash>

class DBGrid;
class DataSet;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

// The master window frame shared by customers and products: the F-key tool bar, the quick search, the
// detail pages built from the description's fields, the list grid with its menus, browse and edit mode
// (every state derived from the mode), save with cascades, delete with the in-use probe, the pinyin
// mnemonic, pick-list learning, layouts, export and the close question.
class TFrmMaster : public RecordWindow
{
    Q_OBJECT
public:
    TFrmMaster(const MasterDescription &description, QWidget *owner, const QString &caption);
    ~TFrmMaster() override;

    const MasterDescription &description() const { return m_d; }
    DataSet *list() const { return m_list; }
    DBGrid *grid() const { return m_grid; }
    QAction *command(const QString &name) const { return m_actions.value(name); }
    QWidget *editor(const QString &field) const { return m_editors.value(field); }
    QLineEdit *searchBox(int i) const { return m_search.value(i); }
    QString oldCode() const { return m_oldCode; }
    bool autoCode() const { return m_autoCode; }
    bool allowEdit() const { return m_allowEdit; }

    void search();     // 查询(F1); 新增(F2) 编辑(F3) 删除(F4) 存盘(F6) 撤销(F7) are the record protocol's
    void exportList(); // 导出(F8)
    // Recomputes the mnemonic: of the current row while editing, of every listed row while browsing.
    bool updateSpell();

signals:
    void batchCategoryRequested(); // the grid menu's "批量修改类别"

protected:
    // The frame's parts a window adds to: called once from the window's constructor.
    void build();
    virtual void extendDetail(QVBoxLayout *) {}
    virtual void extendLower(QVBoxLayout *) {}
    // Columns the grid does not get at all (so no layout, "显示所有字段" or export can show them).
    virtual QStringList withheldColumns() const { return {}; }
    virtual void afterScroll() {}
    // False keeps the window from leaving edit mode or reloading (pending work elsewhere).
    virtual bool mayReload() const { return true; }
    // Keeps the window's own choices when it closes (the grid layout is kept by the frame).
    virtual void storeState() {}
    QString actionCaption() const { return exitCaption(); }
    void reloadPickList(const QString &field);

    bool mayStart(Start what) override;
    void newRow() override;
    void entryBegun(bool adding) override;
    void focusEntry(bool adding) override;
    bool checkEntry() override;
    bool store() override;
    bool removeChosen() override;
    void entryClosed() override { afterScroll(); }
    void leaving() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions(QVBoxLayout *v);
    void buildSearch(QVBoxLayout *v);
    QWidget *buildDetail();
    void buildGrid();
    void readNumbering();
    void applyTerms();
    void learnField(const QString &field);
    QHash<QString, QString> currentValues() const;
    QStringList listedCodesAndNames(const QList<int> &rows, QStringList *names) const;

    const MasterDescription &m_d;
    DataSet *m_list;
    DBGrid *m_grid = nullptr;
    QTabWidget *m_pages = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QLabel *> m_labels;
    QList<QLineEdit *> m_search;
    QLabel *m_spellLabel = nullptr;
    QString m_oldCode;
    bool m_autoCode = false;
    bool m_allowEdit = true;
};
