#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, the colour chooser, edit-box menus, standard buttons) in Chinese: loads
// Qt's Simplified Chinese translation from Qt's translations folder (Debian: qt6-translations-l10n) and
// makes Chinese (China) the program's locale, so that month and day names, calendar pop-ups and the file
// types the file dialog names are Chinese whatever language the system is set to.
// False when the translation is not installed; Qt's texts then stay English (the locale is set anyway).
namespace QtTranslation {
bool install(QCoreApplication &app);
} // namespace QtTranslation
