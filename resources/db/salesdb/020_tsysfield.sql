-- Renameable business words: position k is the k-th row in fCode order. fNameA is the word the
-- program uses; fNameB the firm's own word (empty: keep fNameA).
CREATE TABLE tSysField (
    fID    INTEGER PRIMARY KEY AUTOINCREMENT,
    fCode  TEXT COLLATE NOCASE,   -- width 10
    fNameA TEXT COLLATE NOCASE,   -- width 30
    fNameB TEXT COLLATE NOCASE    -- width 30
);
CREATE INDEX tSysField_fCode ON tSysField (fCode);

INSERT INTO tSysField (fCode, fNameA, fNameB) VALUES
    ('001', '送货', ''),
    ('002', '送货单', ''),
    ('003', '客户', ''),
    ('004', '客户编号', ''),
    ('005', '客户名称', ''),
    ('006', '客户地址', ''),
    ('007', '送货车号', ''),
    ('008', '送货日期', ''),
    ('009', '合同号码', ''),
    ('010', '业务员', ''),
    ('011', '产品', ''),
    ('012', '产品编号', ''),
    ('013', '产品名称', ''),
    ('014', '规格', ''),
    ('015', '单位', ''),
    ('016', '数量', ''),
    ('017', '单价', ''),
    ('018', '金额', ''),
    ('019', '明细备注', ''),
    ('020', '制单人', ''),
    ('021', '打印人员', ''),
    ('022', '打印日期', ''),
    ('023', '备注', ''),
    ('024', '订单编号', ''),
    ('025', '颜色', ''),
    ('026', '付款方式', ''),
    ('027', '折扣', ''),
    ('028', '自定义字段一', ''),
    ('029', '自定义字段二', ''),
    ('030', '自定义字段三', ''),
    ('031', '自定义字段四', ''),
    ('032', '自定义字段五', ''),
    ('033', '成本价', ''),
    ('034', '成本额', ''),
    ('035', '毛利润', ''),
    ('036', '托运公司', ''),
    ('037', '产品类别', '');
