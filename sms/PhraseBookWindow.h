#pragma once
#include "shell/ListLayoutRun.h"
#include <QDialog>

class PhraseBrowser;
class QAction;
class QTreeWidgetItem;

// "短信常用短语库": the phrase book. Adds, edits and deletes phrases, renames a type in the tree (with the
// edit right, logged), searches, filters and exports the list.
class TFrmBaseSMS : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBaseSMS(QWidget *owner = nullptr);
    ~TFrmBaseSMS() override;

    // The open phrase book, or nullptr.
    static TFrmBaseSMS *current();

    PhraseBrowser *browser() const { return m_browser; }
    QAction *action(const QString &name) const;

    void addPhrase();
    void editPhrase();
    void deletePhrases();
    // Renames a type for every phrase carrying it; refused without the edit right.
    bool renameType(const QString &from, const QString &to);
    // After a phrase of `type` was saved: the type's node (added when new) is selected.
    void showType(const QString &type);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void runLayout(int right, ListLayoutRun::Mode mode);
    void runDialog(qint64 id, const QString &type, const QString &text);
    void typeEdited(QTreeWidgetItem *item);

    PhraseBrowser *m_browser = nullptr;
    QList<QAction *> m_actions;
    QString m_editedType; // the type node's text before the user edits it
    bool m_loaded = false;
};
