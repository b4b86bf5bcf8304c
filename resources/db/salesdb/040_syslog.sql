-- Operation log. The writer stamps A_ActDateTime with the program's clock; the default (local time of
-- the machine) only covers a row written without it.
CREATE TABLE SysLog (
    A_ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    A_Code        TEXT COLLATE NOCASE,   -- width 50
    A_Name        TEXT COLLATE NOCASE,   -- width 50
    A_HostName    TEXT COLLATE NOCASE,   -- width 50
    A_HostIP      TEXT COLLATE NOCASE,   -- width 50
    A_ActDateTime TEXT COLLATE NOCASE DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')),
    A_Act         TEXT COLLATE NOCASE,   -- width 50
    A_ActLog      TEXT COLLATE NOCASE    -- width 50
);
CREATE INDEX SysLog_A_ActDateTime ON SysLog (A_ActDateTime);
