/*
 * Keeps the catalogue of station parameters and reads their values from the table LOC_PUBL,
 * falling back to a built-in value where the table has none. There are two ways in: loadPublRows
 * fetches the whole table at once and paramText then turns a row, or its absence, into the
 * parameter's text, while Read_Publ asks for a single code. paramInt and paramDecimal make numbers
 * of such texts and give 0 for what they cannot read. The catalogue is constant and its index is
 * built once, so the only thing that changes between calls is the database.
 */
#include "core/StationParams.h"

#include "core/dm_POS.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

using K = ParamKind;
// LD and OWN are only marks in the table. No function here tests them: findStationParam and
// Read_Publ serve a code with either mark, and loadPublRows takes its rows without looking at the
// catalogue.
constexpr bool LD = true;   // read by the parameter load
constexpr bool OWN = false; // read by its own reader

// The catalogue: code, built-in value, kind, station-wide value, loaded, description.
// Host settings are empty (not configured) by default; the program never reaches a built-in host.
constexpr StationParam kParams[] = {
    // Invoice, receipt and printers
    {"A00", "", K::Text, "", LD, "客顯歡迎詞 空白.顯示抬頭一"},
    {"A01", "", K::Text, "Inv_Title1", LD, "發票抬頭一"},
    {"A02", "", K::Text, "Inv_Title2", LD, "發票抬頭二"},
    {"A03", "", K::Text, "Inv_Title3", LD, "發票抬頭三"},
    {"A04", "", K::Text, "Inv_Title4", LD, "發票抬頭四"},
    {"A05", "", K::Text, "Inv_Title5", LD, "發票抬頭五"},
    {"SGY", "Y", K::Text, "", LD, "列印抬頭 Y.列印 N.不印"},
    {"A43", "", K::Text, "", LD, "收據表頭"},
    {"A44", "", K::Text, "", LD, "收據表尾"},
    {"A06", "Y", K::Text, "", LD, "開立發票 Y.開立 N.不開 U.手開"},
    {"A07", "0", K::Integer, "", LD, "發票每頁行數"},
    {"A08", "0", K::Integer, "Inv_Port", LD, "發票機PORT  0.無發票機"},
    {"A10", "0", K::Integer, "Inv_Kind", LD, "發票機  0.印發票 1.印收據  2.印三聯發票 3.印三聯發票LQ"},
    {"A12", "1", K::Text, "Inv_Cmd_Set", LD, "發票機指令 1.U420 2.3688 3.WP-103s 4.LQ680C"},
    {"A45", "0", K::Integer, "Inv3_Port", LD, "第二台發票機PORT  0.無發票機"},
    {"A46", "3", K::Text, "", LD, "第二台發票機指令 1.U420 2.3688 3.WP-103s"},
    {"LQP", "Epson LQ-680C", K::Text, "LQ_Printer", LD, "點陣印表機名稱"},
    {"INV", "0", K::Integer, "Inv_Line_Mode", LD, "發票品項 0.二行 1.一行品名 2.一行條碼"},
    {"PRN", "0", K::Integer, "Prn_Mode", LD, "發票列印 0.結帳後 1.逐筆列印"},
    {"A14", "Y", K::Text, "", LD, "出單機列印 Y.每筆銷售 N.不印"},
    {"A56", "2", K::Text, "", LD, "統編列印位置 1.表頭 2.表尾"},
    {"A58", "N", K::Text, "", LD, "二聯發票列印小計"},
    {"A59", "N", K::Text, "", LD, "二聯發票列印應稅金額"},
    {"A28", "Y", K::Text, "Promo_Prn", LD, "列印促銷說明"},
    {"MMS", "Y", K::Text, "", LD, "列印組合促銷說明"},
    {"A40", "Y", K::Text, "", LD, "列印折讓說明"},
    {"A41", "Y", K::Text, "", LD, "列印折扣說明"},
    {"A35", "折價券", K::Text, "", LD, "折價券名稱"},
    {"A38", "禮  券", K::Text, "", LD, "禮券名稱"},
    {"A81", "消費券", K::Text, "", LD, "消費券名稱"},
    {"A34", "N", K::Text, "", LD, "錢櫃指令加CR"},
    {"A23", "5", K::Integer, "Inv_Warn_Qty", LD, "發票剩餘張數警示"},
    // Devices and ports
    {"CO1", "0", K::Integer, "Disp_Type", LD, "客顯器 0.無 1.P200 2.FJ 3.WD304 4.WD202 5.WDA"},
    {"CO2", "0", K::ListIndex, "Disp_Port", LD, "客顯器PORT"},
    {"CO3", "6", K::ListIndex, "", LD, "客顯器速率"},
    {"CO4", "4", K::ListIndex, "", LD, "客顯器資料位元"},
    {"CO5", "2", K::ListIndex, "", LD, "客顯器停止位元"},
    {"CO6", "0", K::ListIndex, "", LD, "客顯器同位檢查"},
    {"CO7", "Y", K::Text, "", LD, "客顯器DCB"},
    {"SC2", "0", K::ListIndex, "", LD, "掃瞄器PORT 0.無"},
    {"SC3", "6", K::ListIndex, "", LD, "掃瞄器速率"},
    {"SC4", "4", K::ListIndex, "", LD, "掃瞄器資料位元"},
    {"SC5", "0", K::ListIndex, "", LD, "掃瞄器停止位元"},
    {"SC6", "0", K::ListIndex, "", LD, "掃瞄器同位檢查"},
    {"SC7", "Y", K::Text, "", LD, "掃瞄器DCB N.關閉"},
    {"CRS", "0", K::Integer, "Drawer_Port", LD, "錢櫃 0.經發票機 1-6.COM 9.錢櫃程式"},
    {"CA0", "01", K::Text, "EDC1_Bank", LD, "信用卡機A 銀行"},
    {"CA1", "0", K::Text, "EDC1_Port", LD, "信用卡機A PORT 0.無"},
    {"CB0", "02", K::Text, "EDC2_Bank", LD, "信用卡機B 銀行"},
    {"CB1", "0", K::Text, "EDC2_Port", LD, "信用卡機B PORT 0.無"},
    // Function keys and their guards
    {"CKE", "Y", K::Text, "", LD, "金額鍵 Y.啟用"},
    {"TP", "Y", K::Text, "Tmp_Key_On", LD, "暫用鍵 Y.啟用"},
    {"TMP", "Y", K::Text, "Tmp_Key_On", LD, "暫用鍵 Y.啟用"},
    {"K01", "Y", K::Text, "", LD, "按鍵2006 禮金券"},
    {"K02", "Y", K::Text, "", LD, "按鍵2003 禮券"},
    {"K03", "Y", K::Text, "", LD, "按鍵3001 兌換作業"},
    {"K04", "Y", K::Text, "", LD, "按鍵3002 IC卡讀取"},
    {"K05", "Y", K::Text, "", LD, "按鍵3004 IC卡取消"},
    {"K06", "Y", K::Text, "", LD, "按鍵3003 IC卡存值"},
    {"K07", "N", K::Text, "", LD, "按鍵2010 折扣"},
    {"K08", "N", K::Text, "", LD, "按鍵2012 發票切換"},
    {"K09", "N", K::Text, "", LD, "按鍵2011 訂單變更"},
    {"K10", "Y", K::Text, "", LD, "按鍵2009 折讓"},
    {"K11", "Y", K::Text, "", LD, "按鍵1009 贈品"},
    {"K12", "N", K::Text, "", LD, "按鍵3005 賒帳"},
    {"K13", "0", K::Text, "", LD, "折讓方式 0.詢問 1.全 2.單 3.取消"},
    {"K14", "N", K::Text, "", LD, "讀卡時讀取總部存值"},
    {"K15", "N", K::Text, "Inst_Key_On", LD, "按鍵3007 機關銷售"},
    {"K16", "N", K::Text, "", LD, "按鍵2005 消費券"},
    {"K21", "Y", K::Text, "", LD, "按鍵4021 數量"},
    {"K22", "Y", K::Text, "", LD, "按鍵4022 數量+1"},
    {"K23", "Y", K::Text, "", LD, "按鍵4023 數量-1"},
    {"K24", "Y", K::Text, "", LD, "按鍵400901 促銷切換"},
    {"K25", "Y", K::Text, "", LD, "按鍵4003 單一刪除"},
    {"K26", "Y", K::Text, "", LD, "按鍵4004 整張作廢"},
    {"A76", "N", K::Text, "", LD, "金額鍵需主管密碼"},
    {"A77", "N", K::Text, "", LD, "會員鍵需主管密碼"},
    {"A84", "N", K::Text, "", LD, "刪除鍵需主管密碼"},
    {"A85", "N", K::Text, "", LD, "贈品鍵需主管密碼"},
    {"CPA", "N", K::Text, "", LD, "開錢櫃需主管密碼"},
    {"CAS", "1", K::Text, "", LD, "刷卡金額 1.詢問 2.預設不問 3.預設詢問"},
    // Item entry, barcodes and prices
    {"UPA", "0", K::Integer, "", LD, "00或#開頭去首碼 0.否 1.是"},
    {"LN2", "Y", K::Text, "", LD, "12碼0開頭前補0"},
    {"LN7", "Y", K::Text, "", LD, "7碼非0開頭前補0"},
    {"A32", "0", K::Integer, "", LD, "拒絕此長度之代碼 0.不檢查"},
    {"A39", "N", K::Text, "", LD, "8/13碼去檢查碼比對"},
    {"A42", "N", K::Text, "", LD, "8碼0開頭取2-7碼"},
    {"A50", "N", K::Text, "", LD, "8碼轉00000+前7碼"},
    {"A49", "6", K::Integer, "", LD, "生鮮碼商品長度 6或8"},
    {"*TT", "", K::Text, "Sea_TT_Prefix", LD, "生鮮碼_其他"},
    {"A27", "N", K::Text, "", LD, "每次刷讀一筆"},
    {"A63", "N", K::Text, "", LD, "相同商品合併"},
    {"PUO", "1", K::Integer, "", LD, "檢查開放價上限 1.是 0.否"},
    {"PUA", "10000", K::Decimal, "", LD, "開放價上限"},
    {"PP1", "1", K::Text, "", LD, "無此商品 1.Enter關閉 2.主管鍵關閉"},
    {"MU1", "C:\\WINDOWS\\Media\\ringin.wav", K::Text, "", LD, "無此商品音效"},
    {"MU2", "C:\\WINDOWS\\Media\\ringin.wav", K::Text, "Stop_Sound", LD, "停用or淘汰音效"},
    {"A36", "N", K::Text, "", LD, "刷讀音效"},
    {"A37", "\\prog\\01.mp3", K::Text, "", LD, "刷讀音效檔"},
    {"A96", "1", K::Text, "Price_Area", LD, "售價區 1.北 2.中 3.南 4.澎湖"},
    {"B17", "3", K::Text, "", LD, "外送贈杯規則"},
    {"A88", "1", K::Text, "", LD, "商品排序 1.編號 2.售價 3.順序售價"},
    {"A98", "1", K::Text, "", LD, "類別排序 1.代碼 2.順序代碼"},
    {"A89", "1", K::Text, "", LD, "取餐方式 1.外帶 2.外送 3.內用"},
    // Discounts, promotions and members
    {"A24", "1", K::Integer, "", LD, "單品折扣 1.四捨五入 2.捨去"},
    {"A25", "1", K::Integer, "", LD, "整筆折扣 1.四捨五入 2.捨去"},
    {"A47", "1", K::Integer, "", LD, "折扣方式 1.單價折扣 2.小計折扣"},
    {"A80", "0", K::Text, "", LD, "整筆折扣 0.全部 1.單品"},
    {"A97", "N", K::Text, "", LD, "原價銷售不促銷"},
    {"CPD", "N", K::Text, "", LD, "會員依商品屬性折扣"},
    {"CPT", "1", K::Text, "", LD, "會員折扣基準 0.全部 1.可折扣 2.其他"},
    {"CPM", "0", K::Text, "Vip_Price_Mode", LD, "會員價 0.原價折扣 1.會員價 2.特價"},
    {"A64", "N", K::Text, "", LD, "限購 一般促銷"},
    {"A65", "N", K::Text, "", LD, "限購 會員促銷"},
    {"A68", "N", K::Text, "", LD, "限購 會員等級促銷"},
    {"A22", "N", K::Text, "", LD, "顯示會員消費"},
    {"A26", "0", K::Integer, "Vip_Inq_Keys", LD, "會員查詢 0.全部 1.卡號會員號 2.卡號電話"},
    {"A33", "Y", K::Text, "", LD, "會員查詢 Y.部分符合 N.完全符合"},
    {"A19", "", K::Text, "", LD, "公用卡號"},
    {"A51", "N", K::Text, "", LD, "使用公用卡號"},
    {"A78", "N", K::Text, "", LD, "商品查詢顯示庫存"},
    {"A83", "N", K::Text, "", LD, "商品查詢顯示成本"},
    // Points, vouchers and stored-value cards
    {"PO1", "N", K::Text, "Point_On", LD, "會員點數"},
    {"PO2", "1", K::Text, "Point_Rate", LD, "每多少元一點"},
    {"PO5", "0", K::Text, "", LD, "點數折現最低點數"},
    {"PO6", "300", K::Text, "Point_Cash_Rate", LD, "每多少點一元"},
    {"A52", "N", K::Text, "", LD, "點數折現需讀卡"},
    {"A61", "", K::Text, "", LD, "會員卡字軌"},
    {"A71", "0", K::Text, "", LD, "贈券 每消費金額"},
    {"A72", "0", K::Text, "", LD, "贈券 張數"},
    {"A73", "N", K::Text, "", LD, "禮券轉兌換券"},
    {"A74", "0", K::Text, "", LD, "兌換券 每消費金額"},
    {"A75", "0", K::Text, "", LD, "兌換券 面額"},
    {"A82", "1911/01/01", K::Text, "", LD, "會員累計起始日"},
    {"IC0", "1", K::Text, "IC_Type", LD, "IC卡種類 1.接觸式 2.感應式"},
    {"IC1", "0", K::Integer, "Stub_Name_Mode", LD, "存根品項 0.二行 1.一行品名 2.一行條碼"},
    {"IC2", "N", K::Text, "", LD, "餘額不足印二聯發票"},
    {"IC3", "Y", K::Text, "", LD, "IC卡付款開發票"},
    {"IC4", "zxasdwescs", K::Text, "", LD, "IC卡存值商品代碼"},
    {"IC5", "N", K::Text, "Stub_On", LD, "列印存根"},
    {"ICP", "", K::Text, "Stub_Printer", LD, "存根發票機"},
    {"A87", "N", K::Text, "", LD, "總部檢查IC卡餘額"},
    // Checkout, store, counters, backup, reports and screen
    {"REL", "200000", K::Decimal, "Sal_Limit", LD, "銷售金額上限"},
    {"RIS", "10000", K::Decimal, "DisCount_Limit", LD, "折扣金額上限"},
    {"RTT", "10000", K::Decimal, "DisTTT_Limit", LD, "折讓金額上限"},
    {"PO3", "Y", K::Text, "", LD, "負金額可結帳"},
    {"PO4", "N", K::Text, "", LD, "零金額列印"},
    {"A95", "N", K::Text, "", LD, "結帳後清除畫面"},
    {"A53", "N", K::Text, "Voice_On", LD, "語音"},
    {"A86", "Y", K::Text, "Scr2_On", LD, "第二螢幕"},
    {"A93", "", K::Text, "Store_Name", LD, "店名"},
    {"B03", "00001", K::Text, "Store_No", LD, "店號"},
    {"B05", "", K::Text, "Store_Tel", LD, "店電話"},
    {"A99", "", K::Text, "Counter_Code", LD, "櫃台 A.外櫃 B-G.內櫃"},
    {"N91", "N", K::Text, "PubNo_On", LD, "聯合單號 Y.使用"},
    {"N92", "", K::Text, "PubNo_Host", LD, "聯合單號主機"},
    {"N93", "c:\\prog\\data\\Pos_Loc.GDB", K::Text, "", LD, "聯合單號資料路徑"},
    {"N94", "10000", K::Text, "PubNo_Reset", LD, "聯合單號歸零值"},
    {"HOS", "N", K::Text, "Host_Mode", LD, "立即傳送至主機 Y.立即   N.批次"},
    {"B01", "Y", K::Text, "", LD, "日備份 Y.是 N.否 A.詢問"},
    {"KSP", "N", K::Text, "Key_Detail_Prn", LD, "交班表列印按鍵明細"},
    {"A94", "", K::Text, "Shift_Printer", LD, "交班表印表機"},
    {"C99", "2013/01/01", K::ControlText, "", LD, "資料更新時間"},
    {"B04", "4000", K::ControlText, "", LD, "零用金"},
    {"B06", "交班程序應在10分鐘內完成", K::ControlText, "", LD, "交班表備註一"},
    {"B07", "周二、四、日倒廚餘", K::ControlText, "", LD, "交班表備註二"},
    {"B08", "1", K::ControlCheck, "", LD, "交班表 取餐外送統計 1.印 2.不印"},
    {"B09", "1", K::ControlCheck, "", LD, "交班表 部門統計 1.印 2.不印"},
    {"B10", "1", K::ControlCheck, "", LD, "交班表 刪除明細 1.印 2.不印"},
    {"B11", "1", K::ControlCheck, "", LD, "交班表 禮券 1.印 2.不印"},
    {"B12", "1", K::ControlCheck, "", LD, "交班表 折價券 1.印 2.不印"},
    {"B13", "1", K::ControlCheck, "", LD, "交班表 收支 1.印 2.不印"},
    {"A60", "Y", K::Text, "", LD, "統編自動帶入"},
    // Loaded, not used elsewhere
    {"A13", "Y", K::Text, "", LD, "發票品名 1.條碼品名 2.條碼 3.品名"},
    {"A20", "", K::Text, "", LD, "結帳卡號"},
    {"A48", "N", K::Text, "", LD, "顯示原價"},
    {"A57", "N", K::Text, "", LD, "會員卡點數存值歸零"},
    {"A62", "Y", K::Text, "", LD, "列印 Y.一律 N.有金額"},
    {"A66", "N", K::Text, "", LD, "加速"},
    {"A67", "N", K::Text, "", LD, "會員加速"},
    {"A79", "0", K::Text, "", LD, "折扣方式 0.平均 1.整筆 2.單品"},
    {"MQT", "Y", K::Text, "", LD, "數量模式"},
    {"UPR", "N", K::Text, "", LD, "三聯發票列印"},
    {"B02", "A", K::Text, "", LD, "月備份 Y.是 N.否 A.詢問"},
    {"A90", "N", K::Text, "", LD, "集點活動"},
    {"A91", "50", K::Text, "", LD, "集點 每點金額"},
    {"A92", "101/12/31", K::Text, "", LD, "集點 截止日"},
    {"A54", "", K::Text, "", LD, "廠商促銷折扣"},
    {"A55", "N", K::Text, "", LD, "類別促銷折扣"},
    {"A69", "09", K::Text, "", LD, "促銷種類"},
    // Read by their own readers
    {"*20", "N", K::Text, "", OWN, "生鮮碼_20"},
    {"*29", "N", K::Text, "", OWN, "生鮮碼_29"},
    {"*98", "N", K::Text, "", OWN, "生鮮碼_98"},
    {"B15", "3", K::Text, "", OWN, "標籤機PORT 0.無 1-4.COM"},
    {"B16", "20", K::Text, "", OWN, "標籤機間隔(ms)"},
    {"A17", "1", K::Text, "", OWN, "報表列印 1.本機 其他.出單機"},
    {"A18", "Y", K::Text, "", OWN, "報表列印刪除明細"},
    {"MG1", "Y", K::Text, "", OWN, "日報鍵1"},
    {"MG2", "Y", K::Text, "", OWN, "日報鍵2"},
    {"MG3", "Y", K::Text, "", OWN, "日報鍵3"},
    {"MG4", "Y", K::Text, "", OWN, "日報鍵4"},
    {"MG5", "Y", K::Text, "", OWN, "日報鍵5"},
    {"MG6", "Y", K::Text, "", OWN, "日報鍵6"},
    {"MG7", "Y", K::Text, "", OWN, "日報鍵7"},
    {"MG8", "Y", K::Text, "", OWN, "日報鍵8"},
    {"MG9", "Y", K::Text, "", OWN, "日報鍵9"},
    {"P04", "", K::Text, "", OWN, "出勤表印表機"},
    {"P05", "Pd3250II", K::Text, "", OWN, "錢櫃及帳單印表機"},
    {"A31", "0", K::Text, "", OWN, "取餐號碼位數 0.標準 2-5"},
    {"C98", "", K::Text, "", OWN, "程式更新時間"},
    {"Us0", "0", K::Text, "", OWN, "工作站0 出單 2.立即 1/3.出單機"},
    {"Us1", "0", K::Text, "", OWN, "工作站1 出單 2.立即 1/3.出單機"},
    {"Us2", "0", K::Text, "", OWN, "工作站2 出單 2.立即 1/3.出單機"},
    {"A11", "C:\\Prog\\Data\\", K::Text, "", OWN, "主機路徑"},
    {"A15", "", K::Text, "", OWN, "主機IP"},
    {"A16", "C:\\Prog\\Data\\", K::Text, "", OWN, "資料路徑"},
    {"A21", "Y", K::Text, "", OWN, "會員應稅 Y.應稅 N.免稅"},
    {"A30", "N", K::Text, "", OWN, "手動開錢櫃"},
    {"ALP", "N", K::Text, "", OWN, "設定輸入英文字"},
    {"SND", "N", K::Text, "", OWN, "列印贈品標記"},
    {"CA2", "br14400", K::Text, "", OWN, "信用卡機A 速率"},
    {"CA3", "db7", K::Text, "", OWN, "信用卡機A 資料位元"},
    {"CA4", "sb1", K::Text, "", OWN, "信用卡機A 停止位元"},
    {"CA5", "paEven", K::Text, "", OWN, "信用卡機A 同位檢查"},
    {"CA6", "Y", K::Text, "", OWN, "信用卡機A DCB"},
    {"CA7", "6000", K::Text, "", OWN, "信用卡機A 等待次數"},
    {"CA8", "480", K::Text, "", OWN, "信用卡機A 等待時間"},
    {"CB2", "br14400", K::Text, "", OWN, "信用卡機B 速率"},
    {"CB3", "db7", K::Text, "", OWN, "信用卡機B 資料位元"},
    {"CB4", "sb1", K::Text, "", OWN, "信用卡機B 停止位元"},
    {"CB5", "paEven", K::Text, "", OWN, "信用卡機B 同位檢查"},
    {"CB6", "Y", K::Text, "", OWN, "信用卡機B DCB"},
    {"CB7", "6000", K::Text, "", OWN, "信用卡機B 等待次數"},
    {"CB8", "480", K::Text, "", OWN, "信用卡機B 等待時間"},
    {"DS1", "", K::Text, "", OWN, "折價券一"},
    {"DS2", "", K::Text, "", OWN, "折價券二"},
    {"DS3", "", K::Text, "", OWN, "折價券三"},
    {"DS4", "", K::Text, "", OWN, "折價券四"},
    {"DS5", "", K::Text, "", OWN, "折價券五"},
    {"GI1", "", K::Text, "", OWN, "禮券一"},
    {"GI2", "", K::Text, "", OWN, "禮券二"},
    {"GI3", "", K::Text, "", OWN, "禮券三"},
    {"GI4", "", K::Text, "", OWN, "禮券四"},
    {"GI5", "", K::Text, "", OWN, "禮券五"},
};

