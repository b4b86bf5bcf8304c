-- Scratch rows printed as blank note forms: one row per form, only Code and UserName filled.
CREATE TABLE Xsfh_Content1 (
    Code       TEXT COLLATE NOCASE PRIMARY KEY,   -- width 50
    ItemCode   TEXT COLLATE NOCASE,   -- width 50
    ItemName   TEXT COLLATE NOCASE,   -- width 50
    Spec       TEXT COLLATE NOCASE,   -- width 50
    Color      TEXT COLLATE NOCASE,   -- width 50
    Unit       TEXT COLLATE NOCASE,   -- width 50
    Countt     REAL,
    Price      REAL,
    ZK         REAL,
    Money      REAL,
    BZ         TEXT COLLATE NOCASE,   -- width 200
    CBJ        REAL,
    LR         REAL,
    OrderDate  TEXT COLLATE NOCASE,   -- width 50
    ClientName TEXT COLLATE NOCASE,   -- width 50
    Address    TEXT COLLATE NOCASE,   -- width 50
    ContactMan TEXT COLLATE NOCASE,   -- width 50
    Payment    TEXT COLLATE NOCASE,   -- width 50
    UserName   TEXT COLLATE NOCASE,   -- width 50
    Tel        TEXT COLLATE NOCASE,   -- width 50
    OrderNo    TEXT COLLATE NOCASE    -- width 50
);
