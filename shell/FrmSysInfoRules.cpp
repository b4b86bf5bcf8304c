/*
 * Holds the rules behind the system parameters window that need none of its widgets. These are the
 * choice lists and sample of document numbering, how the backup folder is shown and created, the
 * autostart desktop entry, and the relabelling of main-window actions with the firm's terms. Each
 * is a free function of SysInfoRules. setAutostartDir can redirect the autostart folder, and
 * autostartDir, autostartFile, isAutoRun and setAutoRun all read that redirect.
 */
#include "shell/FrmSysInfoRules.h"

#include "shell/AppTitle.h"
#include "shell/BackupOnExit.h"
#include "shell/DesktopShortcut.h"
#include "shell/MainWindow.h"
#include "shell/SettingsService.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace SysInfoRules {

QStringList dateRules()
{
    return {QStringLiteral("月日"), QStringLiteral("月-日"), QStringLiteral("年月日"), QStringLiteral("年-月-日"),
            QString()};
}

QStringList widthMasks()
{
    return {QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("00001"), QStringLiteral("000001"),
            QStringLiteral("0000001")};
}

std::optional<QString> numberSample(const QString &prefix, const QString &rule, const QString &mask, const QDate &today)
{
    static const char *const formats[] = {"MMdd", "MM-dd", "yyyyMMdd", "yyyy-MM-dd"};
    // An empty rule is found at index 4, past the end of formats, so the early return below
    // handles it first. With prefix "XS" and mask "0001", it gives "XS0001".
    const int i = int(dateRules().indexOf(rule));
    if (i < 0)
        return std::nullopt;
    if (rule.isEmpty())
        return prefix + mask;
    // For example, prefix "XS", rule "年月日" and mask "0001" give "XS-", then today as yyyyMMdd,
    // then "-0001". With an empty prefix, the leading dash is dropped.
    const QString separator = prefix.isEmpty() ? QString() : QStringLiteral("-");
    return prefix + separator + today.toString(QString::fromLatin1(formats[i])) + QLatin1Char('-') + mask;
}

QString defaultBackupFolder(const QString &programDir) { return BackupOnExit::ownFolder(programDir); }

QString shownBackupFolder(const QString &row1030, const QString &programDir)
{
    // A stored path is shown only when it names an existing directory. A blank or missing one
    // falls back to the default folder.
    if (!row1030.trimmed().isEmpty() && QFileInfo(row1030).isDir())
        return row1030;
    return defaultBackupFolder(programDir);
}

bool ensureBackupFolder(const QString &folder, const QString &programDir)
{
    if (!folder.trimmed().isEmpty() && QFileInfo(folder).isDir())
        return true;
    // Only the default folder is created when it is missing. Any other missing folder returns
    // false without being created.
    if (QDir::cleanPath(folder) != QDir::cleanPath(defaultBackupFolder(programDir)))
        return false;
    return BackupOnExit::makeOwnFolder(programDir);
}

namespace {
QString &redirect()
{
    // This is a function-local static, and it stays empty until setAutostartDir sets it.
    static QString dir;
    return dir;
}
} // namespace

QString autostartDir()
{
    if (!redirect().isEmpty())
        return redirect();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

void setAutostartDir(const QString &dir) { redirect() = dir; }

QString autostartFile() { return autostartDir() + QLatin1Char('/') + kAppTitle + QStringLiteral(".desktop"); }

bool isAutoRun()
{
    QFile f(autostartFile());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // An entry is a few lines; what lies past the first 64 KB is no entry of ours.
    const QStringList lines = QString::fromUtf8(f.read(64 * 1024)).split(QLatin1Char('\n'));
    bool inEntry = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // Section headers switch whether the keys that follow are checked. Only keys inside
        // [Desktop Entry] count.
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true"))
            || (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")))
            return false;
    }
    // A readable file with neither switch turned off counts as enabled, even if it has no [Desktop
    // Entry] section at all.
    return true;
}

bool setAutoRun(bool enable, const QString &program, QString *error)
{
    const QString file = autostartFile();
    if (!enable) {
        // Disabling also succeeds when there is no file to remove.
        if (!QFileInfo::exists(file) || QFile::remove(file))
            return true;
        if (error)
            *error = QStringLiteral("无法删除自动启动项：") + file;
        return false;
    }
    if (!QDir().mkpath(autostartDir())) {
        if (error)
            *error = QStringLiteral("无法创建自动启动文件夹：") + autostartDir();
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any older entry as it was.
    QSaveFile out(file);
    const QString text = DesktopShortcut::entryText(kAppTitle, program, QFileInfo(program).absolutePath(), QString())
                         + QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        if (error)
            *error = QStringLiteral("无法写入自动启动项：") + file;
        return false;
    }
    return true;
}

void applySysFields(TFMain &main, const QStringList &terms)
{
    // The terms are stored before the captions are read, so the loop takes them back from
    // SysFields by position.
    main.SysFields().assign(terms);
    using Term = Settings::Term;
    static const struct
    {
        Term position;
        const char *action;
        const char *suffix;
    } captions[] = {{Term::Customer, "Act_Client", "资料"},     {Term::Product, "Act_Product", "资料"},
                    {Term::Product, "Act_Class", "类别"},       {Term::Delivery, "Act_Sales", "开单"},
                    {Term::Delivery, "Act_SaleReport", "报表"}, {Term::DeliveryNote, "Act_SalesParam", "参数设置"}};
    for (const auto &c : captions) {
        const QString term = main.SysFields().at(int(c.position));
        // An empty term leaves that action's caption as it was. Spaces are removed from the joined
        // caption, both those in the term and those in the suffix.
        if (term.isEmpty())
            continue;
        if (QAction *a = main.action(QString::fromLatin1(c.action)))
            a->setText(QString(term + QString::fromUtf8(c.suffix)).remove(QLatin1Char(' ')));
    }
}

} // namespace SysInfoRules