// The catalogue by code, built on the first call and kept for the rest of the run. The pointers
// stay valid because kParams is a constant array with static lifetime. Codes must be unique: of
// two entries with the same code only the later would be found here, while stationParams() would
// still show both.
const QHash<QString, const StationParam*>& index()
{
    static const QHash<QString, const StationParam*> idx = [] {
        QHash<QString, const StationParam*> h;
        for (const StationParam& p : kParams)
            h.insert(QString::fromLatin1(p.code), &p);
        return h;
    }();
    return idx;
}

// Cuts white space at the end only, so that a code stored with padding matches its catalogue
// entry: "TP " becomes "TP". Blanks at the front stay, and a text of nothing but blanks becomes
// empty.
QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

}  // namespace

// A view of the table itself in catalogue order; nothing is copied, and it stays valid for the
// whole run.
std::span<const StationParam> stationParams() { return kParams; }

// An unknown code gives nullptr, so callers test the result. The match is exact: neither "a00" nor
// "TP " with a trailing blank is found. The entry belongs to the catalogue and must not be
// deleted.
const StationParam* findStationParam(const QString& code) { return index().value(code, nullptr); }

// A missing row and an empty one are different things. Without a row the built-in value holds;
// with one, SDATA counts as it stands, even when empty. For A96, no row gives "1" but a row with
// empty SDATA gives an empty text. *TT, CAS and IC4 depart from this. The text is not trimmed in
// general, and the parameter's kind plays no part: turning it into a number is left to the caller.
QString paramText(const StationParam& p, const PublRow* row)
{
    const QString builtIn = QString::fromUtf8(p.builtIn);
    if (!row)
        return builtIn;
    const QString code = QString::fromLatin1(p.code);
    // For *TT the row's SDATA is only a switch and MEMO holds the value: "Y" with a memo of " 21 "
    // gives "21", while any other SDATA, a small "y" included, gives an empty text.
    if (code == QLatin1String("*TT"))
        return row->sData.trimmed() == QLatin1String("Y") ? row->memo.trimmed() : QString();
    // For these two codes an empty SDATA counts as not set, so CAS gives "1" again. A single blank
    // is not empty and is returned as it is.
    if ((code == QLatin1String("CAS") || code == QLatin1String("IC4")) && row->sData.isEmpty())
        return builtIn;
    return row->sData;
}

