-- Product categories: a flat list of names. Products keep the name itself (ItemCode.parent), so
-- renaming or deleting a category changes no product.
CREATE TABLE tProductType (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    A_Name TEXT COLLATE NOCASE,   -- width 50
    A_Memo TEXT COLLATE NOCASE    -- width 50
);
