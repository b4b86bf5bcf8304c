// The rows of the settings table DataBaseInfo, one line each:
//
//   SETTINGS_ROW(name, number, delivered text, cache)
//
// `name` is what the code calls the row (SettingsRow::name), `number` its ID in DataBaseInfo, the delivered
// text the A_Value a new database holds, and `cache` whether the main window's settings cache keeps it
// (SettingsRow::Cache: No, Login, LoginAndSave). A comment about a row goes on the line above it, never
// after it, so that adding a row leaves the others as they are.
//
// Numbers and delivered texts are what firms' files hold: never change them. A new row is one line here
// and an upgrade script resources/db/salesdb/upgrade/NNN.sql that delivers it to every file:
//   INSERT OR IGNORE INTO DataBaseInfo (ID, A_Value) VALUES (1148, 'N');
// tst_databaseupgrade (settingsRowsDelivered) fails, naming the row and what to add where, while the two
// disagree.
//
// No include guard: SettingsRows.h reads this list twice (the constants, then the table of declarations).

// Delivery-note parameters --------------------------------------------------------------------------------

// Price source of new note lines: 0 the product's preset price, 1 this customer's last price, 2 the
// product's last price, 3 this customer's last quotation.
SETTINGS_ROW(kPriceSource, 1011, "1", LoginAndSave)
// Report variable "送货备注" (line breaks as CR LF).
SETTINGS_ROW(kNoteRemark, 1024, "", Login)
// Report variable "联色说明".
SETTINGS_ROW(kCopyColours, 1025, "", Login)
// Alignment of the "Overlay" memo in note layouts: 0 centred, 1 justified, 2 as designed.
SETTINGS_ROW(kOverlayAlignment, 1026, "2", LoginAndSave)
// Flags: warn when a note passes the customer's credit limit; notes may be deleted in a batch.
SETTINGS_ROW(kCreditWarning, 1046, "N", No)
SETTINGS_ROW(kBatchDelete, 1047, "N", No)
// Columns of the note window's line grid shown (flags; NoteDescription names each column's row).
SETTINGS_ROW(kShowProductCode, 1048, "Y", No)
SETTINGS_ROW(kShowSpec, 1049, "Y", No)
SETTINGS_ROW(kShowColour, 1050, "Y", No)
SETTINGS_ROW(kShowUnit, 1051, "Y", No)
SETTINGS_ROW(kShowQuantity, 1052, "Y", No)
SETTINGS_ROW(kShowPrice, 1053, "Y", No)
SETTINGS_ROW(kShowAmount, 1054, "Y", No)
SETTINGS_ROW(kShowCostPrice, 1055, "Y", No)
SETTINGS_ROW(kShowCost, 1056, "Y", No)
SETTINGS_ROW(kShowProfit, 1057, "Y", No)
SETTINGS_ROW(kShowLineRemark, 1058, "Y", No)
SETTINGS_ROW(kShowOrderNo, 1059, "Y", No)
SETTINGS_ROW(kShowDiscount, 1060, "Y", No)
SETTINGS_ROW(kShowProductCategory, 1061, "Y", No)
SETTINGS_ROW(kShowCustom1, 1086, "Y", No)
SETTINGS_ROW(kShowCustom2, 1087, "Y", No)
SETTINGS_ROW(kShowCustom3, 1088, "Y", No)
SETTINGS_ROW(kShowCustom4, 1089, "Y", No)
SETTINGS_ROW(kShowCustom5, 1090, "Y", No)
// "N": the price, amount, unit column of a note line is read-only.
SETTINGS_ROW(kPriceTyped, 1062, "Y", No)
SETTINGS_ROW(kAmountTyped, 1063, "Y", No)
SETTINGS_ROW(kUnitTyped, 1064, "Y", No)
// Flags: a known customer takes the note's texts; signing back asks for the signer.
SETTINGS_ROW(kUpdateClients, 1065, "Y", No)
SETTINGS_ROW(kSignerAsked, 1066, "N", No)
// What follows a save: 0 nothing, 1 preview, 2 print, 3 a new note.
SETTINGS_ROW(kAfterSave, 1067, "0", No)
// Flag: the print dialog before printing.
SETTINGS_ROW(kPrintDialog, 1068, "N", LoginAndSave)
// Flag: notes print on a fixed printer; its place in the list of installed printers, -1 for none.
SETTINGS_ROW(kFixedPrinter, 1069, "N", LoginAndSave)
SETTINGS_ROW(kFixedPrinterName, 1070, "-1", LoginAndSave)
// After the login: "0" nothing, "1" the note window with a new note, "2" the note window.
SETTINGS_ROW(kOpenAtStart, 1071, "0", Login)
// Text put in the quantity of a new line.
SETTINGS_ROW(kDefaultQuantity, 1072, "", No)
// Numbers: days added to the delivery date; most lines per note, 0 no limit.
SETTINGS_ROW(kDeliveryDays, 1073, "0", LoginAndSave)
SETTINGS_ROW(kMaxLines, 1074, "0", LoginAndSave)
// Header texts of a new note: contract number, car number, salesman, payment, carrier.
SETTINGS_ROW(kDefaultContractNo, 1075, "", LoginAndSave)
SETTINGS_ROW(kDefaultCarNumber, 1076, "", LoginAndSave)
SETTINGS_ROW(kDefaultSalesman, 1077, "", LoginAndSave)
SETTINGS_ROW(kDefaultPayment, 1078, "", LoginAndSave)
SETTINGS_ROW(kDefaultCarrier, 1079, "", LoginAndSave)
// "Y": "不显示价格" ticked when a print window opens.
SETTINGS_ROW(kHidePrices, 1080, "N", LoginAndSave)
// "Y": only the default note layout (class "A") is offered; only the default statement layout (class "B").
SETTINGS_ROW(kOneNoteLayout, 1081, "N", No)
SETTINGS_ROW(kOneStatementLayout, 1082, "N", LoginAndSave)
// The first note list leaves out paid, signed-back, printed notes.
SETTINGS_ROW(kHidePaid, 1083, "N", LoginAndSave)
SETTINGS_ROW(kHideSignedBack, 1084, "N", LoginAndSave)
SETTINGS_ROW(kHidePrinted, 1085, "N", LoginAndSave)
// Where a chosen customer's salesman comes from: 0 nowhere, 1 the customer's last, 2 the last of all.
SETTINGS_ROW(kSalesmanSource, 1091, "0", No)
// Where a chosen customer's remark comes from: 0 nowhere, 1 the customer's last, 2 the last of all, 3 the
// customer's record.
SETTINGS_ROW(kRemarkSource, 1092, "0", No)
// Remembering values typed on notes in the pick lists; new customers and products kept on saving (flags).
SETTINGS_ROW(kLearnCarNumbers, 1102, "N", No)
SETTINGS_ROW(kLearnSalesmen, 1103, "N", No)
SETTINGS_ROW(kLearnCustomers, 1104, "N", No)
SETTINGS_ROW(kLearnProducts, 1105, "N", No)
SETTINGS_ROW(kLearnColours, 1106, "N", No)
SETTINGS_ROW(kLearnPayments, 1107, "N", No)
SETTINGS_ROW(kLearnCarriers, 1108, "N", No)
SETTINGS_ROW(kLearnUnits, 1109, "N", No)
// Cost and profit columns of the reports window shown (flags; the summary-tab table names them per tab).
SETTINGS_ROW(kReportCustomerCost, 1110, "Y", No)
SETTINGS_ROW(kReportCustomerProfit, 1111, "Y", No)
SETTINGS_ROW(kReportProductCost, 1112, "Y", No)
SETTINGS_ROW(kReportProductProfit, 1113, "Y", No)
SETTINGS_ROW(kReportNoteListCost, 1114, "Y", No)
SETTINGS_ROW(kReportNoteListProfit, 1115, "Y", No)
SETTINGS_ROW(kReportDetailsCostPrice, 1116, "Y", No)
SETTINGS_ROW(kReportDetailsCost, 1117, "Y", No)
SETTINGS_ROW(kReportDetailsProfit, 1118, "Y", No)
SETTINGS_ROW(kReportSalesmanCost, 1119, "Y", No)
SETTINGS_ROW(kReportSalesmanProfit, 1120, "Y", No)
SETTINGS_ROW(kReportCarCost, 1132, "Y", No)
SETTINGS_ROW(kReportCarProfit, 1133, "Y", No)
SETTINGS_ROW(kReportDailyCost, 1134, "Y", No)
SETTINGS_ROW(kReportDailyProfit, 1135, "Y", No)
SETTINGS_ROW(kReportMonthlyCost, 1136, "Y", No)
SETTINGS_ROW(kReportMonthlyProfit, 1137, "Y", No)
// "N" withholds the cost price in the products window.
SETTINGS_ROW(kCostPriceShown, 1121, "Y", No)

