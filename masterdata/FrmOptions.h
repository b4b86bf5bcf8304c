#pragma once
#include "shell/RecordWindow.h"

#include <QHash>

class DBGrid;
class DataSet;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

// "常用选项设置": the pick lists of table Options, one type at a time; for salesmen also the commission
// scheme and rate. Browse and edit mode of one row.
class TFrmOptions : public RecordWindow
{
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("常用选项设置");

    explicit TFrmOptions(QWidget *owner = nullptr, const QString &actionCaption = QStringLiteral("其他资料"));

    QString currentType() const { return m_type; }
    // Chooses a type as the type list, a shortcut label or 刷新 does.
    void chooseType(const QString &type);
    DataSet *query() const { return m_query; }
    DBGrid *grid() const { return m_grid; }

    void refresh(); // "刷新"

protected:
    bool mayStart(Start what) override;
    void focusEntry(bool adding) override;
    bool checkEntry() override;
    void fillRow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_type;
    DataSet *m_query;
    DBGrid *m_grid;
    QComboBox *m_types;
    QLineEdit *m_name;
    QComboBox *m_scheme;
    QLineEdit *m_points;
    QList<QWidget *> m_salesmanOnly;
    QList<QLabel *> m_shortcuts;
    QHash<QString, QAction *> m_actions;
};
