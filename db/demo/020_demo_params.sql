-- DEMO DATA: the demo station has no label printer on a serial port.
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('B15', '0', '', 'DEMO') MATCHING (ID_NO);
