-- Version 2: the tables are unchanged. The delivered note and statement layouts a file lacks are added
-- after every upgrade (the delivered rows), never replacing a layout the firm has.

-- The region look-up by division code (files made before the national division list lack it).
CREATE INDEX IF NOT EXISTS IDCard_BM ON IDCard (BM);