// The whole text, apart from blanks around it, must be a decimal integer that fits an int: " 12 "
// gives 12 and "010" gives 10, but "12a", "3.5", an empty text and a number too large all give 0.
// A caller cannot tell such a 0 from a stored "0".
int paramInt(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

// Gives the whole part of a decimal number and drops the fraction without rounding: "10000.75"
// gives 10000 and "-12.9" gives -12. The text is checked by hand from left to right, so forms such
// as "1,000" or "1e3" give 0 instead of being read in part.
qint64 paramDecimal(const QString& text)
{
    const QString t = text.trimmed();
    // sign, digits, optionally "." and digits; nothing else
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        neg = t[i++] == '-';
    const qsizetype intStart = i;
    // isDigit also accepts digits of other scripts, such as full-width ones; the test below 128
    // leaves only 0 to 9.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    const QString whole = t.mid(intStart, i - intStart);
    qsizetype fracDigits = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            ++fracDigits;
        }
    }
    // Characters left over make the whole text invalid: in "12x" the scan stops at index 2 of 3.
    // The second test catches an empty text, a lone sign and a lone ".". "5." passes and gives 5.
    if (i != t.size() || (whole.isEmpty() && fracDigits == 0))
        return 0;
    // A fraction alone, such as ".5", is well formed but has no whole part.
    if (whole.isEmpty())
        return 0;
    bool ok = false;
    // The digits are converted without their sign, so what does not fit a positive qint64 gives 0
    // and the negation below cannot overflow. The smallest qint64, -9223372036854775808, therefore
    // gives 0 as well.
    const qint64 v = whole.toLongLong(&ok);
    if (!ok)
        return 0;
    return neg ? -v : v;
}