// System parameters ---------------------------------------------------------------------------------------

// When the note sequence starts again at 1: "1" never, "2" every month, "3" every day.
SETTINGS_ROW(kNumberRestart, 1012, "3", No)
// Flags: back up on exit; delete old backups. Then the age in days of the backups removed.
SETTINGS_ROW(kBackupOnExit, 1027, "N", LoginAndSave)
SETTINGS_ROW(kDeleteOldBackups, 1028, "N", LoginAndSave)
SETTINGS_ROW(kBackupDays, 1029, "30", LoginAndSave)
// Blank: the program's "Backup" folder.
SETTINGS_ROW(kBackupFolder, 1030, "", LoginAndSave)
// Operation log trimming: most rows; days kept; -1 keep the recent days, 0 remove all.
SETTINGS_ROW(kLogMaxRows, 1031, "100", LoginAndSave)
SETTINGS_ROW(kLogKeepDays, 1032, "30", LoginAndSave)
SETTINGS_ROW(kLogKeepRecent, 1033, "-1", LoginAndSave)
// Note list colours by state (colour texts), switched on by the flag kStateColours.
SETTINGS_ROW(kBackgroundPrinted, 1093, "$00FFFFFF", No)
SETTINGS_ROW(kBackgroundSignedBack, 1094, "$00FFFFFF", No)
SETTINGS_ROW(kBackgroundPaid, 1095, "$00FFFFFF", No)
SETTINGS_ROW(kBackgroundVoid, 1096, "$00FFFFFF", No)
SETTINGS_ROW(kTextPrinted, 1097, "$00FF0000", No)
SETTINGS_ROW(kTextSignedBack, 1098, "$00008000", No)
SETTINGS_ROW(kTextPaid, 1099, "$00800080", No)
SETTINGS_ROW(kTextVoid, 1100, "$000000FF", No)
SETTINGS_ROW(kStateColours, 1101, "N", No)
// Flag: synchronise the clock after the login, with this time server.
SETTINGS_ROW(kClockSync, 1124, "N", Login)
SETTINGS_ROW(kClockServer, 1125, "time.nist.gov", Login)
// Key-field labels: "1"/"0" for bold, italic, underline; their colour text.
SETTINGS_ROW(kLabelStyle, 1126, "000", LoginAndSave)
SETTINGS_ROW(kLabelColour, 1127, "$00000000", LoginAndSave)
// Flag: check for a new version at start; the update server (blank: the maker's) and its port (blank: 280).
SETTINGS_ROW(kUpdateCheck, 1128, "N", No)
SETTINGS_ROW(kUpdateServer, 1146, "", No)
SETTINGS_ROW(kUpdatePort, 1147, "", No)
// The main window's background picture; "Y" keeps its proportions; "Y" opens the calendar at start.
SETTINGS_ROW(kBackgroundPicture, 1129, "", No)
SETTINGS_ROW(kBackgroundProportional, 1130, "N", No)
SETTINGS_ROW(kCalendarAtStart, 1131, "N", No)
// Feature switches of actions for ordinary users (flags); the actions table names them per action.
SETTINGS_ROW(kFeatureBatchBack, 1138, "Y", No)
SETTINGS_ROW(kFeatureSysInit, 1139, "N", No)
SETTINGS_ROW(kFeatureSysLog, 1140, "Y", No)
SETTINGS_ROW(kFeaturePrintStyle, 1141, "Y", No)
SETTINGS_ROW(kFeatureCompression, 1142, "Y", No)
// "Y" shows the customer quotations.
SETTINGS_ROW(kQuotations, 1143, "Y", No)

