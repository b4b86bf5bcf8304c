/*
 * Builds one of two search dialogs from a list of field captions and reads the user's entries back
 * once it has closed. Find mode gets a combo box of the captions and a single line edit. Filter
 * mode gets one line edit per caption, in caption order, so texts()[i] belongs to labels[i].
 * Callers read fieldIndex(), text() or texts() after the dialog is accepted and test each row's
 * values with matches().
 */
#include "shell/UserSearchDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UserSearchDialog::UserSearchDialog(Kind kind, const QStringList &labels, QWidget *parent)
    : QDialog(parent), m_kind(kind)
{
    // Removes the title bar's context-help button, leaving only the usual window buttons.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *form = new QFormLayout;
    if (kind == Kind::Find) {
        setObjectName(QStringLiteral("LocateDialog"));
        setWindowTitle(QStringLiteral("查找"));
        m_field = new QComboBox(this);
        m_field->setObjectName(QStringLiteral("FieldCombo"));
        m_field->addItems(labels);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("SearchText"));
        m_edits.append(edit);
        form->addRow(QStringLiteral("查找字段："), m_field);
        form->addRow(QStringLiteral("查找内容："), edit);
    } else {
        setObjectName(QStringLiteral("FilterDialog"));
        setWindowTitle(QStringLiteral("查询"));
        // Edit i is named FilterText<i>; with labels {"名称", "电话"} they are FilterText0 and
        // FilterText1, and texts() returns them in that order.
        for (int i = 0; i < labels.size(); ++i) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("FilterText%1").arg(i));
            m_edits.append(edit);
            form->addRow(labels.at(i) + QStringLiteral("："), edit);
        }
    }
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(kind == Kind::Find ? QStringLiteral("查找(&L)") : QStringLiteral("确定(&O)"),
                                  QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    // As the default button, Enter pressed in a line edit accepts the dialog.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(buttons);
}

// Returns -1 in Filter mode, where no combo box is created.
int UserSearchDialog::fieldIndex() const { return m_field ? m_field->currentIndex() : -1; }

// Find mode: the only edit. Filter mode: the first field's text. Empty when a Filter dialog was
// built with no labels.
QString UserSearchDialog::text() const { return m_edits.isEmpty() ? QString() : m_edits.first()->text(); }

QStringList UserSearchDialog::texts() const
{
    QStringList out;
    for (QLineEdit *e : m_edits)
        out.append(e->text());
    return out;
}

bool UserSearchDialog::matches(const QString &value, const QString &needle)
{
    // matches("Zhang San", "san") is true. Any value matches "", so a blank filter field excludes
    // no row.
    return needle.isEmpty() || value.contains(needle, Qt::CaseInsensitive);
}
