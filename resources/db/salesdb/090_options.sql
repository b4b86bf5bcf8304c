-- Pick lists: one row per value offered, A_Type names the list (单位, 颜色, 业务员, 付款方式 ...).
CREATE TABLE Options (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    A_Type   TEXT COLLATE NOCASE,   -- width 255
    A_Name   TEXT COLLATE NOCASE,   -- width 255
    A_Scheme TEXT COLLATE NOCASE,   -- width 50: salesmen only, 利润 or 营业额
    A_Points REAL                   -- salesmen only: commission rate, 0.02 = 2 %
);
CREATE INDEX Options_A_Type ON Options (A_Type, A_Name);

INSERT INTO Options (A_Type, A_Name) VALUES
    ('单位', '个'), ('单位', '件'), ('单位', '箱'), ('单位', '台'), ('单位', '套'), ('单位', '米'),
    ('单位', '公斤'),
    ('付款方式', '现金'), ('付款方式', '月结'), ('付款方式', '转账'), ('付款方式', '货到付款');
