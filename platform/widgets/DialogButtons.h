#pragma once
#include <QString>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The closing buttons of the program's dialogs.
namespace DialogButtons {

struct OkCancel
{
    QPushButton *ok;
    QPushButton *cancel;
};
// "确定(&O)" and "取消(&C)" over `dialog`, named `okName` and `cancelName` (the names windows are driven
// by); 取消 closes the dialog as cancelled, 确定 is the caller's to connect.
OkCancel okCancel(QDialog *dialog, const QString &okName = QString(), const QString &cancelName = QString());
// A row with `buttons` at its right.
QHBoxLayout *rightAligned(std::initializer_list<QWidget *> buttons);

} // namespace DialogButtons
