-- DEMO DATA: the demo station's settings (not a shop's).
-- No label printer on a serial port.
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('B15', '0', '', 'DEMO') MATCHING (ID_NO);
-- Invoices are printed (A06 "Y") to the file of printer port 7 ([Ports] DocFile1 of station.ini,
-- LPT1_DOC.TXT by default); the shift and day reports print there too.
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('A06', 'Y', '', 'DEMO') MATCHING (ID_NO);
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('A08', '7', '', 'DEMO') MATCHING (ID_NO);
-- The drawer kick and bill printer and the report printer: names that station.ini of the demo
-- folder maps to files ([Printers]).
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('P05', 'Pd3250II', '', 'DEMO') MATCHING (ID_NO);
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('P04', 'DemoReports', '', 'DEMO') MATCHING (ID_NO);
-- The order inquiry (key 2011 "改單", Ctrl+F11) is on.
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('K09', 'Y', '', 'DEMO') MATCHING (ID_NO);
-- A sale with a member takes the products' member prices (VIP_PRICE): member price mode, and
-- no regional price level (a level's price stands for members too).
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('A96', '0', '', 'DEMO') MATCHING (ID_NO);
UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('CPM', '1', '', 'DEMO') MATCHING (ID_NO);
