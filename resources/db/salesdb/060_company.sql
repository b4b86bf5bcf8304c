-- The firm's own data: exactly one row, edited in place and never inserted or deleted by the program.
CREATE TABLE Company (
    CPName        TEXT COLLATE NOCASE,   -- width 100
    CPEName       TEXT COLLATE NOCASE,   -- width 100
    OTAddr        TEXT COLLATE NOCASE,   -- width 100
    CPAddr        TEXT COLLATE NOCASE,   -- width 100
    CPTel         TEXT COLLATE NOCASE,   -- width 50
    Homepage      TEXT COLLATE NOCASE,   -- width 100
    CPBank        TEXT COLLATE NOCASE,   -- width 100
    CPFax         TEXT COLLATE NOCASE,   -- width 50
    CPBankAccount TEXT COLLATE NOCASE,   -- width 50
    EmailAddr     TEXT COLLATE NOCASE,   -- width 100
    CPTaxAccount  TEXT COLLATE NOCASE,   -- width 50
    MobilePhone   TEXT COLLATE NOCASE,   -- width 50
    QQNumber      TEXT COLLATE NOCASE,   -- width 20
    CPLogo        BLOB                   -- JPEG bytes or null
);

INSERT INTO Company (CPName, CPEName, OTAddr, CPAddr, CPTel, Homepage, CPBank, CPFax, CPBankAccount,
                     EmailAddr, CPTaxAccount, MobilePhone, QQNumber, CPLogo)
VALUES ('我的公司', '', '', '', '', '', '', '', '', '', '', '', '', NULL);
