-- Settings: one row per numbered option. The program only reads rows and changes A_Value; it never
-- inserts or deletes one, so every option must be delivered by the database. This script makes version 1
-- and stays as it is: a new option is declared in shell/SettingsRowList.h and delivered by the next upgrade
-- script (upgrade/NNN.sql) with INSERT OR IGNORE INTO DataBaseInfo (ID, A_Value) VALUES (..., ...), which
-- reaches old files and new ones alike. tst_databaseupgrade compares the declarations with the rows.
--   flags "Y"/"N" (on exactly for "Y"); rows 1033 and 1045 hold a boolean as the text -1/0;
--   numbers as decimal text; colours "$" + eight hex digits (0x00BBGGRR).
CREATE TABLE DataBaseInfo (
    ID      INTEGER PRIMARY KEY,
    A_Value TEXT COLLATE NOCASE          -- width 255 (paths, message templates)
);

-- Delivery-note parameters ---------------------------------------------------------------------
INSERT INTO DataBaseInfo (ID, A_Value) VALUES
    (1011, '1'),      -- price source: customer's last price
    (1024, ''),       -- note remark (report variable 送货备注)
    (1025, ''),       -- colour-copy legend (report variable 联色说明)
    (1026, '2'),      -- alignment of the Overlay memo: as designed
    (1046, 'N'),      -- warn when over the credit limit
    (1047, 'N'),      -- allow batch deletion of notes
    (1048, 'Y'), (1049, 'Y'), (1050, 'Y'), (1051, 'Y'), (1052, 'Y'), (1053, 'Y'), (1054, 'Y'),
    (1055, 'Y'), (1056, 'Y'), (1057, 'Y'), (1058, 'Y'), (1059, 'Y'), (1060, 'Y'), (1061, 'Y'),
                      -- columns of the note-line grid shown
    (1062, 'Y'),      -- price may be typed
    (1063, 'Y'),      -- amount may be typed
    (1064, 'Y'),      -- unit may be typed
    (1065, 'Y'),      -- saving a note updates the customer
    (1066, 'N'),      -- sign-back asks for the signer
    (1067, '0'),      -- after saving a note: nothing
    (1068, 'N'),      -- print dialog before printing
    (1069, 'N'),      -- fixed printer for notes
    (1070, '-1'),     -- that printer's index: none chosen
    (1071, '0'),      -- after login: nothing
    (1072, ''),       -- default quantity of a new line
    (1073, '0'),      -- days added to the delivery date
    (1074, '0'),      -- most lines per note: no limit
    (1075, ''), (1076, ''), (1077, ''), (1078, ''), (1079, ''),
                      -- defaults of a new note: contract, car, salesman, payment, carrier
    (1080, 'N'),      -- hide prices in the layout chooser
    (1081, 'N'),      -- one note layout only
    (1082, 'N'),      -- one statement layout only
    (1083, 'N'), (1084, 'N'), (1085, 'N'),
                      -- note list hides paid / signed-back / printed notes
    (1086, 'Y'), (1087, 'Y'), (1088, 'Y'), (1089, 'Y'), (1090, 'Y'),
                      -- custom line fields shown
    (1091, '0'),      -- salesman proposal: none
    (1092, '0'),      -- remark proposal: none
    (1102, 'N'), (1103, 'N'), (1104, 'N'), (1105, 'N'), (1106, 'N'), (1107, 'N'), (1108, 'N'),
    (1109, 'N'),      -- remembering new values typed on notes
    (1110, 'Y'), (1111, 'Y'), (1112, 'Y'), (1113, 'Y'), (1114, 'Y'), (1115, 'Y'), (1116, 'Y'),
    (1117, 'Y'), (1118, 'Y'), (1119, 'Y'), (1120, 'Y'), (1121, 'Y'),
    (1132, 'Y'), (1133, 'Y'), (1134, 'Y'), (1135, 'Y'), (1136, 'Y'), (1137, 'Y');
                      -- cost and profit columns of other windows shown

-- System parameters ----------------------------------------------------------------------------
INSERT INTO DataBaseInfo (ID, A_Value) VALUES
    (1012, '3'),          -- note numbers restart every day
    (1027, 'N'),          -- backup on exit
    (1028, 'N'),          -- delete old backups
    (1029, '30'),         -- age of old backups in days
    (1030, ''),           -- backup folder (empty: program folder + Backup)
    (1031, '100'),        -- most operation-log rows
    (1032, '30'),         -- days kept when trimming the log
    (1033, '-1'),         -- trimming keeps the recent days
    (1093, '$00FFFFFF'),  -- background of printed notes
    (1094, '$00FFFFFF'),  -- background of signed-back notes
    (1095, '$00FFFFFF'),  -- background of paid notes
    (1096, '$00FFFFFF'),  -- background of void notes
    (1097, '$00FF0000'),  -- text of printed notes: blue
    (1098, '$00008000'),  -- text of signed-back notes: green
    (1099, '$00800080'),  -- text of paid notes: purple
    (1100, '$000000FF'),  -- text of void notes: red
    (1101, 'N'),          -- colour the note list by state
    (1124, 'N'),          -- clock synchronisation
    (1125, 'time.nist.gov'), -- time server (time protocol)
    (1126, '000'),        -- key-field labels: not bold, italic or underlined
    (1127, '$00000000'),  -- key-field label colour: black
    (1128, 'N'),          -- update check at start
    (1129, ''),           -- background picture
    (1130, 'N'),          -- background picture stretched
    (1131, 'N'),          -- calendar at start
    (1138, 'Y'),          -- batch sign-back available
    (1139, 'N'),          -- system initialisation available
    (1140, 'Y'),          -- operation-log viewer available
    (1141, 'Y'),          -- print-layout management available
    (1142, 'Y'),          -- database compaction available
    (1143, 'Y'),          -- customer quotations available
    (1146, ''),           -- update server (empty: built-in address)
    (1147, '');           -- update server port (empty: 280)

-- SMS settings ---------------------------------------------------------------------------------
INSERT INTO DataBaseInfo (ID, A_Value) VALUES
    (1034, ''),   -- account
    (1035, ''),   -- password
    (1036, '[联系人]您好，您订的货已于[送货日期]发货，单号：[送货单号]。'),  -- template 1
    (1037, ''), (1038, ''), (1039, ''),                                      -- templates 2-4
    (1040, ''),   -- signature
    (1041, '0'),  -- automatic sending: none
    (1045, '0');  -- signature at the end

-- State kept by single windows -------------------------------------------------------------------
INSERT INTO DataBaseInfo (ID, A_Value) VALUES
    (1042, 'N'),  -- single SMS: automatic signature
    (1043, 'N'),  -- bulk SMS: signature ticked
    (1044, ''),   -- bulk SMS: last text
    (1122, 'N'),  -- customers: quotations oldest first
    (1123, 'N');  -- products: quotations oldest first
