/*
 * Writes a desktop entry that launches a program: entryText builds the text and create writes it
 * atomically into the desktop folder. Values are escaped in two layers, first execArgument quoting
 * the Exec argument and then escapedValue applying the file's own backslash escaping. A
 * function-local static redirects the folder, and desktopDir checks it before the standard
 * location.
 */
#include "shell/DesktopShortcut.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace DesktopShortcut {

namespace {
// An empty value means no redirect.
QString &redirect()
{
    static QString dir;
    return dir;
}

// Values of a desktop entry escape the backslash and line breaks.
QString escapedValue(const QString &v)
{
    // Example: a name holding a tab is written as backslash followed by t, and a backslash becomes
    // two.
    QString s = v;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return s;
}
} // namespace

QString desktopDir()
{
    if (!redirect().isEmpty())
        return redirect();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void setDesktopDir(const QString &dir) { redirect() = dir; }

QString execArgument(const QString &arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Quoting is needed for an empty argument or for one holding any reserved character.
    bool quote = arg.isEmpty();
    for (QChar c : arg)
        quote = quote || reserved.contains(c);
    QString out;
    if (quote) {
        out += QLatin1Char('"');
        // Example: /opt/a$b becomes "/opt/a\$b" here, and escapedValue later doubles that
        // backslash in the file.
        for (QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += c;
        }
        out += QLatin1Char('"');
    } else {
        out = arg;
    }
    out.replace(QLatin1Char('%'), QStringLiteral("%%")); // field codes start with '%'
    return out;
}

QString entryText(const QString &name, const QString &program, const QString &workingDir, const QString &icon)
{
    QString t = QStringLiteral("[Desktop Entry]\n"
                               "Type=Application\n"
                               "Version=1.0\n");
    t += QStringLiteral("Name=") + escapedValue(name) + QLatin1Char('\n');
    t += QStringLiteral("Exec=") + escapedValue(execArgument(program)) + QLatin1Char('\n');
    t += QStringLiteral("Path=") + escapedValue(workingDir) + QLatin1Char('\n');
    if (!icon.isEmpty())
        t += QStringLiteral("Icon=") + escapedValue(icon) + QLatin1Char('\n');
    t += QStringLiteral("Terminal=false\n");
    return t;
}

QString create(const QString &name, const QString &program, const QString &workingDir, const QString &icon,
               QString *error)
{
    const QString dir = desktopDir();
    // mkpath also creates a missing desktop folder; a path that cannot be made is reported like an
    // empty one.
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("找不到桌面文件夹");
        return QString();
    }
    QString fileName = name;
    // A slash in the name becomes '_', so the entry is always written directly in the desktop
    // folder; example: "A/B" gives A_B.desktop.
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString path = QDir(dir).filePath(fileName + QStringLiteral(".desktop"));
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier entry as it
    // was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = f.errorString();
        return QString();
    }
    f.write(entryText(name, program, workingDir, icon).toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return QString();
    }
    // Desktops start only entries marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    return path;
}

} // namespace DesktopShortcut
