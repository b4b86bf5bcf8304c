#pragma once
#include <QSqlDatabase>
#include <QString>

class TFMain;

// What the login loads into the main window once the user is known.
namespace SettingsLoader {

// Fills the settings cache from DataBaseInfo, sets the report variables "送货备注" (row 1024) and "联色说明"
// (row 1025) when their rows exist, loads the background picture (rows 1129, 1130), opens the calendar
// when row 1131 is "Y", and for a user who is not a super user enables the five switchable actions
// exactly when their rows (1138-1142) are "Y". False with `error` when the table cannot be read.
bool LoadSysParams(TFMain &main, const QSqlDatabase &db, bool superUser, QString *error = nullptr);

// Fills the user-defined terms from tSysField (fNameB in fCode order) and renames the actions that carry
// the words at positions 3, 11, 1 and 2.
bool LoadSysFields(TFMain &main, const QSqlDatabase &db, QString *error = nullptr);

} // namespace SettingsLoader
