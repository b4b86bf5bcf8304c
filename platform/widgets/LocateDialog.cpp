/*
 * Implements a find dialog tied to one grid. The combo lists the grid's fields, and each search
 * runs locateRow forward over the grid's model in the chosen field's model column, then makes the
 * row found current and scrolls to it. findFirst starts at row 0 and findNext starts after the
 * current row. The grid is held through a QPointer, so once the grid is destroyed every search
 * returns false.
 */
#include "platform/widgets/LocateDialog.h"

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TextMatchBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LocateDialog::LocateDialog(DBGrid *grid, QWidget *parent) : QDialog(parent ? parent : grid), m_grid(grid)
{
    setObjectName(QStringLiteral("LocateDialog"));
    setWindowTitle(QStringLiteral("查找"));
    auto *form = new QFormLayout;
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("FieldCombo"));
    // A column whose logical index comes out negative is left out. Each item shows the last "|"
    // part of the title, so "Group|Name" shows "Name", and keeps the field name as its data.
    for (const DBGridColumn &c : grid->columns()) {
        if (grid->logicalColumnAt(grid->findColumn(c.fieldName)) >= 0)
            m_field->addItem(c.title.section(QLatin1Char('|'), -1), c.fieldName);
    }
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("SearchText"));
    form->addRow(QStringLiteral("查找字段："), m_field);
    form->addRow(QStringLiteral("查找内容："), m_text);

    m_match = new TextMatchBox(this);
    m_caseSensitive = new QCheckBox(QStringLiteral("区分大小写"), this);
    m_caseSensitive->setObjectName(QStringLiteral("CaseSensitive"));

    m_first = new QPushButton(QStringLiteral("查找(&L)"), this);
    m_first->setObjectName(QStringLiteral("FindFirst"));
    m_next = new QPushButton(QStringLiteral("下一个(&N)"), this);
    m_next->setObjectName(QStringLiteral("FindNext"));
    auto *close = new QPushButton(QStringLiteral("取消(&C)"), this);
    close->setObjectName(QStringLiteral("Cancel"));
    connect(m_first, &QPushButton::clicked, this, [this] { findFirst(); });
    connect(m_next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter starts out as find-next, so pressing it repeatedly walks through the matches.
    setFindNextDefault(true);
    // The dialog opens ready for the text: what the user types at once is the text looked for.
    m_text->setFocus();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_first);
    buttons->addWidget(m_next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_match);
    layout->addWidget(m_caseSensitive);
    layout->addLayout(buttons);
}

void LocateDialog::setField(const QString &field)
{
    // MatchFixedString compares ignoring case, so "NAME" selects the field "Name". An unknown
    // field leaves the current choice as it is.
    const int i = m_field->findData(field, Qt::UserRole, Qt::MatchFixedString);
    if (i >= 0)
        m_field->setCurrentIndex(i);
}

// The result is empty when the grid offered no field.
QString LocateDialog::field() const { return m_field->currentData().toString(); }

void LocateDialog::setText(const QString &text) { m_text->setText(text); }

void LocateDialog::setMatch(TextMatch match) { m_match->setMatch(match); }

TextMatch LocateDialog::match() const { return m_match->match(); }

void LocateDialog::setCaseSensitive(bool on) { m_caseSensitive->setChecked(on); }

void LocateDialog::setFindNextDefault(bool on)
{
    m_next->setDefault(on);
    m_first->setDefault(!on);
}

bool LocateDialog::findFirst() { return find(0, QStringLiteral("找不到符合查找条件的记录！")); }

bool LocateDialog::findNext()
{
    if (!m_grid)
        return false;
    const QModelIndex current = m_grid->currentIndex();
    // Without a current row the search starts at row 0, as findFirst does, but reports the
    // find-next message.
    return find(current.isValid() ? current.row() + 1 : 0, QStringLiteral("找不到下一个符合查找条件的记录！"));
}

bool LocateDialog::find(int fromRow, const QString &notFound)
{
    if (!m_grid)
        return false;
    // The field's model column is looked up at each search rather than kept from when the dialog
    // was built.
    const int column = m_grid->logicalColumnAt(m_grid->findColumn(field()));
    const int row = locateRow(m_grid->gridModel(), column, m_text->text(), match(),
                              m_caseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive, fromRow);
    // With messages switched off, a failed search only returns false, and the grid's current row
    // stays where it was.
    if (row < 0) {
        if (m_showMessages)
            MessageService::information(this, notFound);
        return false;
    }
    const QModelIndex index = m_grid->gridModel()->index(row, column);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
    return true;
}

void LocateDialog::run(DBGrid *grid, const QString &field, const QString &caption)
{
    if (!grid)
        return;
    // The dialog is parented to the grid's top-level window and lives on the stack, so it is gone
    // once run returns.
    LocateDialog dialog(grid, grid->window());
    dialog.setWindowTitle(caption);
    dialog.setField(field);
    MessageService::modal(&dialog);
}
