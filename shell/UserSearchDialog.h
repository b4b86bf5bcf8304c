#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

// The small find and filter dialogs of the user list.
//  - Find ("查找"): one field chosen from a list and a text; the list moves to the first row whose field
//    contains the text (any part, any case).
//  - Filter ("查询"): one text per field; rows whose fields contain every text given are shown.
class UserSearchDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Find, Filter };
    inline static const QString kNotFound = QStringLiteral("找不到符合查找条件的记录！");
    inline static const QString kNoCondition = QStringLiteral("您没有选择任何查询条件！");

    // `labels` are the fields' captions in the order of their values.
    UserSearchDialog(Kind kind, const QStringList &labels, QWidget *parent = nullptr);

    // Find: the chosen field's index and the text. Filter: one text per field.
    int fieldIndex() const;
    QString text() const;
    QStringList texts() const;

    // True when `value` contains `needle` (any part, any case); an empty needle matches everything.
    static bool matches(const QString &value, const QString &needle);

private:
    Kind m_kind;
    QComboBox *m_field = nullptr;
    QList<QLineEdit *> m_edits;
};
