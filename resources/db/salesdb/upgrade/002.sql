-- Version 2: what version-1 files made by earlier builds lack. Every statement here may meet a file that
-- already has its object (later version-1 builds made them), so each one creates only what is missing.
-- The delivered list and summary layouts a file lacks are added after every upgrade (the delivered rows).

-- The number at the end of a note number: the numbering reads the highest one first.
CREATE INDEX IF NOT EXISTS xsfh_code_number ON xsfh (CAST(substr(code, length(rtrim(code, '0123456789')) + 1) AS INTEGER));
-- The same per month of making: numbers that start again every month read the month's highest first.
CREATE INDEX IF NOT EXISTS xsfh_month_number ON xsfh (substr(makedate, 1, 7), CAST(substr(code, length(rtrim(code, '0123456789')) + 1) AS INTEGER));

-- The detail lists of the reports window: the notes of one customer, customer name, salesman or vehicle
-- within a period, read without going through the notes of other periods or of everyone else. The state
-- flags and the note number ride along, so the pass that counts and adds a list's lines finds its notes
-- in the index alone: a salesman's year is thousands of notes scattered over the whole year.
CREATE INDEX IF NOT EXISTS xsfh_clientcode_orderdate ON xsfh (clientcode, orderdate, zf, dy, sh, sk, code);
CREATE INDEX IF NOT EXISTS xsfh_clientname_orderdate ON xsfh (clientname, orderdate, zf, dy, sh, sk, code);
CREATE INDEX IF NOT EXISTS xsfh_handman_orderdate ON xsfh (handman, orderdate, zf, dy, sh, sk, code);
CREATE INDEX IF NOT EXISTS xsfh_carnumber_orderdate ON xsfh (CarNumber, orderdate, zf, dy, sh, sk, code);

-- Saving a note renames its products in the quotations: find a product's quotations without reading all.
CREATE INDEX IF NOT EXISTS tQuotation_fPCode ON tQuotation (fPCode);
