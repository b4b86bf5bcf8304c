#include "platform/widgets/PopupEscape.h"
#include "platform/widgets/ApplicationFilter.h"

#include <QApplication>
#include <QKeyEvent>

namespace PopupEscape {

namespace {
class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Accepted: no short cut takes the key, which goes on to the open list and closes it.
        event->accept();
        return true;
    }
};
} // namespace

void install() { installApplicationFilter<Filter>(); }

} // namespace PopupEscape

namespace {
// Every application with windows has it from its start, whichever windows it opens.
void installAtStart() { PopupEscape::install(); }
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installAtStart)
