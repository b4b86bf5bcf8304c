#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, the colour chooser, edit-box menus, standard buttons) in Chinese: loads
// Qt's Simplified Chinese translation from Qt's translations folder (Debian: qt6-translations-l10n).
// False when the translation is not installed; Qt's texts then stay English.
namespace QtTranslation {
bool install(QCoreApplication &app);
} // namespace QtTranslation
