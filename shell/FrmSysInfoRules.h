#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class TFMain;

// The rules behind the system parameters window that need no window: the sample code of a numbering
// rule, the backup folder shown, the autostart entry and the re-captioning of the main window's actions.
namespace SysInfoRules {

// The rules of the numbering grid's "编号规则" list, in list order (the empty rule last).
QStringList dateRules();
// The widths of the "编号位数" list.
QStringList widthMasks();

// The sample of a numbering rule on `today`: prefix + ("-" when the prefix is not empty) + the date as the
// rule writes it + "-" + the width text; the empty rule gives prefix + width text. nullopt for a rule
// that is not in the list (the sample then stays as it was).
std::optional<QString> numberSample(const QString &prefix, const QString &rule, const QString &mask,
                                    const QDate &today);

// The program's own backup folder ("Backup" in the program folder, no trailing '/').
QString defaultBackupFolder(const QString &programDir);
// The folder shown for row 1030: the row when it names an existing folder, else the program's own.
QString shownBackupFolder(const QString &row1030, const QString &programDir);
// Makes the program's own backup folder when it is the one chosen and missing. True when `folder` exists
// afterwards.
bool ensureBackupFolder(const QString &folder, const QString &programDir);

// Starting with the desktop session: a desktop entry named after the application title in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart).
QString autostartDir();
void setAutostartDir(const QString &dir); // tests redirect it; empty: back to the user's folder
QString autostartFile();
// True when the entry is there and the desktop has not switched it off (Hidden=true, or
// X-GNOME-Autostart-enabled=false as a session's settings write it).
bool isAutoRun();
// Writes (replacing) or removes the entry for `program`. False with `error` when that failed.
bool setAutoRun(bool enable, const QString &program, QString *error = nullptr);

// Stores the terms as the main window's custom terms and gives the six renameable actions their new
// captions (term + "资料", "类别", "开单", "报表" or "参数设置", blanks removed); an empty term leaves its
// actions as they are.
void applySysFields(TFMain &main, const QStringList &terms);

} // namespace SysInfoRules
