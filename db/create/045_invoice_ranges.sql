-- Electronic invoice number ranges of each two-month period (filled by head office; the
-- station only reads them when it starts a roll).
CREATE TABLE EINVOICE_WORD (
  EYY    VARCHAR(3),
  EMM    VARCHAR(2),
  EWORD  VARCHAR(2),
  BG_NUM VARCHAR(8),
  ED_NUM VARCHAR(8)
);
