#pragma once
#include <QColor>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QTabWidget;

// The face the settings windows share: a white header (title "LblTitle", explanation "LblHeader" and the
// picture of the window's main-window action), the page control "PageControl1" and the buttons "确定(&O)"
// ("RzBitBtn2", the default button) and "取消(&C)" ("RzBitBtn1", closes without saving).
namespace SettingsWindowFrame {

struct Parts
{
    QLabel *title = nullptr;
    QLabel *line = nullptr;
    QTabWidget *pages = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// Lays `dialog` out; the caller adds the tabs and connects "确定(&O)". "取消(&C)" rejects the dialog.
Parts build(QDialog *dialog, const QString &title, const QString &line, const QString &actionName,
            const QColor &titleColour = QColor());

} // namespace SettingsWindowFrame
