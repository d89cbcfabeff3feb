-- DEMO DATA: made-up invoice rolls (tracks DM and DN, 250 numbers each), dated by the day the
-- demo database is made: this month's roll is the current one ("NN"); next month's row is
-- there for the roll setup window to find.
INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY)
  SELECT LPAD(CAST(EXTRACT(YEAR FROM CURRENT_DATE) - 1911 AS VARCHAR(3)), 3, '0'),
         LPAD(CAST(EXTRACT(MONTH FROM CURRENT_DATE) AS VARCHAR(2)), 2, '0'),
         'DM', 'DM10000000', 'DM10000249', 'NN'
  FROM RDB$DATABASE;
INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY)
  SELECT LPAD(CAST(EXTRACT(YEAR FROM DATEADD(1 MONTH TO CURRENT_DATE)) - 1911 AS VARCHAR(3)), 3, '0'),
         LPAD(CAST(EXTRACT(MONTH FROM DATEADD(1 MONTH TO CURRENT_DATE)) AS VARCHAR(2)), 2, '0'),
         'DN', 'DN10000000', 'DN10000249', 'UU'
  FROM RDB$DATABASE;
