#pragma once

// Rows of the settings table DataBaseInfo (column ID) that the code reads or writes by number. Code names
// a row through these constants, never by a bare number; a window that starts using another row adds it
// here, next to its family. How a row's text is read (flag, -1/0, number, colour) is in SettingsEncoding.
namespace SettingsRow {

// Delivery-note parameters.
inline constexpr int kPriceSource = 1011;      // price source of new note lines
inline constexpr int kNoteRemark = 1024;       // report variable "送货备注"
inline constexpr int kCopyColours = 1025;      // report variable "联色说明"
inline constexpr int kOverlayAlignment = 1026; // alignment of the "Overlay" memo in note layouts
inline constexpr int kPrintDialog = 1068;      // print dialog before printing
inline constexpr int kFixedPrinter = 1069;     // 1069, 1070: fixed printer for note layouts
inline constexpr int kFixedPrinterName = 1070;
inline constexpr int kOpenAtStart = 1071;      // "1": note window with a new note, "2": note window
inline constexpr int kHidePrices = 1080;       // "Y": "不显示价格" ticked when a print window opens
inline constexpr int kOneNoteLayout = 1081;    // "Y": only the default note layout is offered in batch printing
inline constexpr int kOneStatementLayout = 1082; // "Y": only the default statement layout is offered

// System parameters.
inline constexpr int kNumberRestart = 1012;    // when the note sequence starts again at 1
inline constexpr int kBackupOnExit = 1027;     // flag
inline constexpr int kDeleteOldBackups = 1028; // flag
inline constexpr int kBackupDays = 1029;       // age in days of the backups removed
inline constexpr int kBackupFolder = 1030;     // blank: the program's "Backup" folder
inline constexpr int kLogMaxRows = 1031;       // operation log trimming
inline constexpr int kLogKeepDays = 1032;
inline constexpr int kLogKeepRecent = 1033;    // -1/0
inline constexpr int kClockSync = 1124;        // flag
inline constexpr int kClockServer = 1125;
inline constexpr int kLabelStyle = 1126;       // key-field labels: "1"/"0" for bold, italic, underline
inline constexpr int kLabelColour = 1127;      // key-field labels: colour text
inline constexpr int kUpdateCheck = 1128;      // flag: check for a new version at start
inline constexpr int kBackgroundPicture = 1129;
inline constexpr int kBackgroundProportional = 1130; // flag
inline constexpr int kCalendarAtStart = 1131;  // flag
// Feature switches of actions for ordinary users (flags); the actions table names them per action.
inline constexpr int kFeatureBatchBack = 1138;
inline constexpr int kFeatureSysInit = 1139;
inline constexpr int kFeatureSysLog = 1140;
inline constexpr int kFeaturePrintStyle = 1141;
inline constexpr int kFeatureCompression = 1142;
inline constexpr int kUpdateServer = 1146;     // blank: the maker's server
inline constexpr int kUpdatePort = 1147;       // blank: 280

// SMS settings.
inline constexpr int kSmsAfterPrint = 1041;

} // namespace SettingsRow
