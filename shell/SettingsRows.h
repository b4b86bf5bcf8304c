#pragma once

// Rows of the settings table DataBaseInfo (column ID) that the code reads or writes by number. Code names
// a row through these constants, never by a bare number; a window that starts using another row adds it
// here, next to its family. How a row's text is read (flag, -1/0, number, colour) is in SettingsEncoding;
// where a window reads it from (login cache or table) is Settings::text (SettingsService.h).
namespace SettingsRow {

// Delivery-note parameters.
inline constexpr int kPriceSource = 1011;      // price source of new note lines
inline constexpr int kNoteRemark = 1024;       // report variable "送货备注"
inline constexpr int kCopyColours = 1025;      // report variable "联色说明"
inline constexpr int kOverlayAlignment = 1026; // alignment of the "Overlay" memo in note layouts
inline constexpr int kPrintDialog = 1068;      // print dialog before printing
inline constexpr int kFixedPrinter = 1069;     // 1069, 1070: fixed printer for note layouts
inline constexpr int kFixedPrinterName = 1070;
inline constexpr int kOpenAtStart = 1071;        // "1": note window with a new note, "2": note window
inline constexpr int kHidePrices = 1080;         // "Y": "不显示价格" ticked when a print window opens
inline constexpr int kOneNoteLayout = 1081;      // "Y": only the default note layout is offered in batch printing
inline constexpr int kOneStatementLayout = 1082; // "Y": only the default statement layout is offered
// The note window's rules (flags unless said otherwise).
inline constexpr int kCreditWarning = 1046;     // warn when a note passes the customer's credit limit
inline constexpr int kBatchDelete = 1047;       // notes may be deleted in a batch
inline constexpr int kPriceTyped = 1062;        // "N": the price column is read-only
inline constexpr int kAmountTyped = 1063;       // "N": the amount column is read-only
inline constexpr int kUnitTyped = 1064;         // "N": the unit column is read-only
inline constexpr int kUpdateClients = 1065;     // a known customer takes the note's texts
inline constexpr int kSignerAsked = 1066;       // signing back asks for the signer
inline constexpr int kAfterSave = 1067;         // number: what follows a save
inline constexpr int kDefaultQuantity = 1072;   // text put in the quantity of a new line
inline constexpr int kDeliveryDays = 1073;      // number: days added to the delivery date
inline constexpr int kMaxLines = 1074;          // number: most lines per note, 0 no limit
inline constexpr int kDefaultContractNo = 1075; // 1075 to 1079: header texts of a new note
inline constexpr int kDefaultCarNumber = 1076;
inline constexpr int kDefaultSalesman = 1077;
inline constexpr int kDefaultPayment = 1078;
inline constexpr int kDefaultCarrier = 1079;
inline constexpr int kHidePaid = 1083; // the first list leaves out paid, signed-back, printed notes
inline constexpr int kHideSignedBack = 1084;
inline constexpr int kHidePrinted = 1085;
inline constexpr int kSalesmanSource = 1091; // where a chosen customer's salesman comes from
inline constexpr int kRemarkSource = 1092;   // where a chosen customer's remark comes from
// Remembering values typed on notes in the pick lists (flags).
inline constexpr int kLearnCarNumbers = 1102;
inline constexpr int kLearnSalesmen = 1103;
inline constexpr int kLearnCustomers = 1104;
inline constexpr int kLearnProducts = 1105;
inline constexpr int kLearnColours = 1106;
inline constexpr int kLearnPayments = 1107;
inline constexpr int kLearnCarriers = 1108;
inline constexpr int kLearnUnits = 1109;
// Note list colours by state (flag 1101 switches them on); colour texts.
inline constexpr int kBackgroundPrinted = 1093;
inline constexpr int kBackgroundSignedBack = 1094;
inline constexpr int kBackgroundPaid = 1095;
inline constexpr int kBackgroundVoid = 1096;
inline constexpr int kTextPrinted = 1097;
inline constexpr int kTextSignedBack = 1098;
inline constexpr int kTextPaid = 1099;
inline constexpr int kTextVoid = 1100;
inline constexpr int kStateColours = 1101;
// Master data: "N" withholds the cost price; "Y" lists quotations latest first; "Y" shows the quotations.
inline constexpr int kCostPriceShown = 1121;
inline constexpr int kCustomerQuotationsLatestFirst = 1122;
inline constexpr int kProductQuotationsLatestFirst = 1123;
inline constexpr int kQuotations = 1143;

// System parameters.
inline constexpr int kNumberRestart = 1012;    // when the note sequence starts again at 1
inline constexpr int kBackupOnExit = 1027;     // flag
inline constexpr int kDeleteOldBackups = 1028; // flag
inline constexpr int kBackupDays = 1029;       // age in days of the backups removed
inline constexpr int kBackupFolder = 1030;     // blank: the program's "Backup" folder
inline constexpr int kLogMaxRows = 1031;       // operation log trimming
inline constexpr int kLogKeepDays = 1032;
inline constexpr int kLogKeepRecent = 1033; // -1/0
inline constexpr int kClockSync = 1124;     // flag
inline constexpr int kClockServer = 1125;
inline constexpr int kLabelStyle = 1126;  // key-field labels: "1"/"0" for bold, italic, underline
inline constexpr int kLabelColour = 1127; // key-field labels: colour text
inline constexpr int kUpdateCheck = 1128; // flag: check for a new version at start
inline constexpr int kBackgroundPicture = 1129;
inline constexpr int kBackgroundProportional = 1130; // flag
inline constexpr int kCalendarAtStart = 1131;        // flag
// Feature switches of actions for ordinary users (flags); the actions table names them per action.
inline constexpr int kFeatureBatchBack = 1138;
inline constexpr int kFeatureSysInit = 1139;
inline constexpr int kFeatureSysLog = 1140;
inline constexpr int kFeaturePrintStyle = 1141;
inline constexpr int kFeatureCompression = 1142;
inline constexpr int kUpdateServer = 1146; // blank: the maker's server
inline constexpr int kUpdatePort = 1147;   // blank: 280

// SMS settings.
inline constexpr int kSmsAccount = 1034;
inline constexpr int kSmsPassword = 1035;
inline constexpr int kSmsFirstTemplate = 1036; // 1036 to 1039: the four templates of the single SMS
inline constexpr int kSmsSignature = 1040;
inline constexpr int kSmsMode = 1041;       // "1": offer the single SMS after a save, "2": after printing
inline constexpr int kSmsAutoSign = 1042;   // the single SMS window's own tick
inline constexpr int kSmsBulkTicked = 1043; // the bulk window's remembered choices
inline constexpr int kSmsBulkLastText = 1044;
inline constexpr int kSmsSignatureAtHead = 1045; // -1/0

} // namespace SettingsRow
