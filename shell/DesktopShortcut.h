#pragma once
#include <QString>

// A launcher for the program on the user's desktop: a desktop entry file named after the application title,
// starting the running program with no arguments in its own folder.
namespace DesktopShortcut {

// The desktop folder (the user's desktop unless redirected; tests redirect it). Ends without '/'.
QString desktopDir();
void setDesktopDir(const QString &dir); // empty: back to the user's desktop

// The text of the entry. `icon` may be empty.
QString entryText(const QString &name, const QString &program, const QString &workingDir, const QString &icon);
// One argument of an Exec line, quoted and escaped as desktop entries need (before the file's own escaping).
QString execArgument(const QString &arg);

// Writes (replacing) desktopDir()/<name>.desktop for `program`. Returns the path, or empty with `error`.
QString create(const QString &name, const QString &program, const QString &workingDir, const QString &icon,
               QString *error = nullptr);

} // namespace DesktopShortcut
