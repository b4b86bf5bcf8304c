-- Delivery-note ("A") and statement ("B") layouts; A_Default = '1' marks the default of a class.
CREATE TABLE ReportInfo (
    A_ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    A_ClassName     TEXT COLLATE NOCASE,   -- width 50
    A_ReportName    TEXT COLLATE NOCASE,   -- width 50
    A_ReportContent BLOB,                  -- the layout stream
    A_Default       TEXT COLLATE NOCASE,   -- width 50
    A_Memo          TEXT COLLATE NOCASE,   -- width 50
    A_ModifyDate    TEXT COLLATE NOCASE,   -- date-time
    A_ModifyMaker   TEXT COLLATE NOCASE    -- width 50
);
CREATE INDEX ReportInfo_A_ClassName ON ReportInfo (A_ClassName);
