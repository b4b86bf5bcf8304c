-- List and summary layouts, found by A_Code (P001, C001, ... R001 ... T006).
CREATE TABLE tReportInfo (
    A_ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    A_Code        TEXT COLLATE NOCASE,   -- width 50
    A_Name        TEXT COLLATE NOCASE,   -- width 50
    A_Memo        TEXT COLLATE NOCASE,   -- width 50
    A_Report      BLOB,                  -- the layout stream
    A_ModifyDate  TEXT COLLATE NOCASE,   -- date-time
    A_ModifyMaker TEXT COLLATE NOCASE    -- width 50
);
CREATE INDEX tReportInfo_A_Code ON tReportInfo (A_Code);
