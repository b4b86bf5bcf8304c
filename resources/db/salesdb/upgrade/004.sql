-- Version 4: the tables are unchanged.

-- The number at the end of a note number per day of making: numbers that start again every day read the
-- day's highest first, instead of sorting the day's notes.
CREATE INDEX IF NOT EXISTS xsfh_day_number ON xsfh (substr(makedate, 1, 10), CAST(substr(code, length(rtrim(code, '0123456789')) + 1) AS INTEGER));
