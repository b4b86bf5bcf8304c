/*
 * Builds the common frame of a settings dialog: a white header with a bold title, a line of text
 * and the action's icon, a tab widget for the pages, and right-aligned OK and Cancel buttons below
 * it. The widgets are created with the dialog as their parent, and build returns them so the
 * caller can fill the pages and connect the buttons.
 */
#include "shell/SettingsWindowFrame.h"

#include "platform/widgets/DialogButtons.h"
#include "shell/ActionIcons.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace SettingsWindowFrame {

Parts build(QDialog *dialog, const QString &title, const QString &line, const QString &actionName,
            const QColor &titleColour)
{
    Parts p;
    auto *header = new QFrame(dialog);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setStyleSheet(QStringLiteral("#PanelHeader { background: white; }"));
    p.title = new QLabel(title, header);
    p.title->setObjectName(QStringLiteral("LblTitle"));
    QFont bold = p.title->font();
    bold.setBold(true);
    // The title is three points larger than the label's default font.
    bold.setPointSize(bold.pointSize() + 3);
    p.title->setFont(bold);
    // A default-constructed, invalid colour leaves the title in the normal text colour.
    if (titleColour.isValid())
        p.title->setStyleSheet(QStringLiteral("color: %1;").arg(titleColour.name()));
    p.line = new QLabel(line, header);
    p.line->setObjectName(QStringLiteral("LblHeader"));
    auto *picture = new QLabel(header);
    picture->setPixmap(ActionIcons::actionIcon(actionName).pixmap(32, 32));
    auto *headerLayout = new QGridLayout(header);
    headerLayout->addWidget(p.title, 0, 0);
    headerLayout->addWidget(p.line, 1, 0);
    // The icon spans both rows; the stretch on column 0 pushes it to the right edge.
    headerLayout->addWidget(picture, 0, 1, 2, 1, Qt::AlignRight);
    headerLayout->setColumnStretch(0, 1);

    p.pages = new QTabWidget(dialog);
    p.pages->setObjectName(QStringLiteral("PageControl1"));

    const auto [ok, cancel] = DialogButtons::okCancel(dialog, QStringLiteral("RzBitBtn2"), QStringLiteral("RzBitBtn1"));
    p.ok = ok;
    // As the default button, OK responds to Enter.
    p.ok->setDefault(true);
    p.cancel = cancel;

    auto *layout = new QVBoxLayout(dialog);
    // Giving the outer layout no side margins lets the white header reach the dialog's edges,
    // while the body gets 8 pixels on each side.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    // Stretch 1 gives the pages all the spare height.
    body->addWidget(p.pages, 1);
    body->addLayout(DialogButtons::rightAligned({p.ok, p.cancel}));
    layout->addLayout(body, 1);
    return p;
}

} // namespace SettingsWindowFrame
