-- Post codes with telephone area codes, in list order.
CREATE TABLE PostCode (
    ID       INTEGER PRIMARY KEY,
    AreaNo   TEXT COLLATE NOCASE,   -- width 6
    PostCode TEXT COLLATE NOCASE,   -- width 6
    County   TEXT COLLATE NOCASE,   -- width 9
    Province TEXT COLLATE NOCASE    -- width 8
);
INSERT INTO PostCode (ID, AreaNo, PostCode, County, Province) VALUES
    (1, '010', '100000', '北京市', '北京'),
    (2, '010', '101100', '通县', '北京'),
    (19, '021', '200000', '上海', '上海'),
    (2331, '0999', '841500', '伊宁', '新疆');
