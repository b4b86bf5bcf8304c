-- Delivery notes: one header row per note (xsfh) and its lines (xsfh_content, linked by mainform =
-- xsfh.code). Yes/no columns hold -1/0; date-times are 'yyyy-MM-dd HH:mm:ss' text (a date alone is
-- midnight).
CREATE TABLE xsfh (
    sid        INTEGER PRIMARY KEY AUTOINCREMENT,
    code       TEXT COLLATE NOCASE,   -- width 50: note number
    clientcode TEXT COLLATE NOCASE,   -- width 50
    clientname TEXT COLLATE NOCASE,   -- width 50
    tel        TEXT COLLATE NOCASE,   -- width 50
    address    TEXT COLLATE NOCASE,   -- width 50
    contactman TEXT COLLATE NOCASE,   -- width 50
    orderdate  TEXT COLLATE NOCASE,   -- date: delivery date
    payment    TEXT COLLATE NOCASE,   -- width 50
    handman    TEXT COLLATE NOCASE,   -- width 50: salesman
    username   TEXT COLLATE NOCASE,   -- width 50: note maker
    postname   TEXT COLLATE NOCASE,   -- width 50: shipping company
    CarNumber  TEXT COLLATE NOCASE,   -- width 50
    ContractNo TEXT COLLATE NOCASE,   -- width 50
    ExpressNo  TEXT COLLATE NOCASE,   -- width 50
    bz         TEXT COLLATE NOCASE,   -- width 200
    makedate   TEXT COLLATE NOCASE,   -- date-time the note was made
    Total      REAL,                  -- sum of the lines' money
    cbtotal    REAL,                  -- sum of the lines' cb
    lrtotal    REAL,                  -- sum of the lines' lr
    dy         INTEGER NOT NULL DEFAULT 0,   -- yes/no: printed
    dyman      TEXT COLLATE NOCASE,   -- width 50
    dyrq       TEXT COLLATE NOCASE,   -- date-time
    sh         INTEGER NOT NULL DEFAULT 0,   -- yes/no: signed back
    shman      TEXT COLLATE NOCASE,   -- width 255
    shrq       TEXT COLLATE NOCASE,   -- date-time
    SignClient TEXT COLLATE NOCASE,   -- width 50
    sk         INTEGER NOT NULL DEFAULT 0,   -- yes/no: paid
    skman      TEXT COLLATE NOCASE,   -- width 50
    skrq       TEXT COLLATE NOCASE,   -- date-time
    zf         INTEGER NOT NULL DEFAULT 0,   -- yes/no: void
    zfman      TEXT COLLATE NOCASE,   -- width 50
    zfrq       TEXT COLLATE NOCASE    -- date-time
);
-- The backstop against two workstations saving the same note number.
CREATE UNIQUE INDEX xsfh_code ON xsfh (code);
-- The note list by delivery date and by make date; the numbering's restarts by make date.
CREATE INDEX xsfh_orderdate ON xsfh (orderdate);
CREATE INDEX xsfh_makedate ON xsfh (makedate);
-- A customer's most recent note (salesman and remark proposals, the price rule by customer).
CREATE INDEX xsfh_clientcode ON xsfh (clientcode, sid);
-- The number at the end of a note number: the numbering reads the highest one first.
CREATE INDEX xsfh_code_number ON xsfh (CAST(substr(code, length(rtrim(code, '0123456789')) + 1) AS INTEGER));
-- The same per month of making: numbers that start again every month read the month's highest first.
CREATE INDEX xsfh_month_number ON xsfh (substr(makedate, 1, 7), CAST(substr(code, length(rtrim(code, '0123456789')) + 1) AS INTEGER));

CREATE TABLE xsfh_content (
    sid      INTEGER PRIMARY KEY AUTOINCREMENT,
    mainform TEXT COLLATE NOCASE,   -- width 50: xsfh.code
    itemcode TEXT COLLATE NOCASE,   -- width 50
    itemname TEXT COLLATE NOCASE,   -- width 100: the whole product name
    spec     TEXT COLLATE NOCASE,   -- width 50
    color    TEXT COLLATE NOCASE,   -- width 50
    unit     TEXT COLLATE NOCASE,   -- width 50
    countt   REAL,
    price    REAL,
    zk       REAL,                  -- discount in percent of the price, 100 = full price
    money    REAL,                  -- countt * price * zk / 100
    cbj      REAL,                  -- cost price
    cb       REAL,                  -- cbj * countt
    lr       REAL,                  -- money - cb
    bz       TEXT COLLATE NOCASE,   -- width 200
    OrderNo  TEXT COLLATE NOCASE,   -- width 50
    TypeName TEXT COLLATE NOCASE,   -- width 50
    Custom1  TEXT COLLATE NOCASE,   -- width 50
    Custom2  TEXT COLLATE NOCASE,   -- width 50
    Custom3  TEXT COLLATE NOCASE,   -- width 50
    Custom4  TEXT COLLATE NOCASE,   -- width 50
    Custom5  TEXT COLLATE NOCASE    -- width 50
);
-- The lines of one note in entry order.
CREATE INDEX xsfh_content_mainform ON xsfh_content (mainform, sid);
-- The last price of a product (to anyone, or to one customer through xsfh.code).
CREATE INDEX xsfh_content_itemcode ON xsfh_content (itemcode, sid);
