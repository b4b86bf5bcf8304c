-- Administrative division codes (the first six digits of a resident ID number) with region names.
CREATE TABLE IDCard (
    BM INTEGER,                 -- six-digit division code
    DQ TEXT COLLATE NOCASE      -- width 50
);
INSERT INTO IDCard (BM, DQ) VALUES
    (110000, '北京市'),
    (110101, '北京市东城区'),
    (110102, '北京市西城区'),
    (120000, '天津市'),
    (310000, '上海市'),
    (310101, '上海市黄浦区'),
    (320100, '江苏省南京市'),
    (330100, '浙江省杭州市'),
    (440100, '广东省广州市'),
    (440300, '广东省深圳市'),
    (650108, '新疆维吾尔族自治区乌鲁木齐市东山区');
