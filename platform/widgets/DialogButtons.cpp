/*
 * Builds the closing buttons shared by dialogs. okCancel creates both buttons over the dialog and
 * connects only cancel, to reject. rightAligned puts the given widgets at the right of a new row
 * by adding a stretch first.
 */
#include "platform/widgets/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace DialogButtons {

OkCancel okCancel(QDialog *dialog, const QString &okName, const QString &cancelName)
{
    OkCancel b;
    b.ok = new QPushButton(QStringLiteral("确定(&O)"), dialog);
    b.ok->setObjectName(okName);
    b.cancel = new QPushButton(QStringLiteral("取消(&C)"), dialog);
    b.cancel->setObjectName(cancelName);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}

QHBoxLayout *rightAligned(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace DialogButtons
