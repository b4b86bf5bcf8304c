-- The log of sent SMS messages, one row per message the gateway accepted.
CREATE TABLE tSendList (
    fID      INTEGER PRIMARY KEY AUTOINCREMENT,
    fUserID  TEXT COLLATE NOCASE,   -- width 50
    fUser    TEXT COLLATE NOCASE,   -- width 50
    fMobNO   TEXT COLLATE NOCASE,   -- memo
    fSTime   TEXT COLLATE NOCASE,   -- date-time
    fMSB     TEXT COLLATE NOCASE,   -- memo
    fPCIP    TEXT COLLATE NOCASE,   -- width 200
    fPCName  TEXT COLLATE NOCASE    -- width 50
);
