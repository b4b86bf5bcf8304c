-- Customers. Text columns hold copies that notes keep; Flags = -1 marks an active customer.
CREATE TABLE Client (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    code        TEXT COLLATE NOCASE,   -- width 50
    name        TEXT COLLATE NOCASE,   -- width 50
    spell       TEXT COLLATE NOCASE,   -- width 50: pinyin initials of the name
    zones       TEXT COLLATE NOCASE,   -- width 50: province
    City        TEXT COLLATE NOCASE,   -- width 50
    Citys       TEXT COLLATE NOCASE,   -- width 50: district
    ctype       TEXT COLLATE NOCASE,   -- width 50
    postcode    TEXT COLLATE NOCASE,   -- width 50: shipping company
    address     TEXT COLLATE NOCASE,   -- width 50
    zipcode     TEXT COLLATE NOCASE,   -- width 50
    tel         TEXT COLLATE NOCASE,   -- width 50
    fax         TEXT COLLATE NOCASE,   -- width 50
    contactman  TEXT COLLATE NOCASE,   -- width 50
    mobilphone  TEXT COLLATE NOCASE,   -- width 50
    ywgd        TEXT COLLATE NOCASE,   -- width 255: salesman
    simple      TEXT COLLATE NOCASE,   -- width 50: payment method
    memo        TEXT COLLATE NOCASE,   -- width 50
    CarNumber   TEXT COLLATE NOCASE,   -- width 50
    QQNumber    TEXT COLLATE NOCASE,   -- width 50
    Email       TEXT COLLATE NOCASE,   -- width 50
    Url         TEXT COLLATE NOCASE,   -- width 50
    BankName    TEXT COLLATE NOCASE,   -- width 50
    BankAccount TEXT COLLATE NOCASE,   -- width 50
    TaxNumber   TEXT COLLATE NOCASE,   -- width 50
    Credit      REAL,
    Flags       INTEGER NOT NULL DEFAULT -1,  -- yes/no: active
    Choice      INTEGER NOT NULL DEFAULT 0    -- yes/no: ticked in the multi-picker
);
CREATE INDEX Client_code ON Client (code);
CREATE INDEX Client_name ON Client (name);
