-- Invoice number rolls: one row per invoice period (YY, MM). USE_KEY "NN" marks the current
-- roll, "OV" a roll whose last number was handed out, "UU" a retired roll. INV_USE is the
-- next number to hand out and INV_NOE the roll's last number (track word + eight digits).
CREATE TABLE LOC_WORD (
  YY         VARCHAR(3),
  MM         VARCHAR(2),
  INV_WORD   VARCHAR(4),
  INV_USE    VARCHAR(12),
  INV_NOE    VARCHAR(12),
  USE_KEY    VARCHAR(2),
  INV_NO_INI VARCHAR(8),
  INV_NO_END VARCHAR(8)
);
