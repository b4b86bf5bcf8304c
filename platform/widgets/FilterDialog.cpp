/*
 * Shows one editable condition per offered field, turns the filled values and the match mode into
 * FilterCriteria, and applies them to a DBGrid. apply chooses where the filter lives. Over an
 * active data set behind the grid, the data set hides the rows itself. Otherwise a row filter on
 * the grid looks up each field by name in the grid's source model. OK needs at least one
 * condition; 清除 empties every value and shows all rows again.
 */
#include "platform/widgets/FilterDialog.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TextMatchBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

FilterDialog::FilterDialog(DBGrid *grid, const QStringList &fields, QWidget *parent)
    : QDialog(parent ? parent : grid)
    , m_grid(grid)
    , m_fields(fields)
{
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(QStringLiteral("查询"));
    m_table = new QTableWidget(int(fields.size()), 2, this);
    m_table->setObjectName(QStringLiteral("Conditions"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("查询条件")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < fields.size(); ++i) {
        const DBGridColumn *c = grid->columnForField(fields.at(i));
        // The caption is the last "|" part of the column title, so "客户|名称" shows "名称". A field
        // with no grid column shows its own name.
        auto *name = new QTableWidgetItem(c ? c->title.section(QLatin1Char('|'), -1) : fields.at(i));
        // Enabled only, so the field name cannot be edited; the value items in column 1 keep the
        // default editable flags.
        name->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(i, 0, name);
        m_table->setItem(i, 1, new QTableWidgetItem);
    }

    m_match = new TextMatchBox(this);

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto *clear = new QPushButton(QStringLiteral("清除"), this);
    clear->setObjectName(QStringLiteral("Clear"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, &FilterDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < m_table->rowCount(); ++i)
            m_table->item(i, 1)->setText(QString());
        // Applies empty criteria and accepts through QDialog::accept directly, skipping the
        // override's warning about no conditions.
        apply(m_grid, {});
        QDialog::accept();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(clear);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_match);
    layout->addLayout(buttons);
    resize(420, 320);
}

void FilterDialog::setValue(const QString &field, const QString &text)
{
    // An unknown field is ignored.
    const int i = int(m_fields.indexOf(field));
    if (i >= 0)
        m_table->item(i, 1)->setText(text);
}

void FilterDialog::setMatch(TextMatch match) { m_match->setMatch(match); }

FilterCriteria FilterDialog::criteria() const
{
    FilterCriteria c;
    c.match = m_match->match();
    for (int i = 0; i < m_fields.size(); ++i) {
        // Values are trimmed, and a blank value adds no condition.
        const QString text = m_table->item(i, 1)->text().trimmed();
        if (!text.isEmpty())
            c.conditions.append({m_fields.at(i), text});
    }
    return c;
}

void FilterDialog::accept()
{
    m_table->setCurrentIndex(QModelIndex()); // commits a value still being typed
    const FilterCriteria c = criteria();
    // With no conditions, the dialog stays open after the message.
    if (c.isEmpty()) {
        MessageService::information(this, QStringLiteral("您没有选择任何查询条件！"));
        return;
    }
    apply(m_grid, c);
    QDialog::accept();
}

void FilterDialog::apply(DBGrid *grid, const FilterCriteria &criteria)
{
    if (!grid)
        return;
    // Over a data set the filter belongs to the data set, so navigation, the row count and printing see
    // exactly the rows the grid shows; the current row stays when it passes the filter.
    auto *dsModel = qobject_cast<DataSetModel *>(grid->sourceModel());
    if (DataSet *ds = dsModel ? dsModel->dataSet() : nullptr; ds && ds->isActive()) {
        // Any earlier grid row filter is dropped so that only the data set's filter applies.
        grid->clearRowFilter();
        try {
            const DataSet::Bookmark keep = ds->bookmark();
            if (criteria.isEmpty())
                ds->clearFilter();
            else
                ds->setFilter([criteria](const DataSetRow &row) {
                    return criteria.matches([&row](const QString &field) { return row.value(field).toString(); });
                });
            ds->gotoBookmark(keep);
        } catch (const DataSetError &e) {
            MessageService::error(grid->window(), e.message());
        }
        return;
    }
    if (criteria.isEmpty()) {
        grid->clearRowFilter();
        return;
    }
    // The predicate holds the grid through a QPointer, so once the grid is gone every row passes
    // instead of the predicate touching a deleted object.
    QPointer<DBGrid> g(grid);
    grid->setRowFilter([g, criteria](int sourceRow) {
        QAbstractItemModel *m = g ? g->sourceModel() : nullptr;
        if (!m)
            return true;
        return criteria.matches([&](const QString &field) {
            // Fields are found by name; a model without field names offers its column titles.
            for (int c = 0; c < m->columnCount(); ++c) {
                QVariant name = m->headerData(c, Qt::Horizontal, DataSetModel::FieldNameRole);
                if (!name.isValid())
                    name = m->headerData(c, Qt::Horizontal);
                // Field names match regardless of case. A field found in no column reads as empty
                // text.
                if (name.toString().compare(field, Qt::CaseInsensitive) == 0)
                    return m->index(sourceRow, c).data(Qt::DisplayRole).toString();
            }
            return QString();
        });
    });
}

bool FilterDialog::run(DBGrid *grid, const QStringList &fields, const QString &caption)
{
    if (!grid)
        return false;
    // The dialog lives on the stack, parented to the grid's window.
    FilterDialog dialog(grid, fields, grid->window());
    dialog.setWindowTitle(caption);
    return MessageService::modal(&dialog) == QDialog::Accepted;
}
