-- Approved card-terminal payments: one row per payment, written with its sale in the sale's
-- transaction in every sale mode. SAL_NO is the register number followed by the daily
-- sequence, INV_NO the invoice number the sale was printed on, the rest the terminal's answer.
-- Every column is text.
CREATE TABLE CREDIT_CARD (
  SAL_DATE          VARCHAR(10),
  SAL_NO            VARCHAR(10),
  CARD_BANK         VARCHAR(10),
  MCH_NO            VARCHAR(4),
  INV_NO            VARCHAR(10),
  MAN_CODE          VARCHAR(10),
  CLASS_NO          VARCHAR(1),
  TRANS_TYPE        VARCHAR(10),
  HOST_ID           VARCHAR(10),
  RECEIPT_NO        VARCHAR(20),
  CARD_NO           VARCHAR(30),
  CARD_EXPIRE_DATE  VARCHAR(10),
  TRANS_AMOUNT      VARCHAR(20),
  TRANS_DATE        VARCHAR(10),
  TRANS_TIME        VARCHAR(10),
  APPROVAL_NO       VARCHAR(20),
  REBATE_POINT      VARCHAR(20),
  ECR_RESPONSE_CODE VARCHAR(10),
  ECR_TERMINAL_ID   VARCHAR(20),
  REAL_AMOUNT       VARCHAR(20),
  REBATE_AMOUNT     VARCHAR(20),
  ORDER_NO          VARCHAR(30),
  RESERVE1          VARCHAR(50),
  RESERVE2          VARCHAR(50),
  TRN_CODE          VARCHAR(1)
);
CREATE INDEX IDX_CREDIT_CARD ON CREDIT_CARD (SAL_DATE, SAL_NO);
