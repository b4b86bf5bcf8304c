-- Users. A_PassWord holds a salted hash ("pbkdf2-sha256$<iterations>$<salt>$<key>"), never the
-- password itself. Rights strings: one "1"/"0" per node of the rights trees (32, 32 and 24 nodes).
-- A_Lock marks the protected built-in administrator.
CREATE TABLE Employee (
    A_ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    A_Code     TEXT COLLATE NOCASE,            -- width 50
    A_Name     TEXT COLLATE NOCASE,            -- width 50
    A_PassWord TEXT COLLATE NOCASE,            -- width 255 (hash text, about 120 characters)
    A_State    INTEGER NOT NULL DEFAULT 0,     -- yes/no: disabled
    A_Flag     INTEGER NOT NULL DEFAULT 0,     -- yes/no: super user
    A_Lock     INTEGER NOT NULL DEFAULT 0,     -- yes/no: protected administrator
    A_XTWH     TEXT COLLATE NOCASE DEFAULT '', -- width 255
    A_JCSJ     TEXT COLLATE NOCASE DEFAULT '', -- width 255
    A_XSGL     TEXT COLLATE NOCASE DEFAULT '', -- width 255
    A_Memo     TEXT COLLATE NOCASE DEFAULT ''  -- width 50
);
CREATE INDEX Employee_A_Code ON Employee (A_Code);

-- The built-in administrator; initial password "admin" (to be changed after the first login).
INSERT INTO Employee (A_Code, A_Name, A_PassWord, A_State, A_Flag, A_Lock, A_XTWH, A_JCSJ, A_XSGL, A_Memo)
VALUES ('admin', '系统管理员',
        'pbkdf2-sha256$100000$3fdbf4deb23fef7226be0b1deffa2dc7$48e2356ae89612f84f4994ee59b61ed883365bde6659f9484b833797776ad4b7',
        0, -1, -1,
        '11111111111111111111111111111111',
        '11111111111111111111111111111111',
        '111111111111111111111111',
        '系统内置管理员');
