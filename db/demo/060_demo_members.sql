-- DEMO DATA: made-up members for the demo station only (not a shop's data). Found by member
-- number, card number or phone in the member inquiry; a sale with a member takes the
-- products' member prices (DEMO礦泉水 18 instead of 20).
INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE, MOBILE_PHONE, I_POINT, U_POINT, MEMBER_POINT, VIP_OK, PRICE_FLAG, NOTE) VALUES ('M0001', 'DEMO0001', '示範會員甲', '0200000001', '0900000001', 150, 30, 120, 'N', '2', 'DEMO 有點數的會員');
INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE, MOBILE_PHONE, I_POINT, U_POINT, MEMBER_POINT, VIP_OK, PRICE_FLAG, NOTE) VALUES ('M0002', 'DEMO0002', '示範會員乙', '0200000002', '0900000002', 0, 0, 0, 'N', '2', 'DEMO 會員價');
