-- Numbering rules per document class: A delivery notes, B products, C customers.
CREATE TABLE BillInfo (
    A_ID         INTEGER PRIMARY KEY,
    A_ClassName  TEXT COLLATE NOCASE,          -- width 50
    A_BillName   TEXT COLLATE NOCASE,          -- width 100
    A_CodePre    TEXT COLLATE NOCASE,          -- width 5
    A_CodeRule   TEXT COLLATE NOCASE,          -- width 20: 年月日, 年-月-日, 月日, 月-日 or empty
    A_CodeMax    TEXT COLLATE NOCASE,          -- width 10: 001 .. 0000001
    A_CodeSample TEXT COLLATE NOCASE,          -- width 100
    A_AllowEdit  INTEGER NOT NULL DEFAULT 0,   -- yes/no
    A_AutoCode   INTEGER NOT NULL DEFAULT 0    -- yes/no
);

INSERT INTO BillInfo (A_ID, A_ClassName, A_BillName, A_CodePre, A_CodeRule, A_CodeMax, A_CodeSample, A_AllowEdit, A_AutoCode) VALUES
    (1, 'A', '送货单',   'XSD', '年-月-日', '001',   'XSD-2014-01-01-001', 0, -1),
    (2, 'B', '产品资料', 'CP',  '',         '00001', 'CP00001',            -1, -1),
    (3, 'C', '客户资料', 'KH',  '',         '00001', 'KH00001',            -1, -1);
