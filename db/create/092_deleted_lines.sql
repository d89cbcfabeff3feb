-- Lines deleted from an open sale, one row per line: what the shift reports list as deleted.
-- SAL_NO is the register number followed by the sale sequence; the texts are as wide as the
-- open sale's line values (a quantity may be negative, TEMP_NO is kept to 12 characters).

EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LOC_DELE')) THEN
    EXECUTE STATEMENT 'CREATE TABLE LOC_DELE (SAL_DATE VARCHAR(10) NOT NULL, SAL_NO VARCHAR(9) NOT NULL, ORD_NO VARCHAR(3) NOT NULL, PDC_NO VARCHAR(20) NOT NULL, SAL_QTY VARCHAR(8), U_PRICE VARCHAR(10), PER VARCHAR(2), PER_AMT VARCHAR(5), AMT VARCHAR(10), SAL_CODE VARCHAR(2), V_CODE VARCHAR(1), TASTE VARCHAR(60), TEMP_NO VARCHAR(12), PRIMARY KEY (SAL_DATE, SAL_NO, ORD_NO, PDC_NO))'; END;