// SMS settings --------------------------------------------------------------------------------------------

SETTINGS_ROW(kSmsAccount, 1034, "", No)
SETTINGS_ROW(kSmsPassword, 1035, "", No)
// The four templates of the single SMS.
SETTINGS_ROW(kSmsFirstTemplate, 1036, "[联系人]您好，您订的货已于[送货日期]发货，单号：[送货单号]。", No)
SETTINGS_ROW(kSmsSecondTemplate, 1037, "", No)
SETTINGS_ROW(kSmsThirdTemplate, 1038, "", No)
SETTINGS_ROW(kSmsFourthTemplate, 1039, "", No)
SETTINGS_ROW(kSmsSignature, 1040, "", No)
// "1": offer the single SMS after a save, "2": after printing.
SETTINGS_ROW(kSmsMode, 1041, "0", LoginAndSave)
// -1/0: the signature at the head.
SETTINGS_ROW(kSmsSignatureAtHead, 1045, "0", No)

// State kept by single windows ----------------------------------------------------------------------------

// The single SMS window's own tick; the bulk window's signature tick and last text.
SETTINGS_ROW(kSmsAutoSign, 1042, "N", No)
SETTINGS_ROW(kSmsBulkTicked, 1043, "N", No)
SETTINGS_ROW(kSmsBulkLastText, 1044, "", No)
// "Y" lists quotations latest first: in the customers window, in the products window.
SETTINGS_ROW(kCustomerQuotationsLatestFirst, 1122, "N", No)
SETTINGS_ROW(kProductQuotationsLatestFirst, 1123, "N", No)
