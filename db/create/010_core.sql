-- Creation script of a new station database: the tables the program reads and writes
-- without creating them. Files run in name order; each statement ends with ";" at line end.

-- Last-used number per key (day sale numbers "POS" + ROC date digits, other series).
CREATE TABLE LOC_NO (
  KEYID VARCHAR(20) NOT NULL PRIMARY KEY,
  DATA  VARCHAR(20)
);

-- Station parameters: one row per code.
CREATE TABLE LOC_PUBL (
  ID_NO VARCHAR(3) NOT NULL PRIMARY KEY,
  SDATA VARCHAR(250),
  MEMO  VARCHAR(250),
  SNAME VARCHAR(100)
);

-- Shifts. START/OVE_ are "HH:MM" (an empty time is kept as "  :  "), WORK_TIME the daily hours.
CREATE TABLE LOC_WRK (
  WRK_NO    VARCHAR(2) NOT NULL PRIMARY KEY,
  WRK_NAME  VARCHAR(20),
  "START"   VARCHAR(5),
  OVE_      VARCHAR(5),
  WORK_TIME VARCHAR(5),
  WRK_ALOW  VARCHAR(10),
  RESERVED  VARCHAR(20)
);

-- Employees (filled by head office). CHK_CODE "Y" marks a supervisor.
CREATE TABLE LOC_PERS (
  LAB_NO   VARCHAR(10) NOT NULL PRIMARY KEY,
  CNAME    VARCHAR(20),
  PASSW    VARCHAR(20),
  CHK_CODE VARCHAR(1)
);
