-- The SMS phrase book: ready-made message texts grouped by type (a type exists only through its phrases).
CREATE TABLE tSMSPhrase (
    fID        INTEGER PRIMARY KEY AUTOINCREMENT,
    fCode      TEXT COLLATE NOCASE,   -- width 50, never written
    fName      TEXT COLLATE NOCASE,   -- memo: the phrase
    fType      TEXT COLLATE NOCASE,   -- width 50
    fUserCode  TEXT COLLATE NOCASE,   -- width 50: who saved it last
    fUserName  TEXT COLLATE NOCASE,   -- width 50
    fDate      TEXT COLLATE NOCASE    -- date-time of the last save
);
CREATE INDEX tSMSPhrase_fType ON tSMSPhrase (fType);
