#pragma once
#include <QWidget>

class DataSet;
class DataSetModel;
class DBGrid;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The phrase list under its tree of types, shared by the phrase book and the phrase picker: the root
// "所有短语" lists every phrase, a type node the phrases of that type, and the search field (placed by the
// owning window) every phrase containing its text, whatever node is selected. The list follows whichever
// of the two changed last.
class PhraseBrowser : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kRootText = QStringLiteral("所有短语");

    explicit PhraseBrowser(QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    DBGrid *grid() const { return m_grid; }
    DataSet *phrases() const { return m_phrases; }
    QLineEdit *searchEdit() const { return m_search; }

    // Reads the types into the tree (expanded) and selects the root, which lists every phrase.
    void loadTypes();
    // The type of the selected node; empty for the root.
    QString selectedType() const;
    // The node of `type`, or nullptr.
    QTreeWidgetItem *typeNode(const QString &type) const;
    QTreeWidgetItem *addTypeNode(const QString &type);
    // Selects the type's node (the root when there is none), which reloads the list.
    void selectType(const QString &type);
    // Reloads the list for the selected node.
    void reload();
    // Lists the phrases containing `text` (all types).
    void search(const QString &text);
    // The current phrase's id and full text (-1 and empty when the list is empty).
    qint64 currentId() const;
    QString currentText() const;
    QString currentType() const;

signals:
    void nodeSelected();

private:
    void open(const QString &where, const QVariantList &binds);

    QTreeWidget *m_tree = nullptr;
    QTreeWidgetItem *m_root = nullptr;
    DataSet *m_phrases = nullptr;
    DataSetModel *m_model = nullptr;
    DBGrid *m_grid = nullptr;
    QLineEdit *m_search = nullptr;
};
