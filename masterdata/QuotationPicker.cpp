/*
 * Runs a modal chooser over one master table: it reads every row with Flags = -1 ordered by code,
 * keeps each row's values for the tQuotation columns named by mapping, and shows code and name as
 * a checkable item with the row's spell value as hidden data. The search box hides items whose
 * text and spell both lack the typed text, ignoring case. On accept the mapped values of the
 * checked items are returned in list order; on cancel the result is empty.
 */
#include "masterdata/QuotationPicker.h"

#include "platform/db/Database.h"
#include "platform/widgets/MessageService.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>

namespace QuotationPicker {

QList<QHash<QString, QVariant>> pick(QWidget *owner, const QString &table,
                                     const QList<QPair<QString, QString>> &mapping, const QString &caption)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("FrmQuotationPicker"));
    dialog.setWindowTitle(caption);
    dialog.resize(420, 480);
    auto *v = new QVBoxLayout(&dialog);
    auto *filter = new QLineEdit(&dialog);
    filter->setObjectName(QStringLiteral("Edit_Filter"));
    filter->setPlaceholderText(QStringLiteral("输入编号、名称或助记码筛选"));
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("List_Rows"));
    QList<QHash<QString, QVariant>> rows;
    QSqlQuery q(Database::con1());
    // If the query fails the list stays empty and the dialog still opens, so accepting returns
    // nothing.
    if (q.exec(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Flags = -1 Order By code"))) {
        while (q.next()) {
            QHash<QString, QVariant> row;
            for (const auto &[column, source] : mapping)
                row.insert(column, q.value(source));
            // rows and the list items are filled in the same loop, so item i always matches
            // rows[i]; the final loop relies on this.
            rows << row;
            auto *item = new QListWidgetItem(q.value(QStringLiteral("code")).toString() + QStringLiteral("  ")
                                                 + q.value(QStringLiteral("name")).toString(),
                                             list);
            item->setData(Qt::UserRole, q.value(QStringLiteral("spell")));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    QObject::connect(filter, &QLineEdit::textChanged, list, [list](const QString &t) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *it = list->item(i);
            // An empty search shows every item; otherwise "ab" keeps items whose code-and-name
            // text or spell contains "ab" in any case.
            it->setHidden(!t.isEmpty() && !it->text().contains(t, Qt::CaseInsensitive)
                          && !it->data(Qt::UserRole).toString().contains(t, Qt::CaseInsensitive));
        }
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定(&O)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    v->addWidget(filter);
    v->addWidget(list, 1);
    v->addWidget(buttons);
    QList<QHash<QString, QVariant>> chosen;
    if (MessageService::modal(&dialog) != QDialog::Accepted)
        return chosen;
    // Only the check state is read, so a checked item hidden by the search is still returned.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << rows.at(i);
    return chosen;
}

} // namespace QuotationPicker
