-- Products. Note lines and quotations keep copies of code, name, spec, colour, unit and category.
CREATE TABLE ItemCode (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    code    TEXT COLLATE NOCASE,   -- width 50
    name    TEXT COLLATE NOCASE,   -- width 100
    spec    TEXT COLLATE NOCASE,   -- width 50
    color   TEXT COLLATE NOCASE,   -- width 50
    unit    TEXT COLLATE NOCASE,   -- width 50
    parent  TEXT COLLATE NOCASE,   -- width 50: category name
    tysj    REAL,                  -- preset sale price
    cbj     REAL,                  -- cost price
    bz      TEXT COLLATE NOCASE,   -- width 200
    Spell   TEXT COLLATE NOCASE,   -- width 50
    PicPath TEXT COLLATE NOCASE,   -- width 255
    Flags   INTEGER NOT NULL DEFAULT -1,  -- yes/no: active
    BarCode TEXT COLLATE NOCASE,   -- width 50
    Choice  INTEGER NOT NULL DEFAULT 0    -- yes/no
);
CREATE INDEX ItemCode_code ON ItemCode (code);
CREATE INDEX ItemCode_BarCode ON ItemCode (BarCode);

-- Customer quotations: the last row of a customer and product is its current quoted price.
CREATE TABLE tQuotation (
    fID    INTEGER PRIMARY KEY AUTOINCREMENT,
    fCCode TEXT COLLATE NOCASE,   -- width 50
    fCName TEXT COLLATE NOCASE,   -- width 50
    fPCode TEXT COLLATE NOCASE,   -- width 50
    fPName TEXT COLLATE NOCASE,   -- width 100: the whole product name
    fSpec  TEXT COLLATE NOCASE,   -- width 50
    fColor TEXT COLLATE NOCASE,   -- width 50
    fUnit  TEXT COLLATE NOCASE,   -- width 50
    fType  TEXT COLLATE NOCASE,   -- width 50
    fPrice REAL,
    fQDate TEXT COLLATE NOCASE,   -- date
    fMemo  TEXT COLLATE NOCASE    -- width 50
);
CREATE INDEX tQuotation_codes ON tQuotation (fCCode, fPCode, fID);
