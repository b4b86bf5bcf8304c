-- The three main modules of the rights window, one per rights string.
CREATE TABLE Modules (
    ID   INTEGER PRIMARY KEY,
    Name TEXT COLLATE NOCASE   -- width 50
);
INSERT INTO Modules (ID, Name) VALUES (1, '系统维护'), (2, '基础资料'), (3, '送货管理');
