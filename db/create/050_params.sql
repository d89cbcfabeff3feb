-- Function-key audit rows (one per guarded key use) and the one-row station status that the
-- companion programs read. Every column is text.

-- SAL_DATE ROC "YYY/MM/DD", SAL_NO the five-digit daily sequence, SAL_TIME "HH:MM:SS",
-- KEY_TYPE the five-digit audit code, KEY_NAME its text.
CREATE TABLE LOC_KEY (
  SAL_DATE VARCHAR(10),
  SAL_NO   VARCHAR(9),
  MCH_NO   VARCHAR(10),
  SAL_TIME VARCHAR(8),
  CLASS_NO VARCHAR(10),
  MAN_CODE VARCHAR(10),
  KEY_TYPE VARCHAR(5),
  KEY_NAME VARCHAR(20),
  TRN_CODE VARCHAR(10)
);
CREATE INDEX IDX_LOC_KEY ON LOC_KEY (SAL_DATE, SAL_TIME, KEY_TYPE);
CREATE INDEX IDX_LOC_KEY_MCH ON LOC_KEY (SAL_DATE, MCH_NO);

-- Station status: sID one letter ("L" off line, "I" working, "C" ended), sMem its text.
CREATE TABLE LOC_ST (
  SID  VARCHAR(1),
  SMEM VARCHAR(20)
);