// Fills rows with the table's contents, keyed by code, including codes the catalogue does not
// know. The map is emptied before the query, so after a failed one it holds no values of an
// earlier load. No built-in values are put in: a code without a row is simply absent, and
// paramText expects a null row for it.
bool loadPublRows(const QSqlDatabase& db, PublRows* rows, QString* error)
{
    rows->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID_NO, SDATA, MEMO FROM LOC_PUBL"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // The key is trimmed so that a lookup by catalogue code finds it; SDATA and MEMO are kept as
    // stored. A NULL in either becomes an empty string, which paramText treats as a row with an
    // empty value.
    while (q.next())
        rows->insert(rightTrimmed(q.value(0).toString()), {q.value(1).toString(), q.value(2).toString()});
    return true;
}

// Asks the database anew on each call, so a changed row is seen at once. A row's SDATA is returned
// as it stands, even when empty, and the exceptions of paramText do not apply: CAS with an empty
// SDATA gives an empty text here, not "1". memo may be null; otherwise it is cleared first, so a
// fallback to the built-in value does not leave an older memo in it.
QString Read_Publ(const QSqlDatabase& db, const QString& code, QString* memo)
{
    if (memo)
        memo->clear();
    const StationParam* p = findStationParam(code);
    const QString builtIn = p ? QString::fromUtf8(p->builtIn) : QString();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT SDATA, MEMO FROM LOC_PUBL WHERE ID_NO = ?"));
    q.addBindValue(code);
    // The order of the tests matters: a code of more than three characters, longer than any in the
    // catalogue, is never sent to the database, and next() runs only after a successful exec(). A
    // failed query and a missing row look the same to the caller: both give the built-in value, or
    // an empty text for an unknown code.
    if (code.size() > 3 || !q.exec() || !q.next())
        return builtIn;
    if (memo)
        *memo = q.value(1).toString();
    return q.value(0).toString();
}

QString Read_Publ(const QString& code, QString* memo)
{
    // While DM is null no query is made, and the answer is the same as for a missing row: memo
    // emptied, and the built-in value or an empty text. Parameters can therefore be asked for
    // before DM is set.
    if (!DM) {
        if (memo)
            memo->clear();
        const StationParam* p = findStationParam(code);
        return p ? QString::fromUtf8(p->builtIn) : QString();
    }
    return Read_Publ(DM->Database1(), code, memo);
}
