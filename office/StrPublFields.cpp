/*
 * Holds the static table that describes the settings screen, one row per station parameter, and
 * answers questions about it. The functions are read-only and derive their answers from the table:
 * pages and inner pages come from the order of its rows, offered values from a '|' separated text,
 * and the name of a second field from the name of the first. A separate set of codes decides which
 * parameters a reset touches. Nothing here reads or writes the database; a row only says how its
 * value is to be shown and stored. Returned pointers and spans refer to the static table itself,
 * so they stay valid while the program runs.
 */
#include "office/StrPublFields.h"

#include <QSet>

namespace StrPubl {

namespace {
using K = FieldKind;
using S = Storage;

// Row order is meaningful: pages() and subPages() list names by first appearance, and findField()
// stops at the first row with a code, so codes must stay unique. Field names need not be: A11 and
// A16 share Ed_Path. For ItemNumber rows the position in the value list is what gets stored, so
// "br9600" in CO3 is saved as 6 (br110 is 0); inserting or moving an item there changes the
// meaning of rows already saved. The same list in CA2 and CB2 is stored as text. New items belong
// at the end of an ItemNumber list.
const Field kFields[] = {
    {"電子章抬頭", "發票機", "A06", "ED_YN", K::Combo, "Y|N|U", 0, "", S::Text},
    {"電子章抬頭", "發票機", "A07", "ED_Page", K::Combo, "9|10|11|12|13|14|15|16", 0, "", S::Text},
    {"電子章抬頭", "發票機", "A08", "ED_MchPort", K::Combo, "0|1|2|3|4|5|6|7|8|9|10", 0, "", S::Text},
    {"電子章抬頭", "發票機", "A10", "Ed_Type", K::Combo, "0|1|2|3|4", 0, "", S::Text},
    {"電子章抬頭", "發票機", "A12", "ED_CMD", K::Combo, "1|2|3|4", 0, "1", S::Text},
    {"電子章抬頭", "發票機", "A13", "Ed_Pdc_Name_YN", K::ReadOnly, "1|2|3", 0, "1", S::Text},
    {"電子章抬頭", "發票機", "INV", "Inv_Mode", K::Combo, "0|1", 0, "0", S::Text},
    {"電子章抬頭", "發票機", "PRN", "Prn_Mode", K::Combo, "0|1", 0, "0", S::Text},
    {"電子章抬頭", "發票機", "CPA", "Ed_Cash_Pass", K::Combo, "Y|N", 0, "N", S::Text},
    {"電子章抬頭", "發票機", "CRS", "Ed_Cash_Rs232", K::Combo, "0|1|2|3|4|5|6|9", 0, "0", S::Text},
    {"電子章抬頭", "發票機", "LQP", "ComboBox1", K::Combo, "", 0, "", S::Text},
    {"電子章抬頭", "發票機", "A34", "Ed_7688Cmd", K::Combo, "N|Y", 0, "N", S::Text},
    {"電子章抬頭", "發票機", "A53", "Ed_Voice_Run", K::Combo, "Y|N", 0, "N", S::Text},
    {"電子章抬頭", "電子章抬頭", "A01", "ED_Tit1", K::Text, "", 30, "", S::Text},
    {"電子章抬頭", "電子章抬頭", "A02", "ED_Tit2", K::Text, "", 30, "", S::Text},
    {"電子章抬頭", "電子章抬頭", "A03", "ED_TIT3", K::Text, "", 30, "", S::Text},
    {"電子章抬頭", "電子章抬頭", "A04", "ED_TIT4", K::Text, "", 30, "", S::Text},
    {"電子章抬頭", "電子章抬頭", "A05", "ED_TIT5", K::Text, "", 30, "", S::Text},
    {"電子章抬頭", "電子章抬頭", "SGY", "ED_TIT_YN", K::Combo, "Y|N", 0, "Y", S::Text},
    {"電子章抬頭", "電子章抬頭", "A23", "ED_Alarm_Qty", K::Combo, "1|2|3|4|5|6|7|8|9|10|11|12", 0, "5", S::Text},
    {"電子章抬頭", "電子章抬頭", "A43", "ED_TIT_Head", K::Text, "", 30, "", S::Text},
    {"電子章抬頭", "電子章抬頭", "A44", "ED_TIT_End", K::Text, "", 30, "", S::Text},
    {"電子章抬頭", "電子章抬頭", "N91", "ED_NO_YN", K::Combo, "N|Y", 0, "N", S::Text},
    {"電子章抬頭", "電子章抬頭", "N92", "Ed_NO_IP", K::Text, "", 16, "", S::Text},
    {"電子章抬頭", "電子章抬頭", "N93", "ED_NO_PATH", K::Text, "", 40, "c:\\prog\\data\\Pos_Loc.GDB", S::Text},
    {"電子章抬頭", "電子章抬頭", "N94", "ED_NO_Reset", K::Text, "", 16, "10000", S::Text},
    {"電子章抬頭", "電子章抬頭", "A99", "ED_Mch_TiT", K::Combo, "A|B|C|D|E|F|G", 0, "", S::Text},
    {"電子章抬頭", "客顯器", "A00", "ED_Tit0", K::Text, "", 30, "", S::Text},
    {"電子章抬頭", "客顯器", "CO1", "ED_DISTYPE", K::Combo, "0|1|2|3|4", 0, "0", S::Text},
    {"電子章抬頭", "客顯器", "CO2", "ComboPortNum", K::Combo, "0|1|2|3|4|5|6|7|8|9", 0, "0", S::ItemNumber},
    {"電子章抬頭", "客顯器", "CO3", "ComboBaudrate", K::Combo, "br110|br300|br600|br1200|br2400|br4800|br9600|br14400|br19200|br38400|br56000|br57600|br115200|br128000|br256000", 0, "br9600", S::ItemNumber},
    {"電子章抬頭", "客顯器", "CO4", "ComboDatabits", K::Combo, "db4|db5|db6|db7|db8", 0, "db8", S::ItemNumber},
    {"電子章抬頭", "客顯器", "CO5", "ComboStopbits", K::Combo, "sb1|sb15|sb2", 0, "sb2", S::ItemNumber},
    {"電子章抬頭", "客顯器", "CO6", "ComboParity", K::Combo, "paNone|paOdd|paEven|paMark|paSpace", 0, "paNone", S::ItemNumber},
    {"電子章抬頭", "客顯器", "CO7", "CupDispDCB", K::Combo, "Y|N", 0, "Y", S::Text},
    {"電子章抬頭", "第二台發票機", "A45", "ED_MchPort2", K::Combo, "0|1|2|3|4|5|6", 0, "7", S::Text},
    {"電子章抬頭", "第二台發票機", "A46", "ED_CMD2", K::Combo, "1|2|3|4", 0, "3", S::Text},
    {"主機 IP", "", "A11", "Ed_Path", K::Text, "", 40, "C:\\Prog\\Data\\", S::Text},
    {"主機 IP", "", "A15", "Ed_IP", K::Text, "", 16, "Y", S::Text},
    {"主機 IP", "", "A16", "Ed_Path", K::Text, "", 40, "C:\\Prog\\Data\\", S::Text},
    {"主機 IP", "", "A30", "Ed_CashYN", K::Combo, "N|Y", 0, "N", S::Text},
    {"主機 IP", "", "A31", "Ed_Print_Len", K::ReadOnly, "0|2|3|4|5", 0, "0", S::Text},
    {"主機 IP", "", "MU1", "Ed_Music1", K::Text, "", 0, "C:\\WINDOWS\\Media\\ringin.wav", S::Text},
    {"主機 IP", "", "MU2", "Ed_Music2", K::Text, "", 0, "C:\\WINDOWS\\Media\\ringin.wav", S::Text},
    {"禮卷", "折價(優惠)卷", "DS1", "Ed01_2", K::Combo, "飲品卷.A|蛋糕卷.B", 0, "", S::TwoValued},
    {"禮卷", "折價(優惠)卷", "DS2", "Ed02_2", K::Combo, "飲品卷.A|蛋糕卷.B", 0, "", S::TwoValued},
    {"禮卷", "折價(優惠)卷", "DS3", "Ed03_2", K::Combo, "飲品卷.A|蛋糕卷.B", 0, "", S::TwoValued},
    {"禮卷", "折價(優惠)卷", "DS4", "Ed04_2", K::Combo, "飲品卷.A|蛋糕卷.B", 0, "", S::TwoValued},
    {"禮卷", "折價(優惠)卷", "DS5", "Ed05_2", K::Combo, "飲品卷.A|蛋糕卷.B", 0, "", S::TwoValued},
    {"禮卷", "禮卷", "GI1", "Gi01_2", K::Combo, "", 0, "", S::TwoValued},
    {"禮卷", "禮卷", "GI2", "Gi02_2", K::Combo, "", 0, "", S::TwoValued},
    {"禮卷", "禮卷", "GI3", "Gi03_2", K::Combo, "", 0, "", S::TwoValued},
    {"禮卷", "禮卷", "GI4", "Gi04_2", K::Combo, "", 0, "", S::TwoValued},
    {"禮卷", "禮卷", "GI5", "Gi05_2", K::Combo, "", 0, "", S::TwoValued},
    {"掃瞄器/信用卡", "掃瞄器", "SC2", "ScanPortNum", K::Combo, "0|1|2|3|4", 0, "0", S::ItemNumber},
    {"掃瞄器/信用卡", "掃瞄器", "SC3", "ScanBaudrate", K::Combo, "br110|br300|br600|br1200|br2400|br4800|br9600|br14400|br19200|br38400|br56000|br57600|br115200|br128000|br256000", 0, "br9600", S::ItemNumber},
    {"掃瞄器/信用卡", "掃瞄器", "SC4", "ScanDatabits", K::Combo, "db4|db5|db6|db7|db8", 0, "db8", S::ItemNumber},
    {"掃瞄器/信用卡", "掃瞄器", "SC5", "ScanStopbits", K::Combo, "sb1|sb15|sb2", 0, "sb1", S::ItemNumber},
    {"掃瞄器/信用卡", "掃瞄器", "SC6", "ScanParity", K::Combo, "paNone|paOdd|paEven|paMark|paSpace", 0, "paNone", S::ItemNumber},
    {"掃瞄器/信用卡", "掃瞄器", "SC7", "ScanDCB", K::Combo, "Y|N", 0, "Y", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA0", "CardBank1", K::Combo, "01|02|03|04|05|06|07|08|09|10", 0, "01", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA1", "CardPortNum1", K::Combo, "0|1|2|3|4", 0, "0", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA2", "CardBaudrate1", K::Combo, "br110|br300|br600|br1200|br2400|br4800|br9600|br14400|br19200|br38400|br56000|br57600|br115200|br128000|br256000", 0, "br14400", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA3", "CardDatabits1", K::Combo, "db4|db5|db6|db7|db8", 0, "db7", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA4", "CardStopbits1", K::Combo, "sb1|sb15|sb2", 0, "sb1", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA5", "CardParity1", K::Combo, "paNone|paOdd|paEven|paMark|paSpace", 0, "paEven", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA6", "CardDCB1", K::Combo, "Y|N", 0, "Y", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA7", "CardCount1", K::Text, "", 0, "6000", S::Text},
    {"掃瞄器/信用卡", "信用卡1", "CA8", "CardTime1", K::Text, "", 0, "480", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB0", "CardBank2", K::Combo, "01|02|03|04|05|06|07|08|09|10", 0, "02", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB1", "CardPortNum2", K::Combo, "0|1|2|3|4", 0, "0", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB2", "CardBaudrate2", K::Combo, "br110|br300|br600|br1200|br2400|br4800|br9600|br14400|br19200|br38400|br56000|br57600|br115200|br128000|br256000", 0, "br14400", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB3", "CardDatabits2", K::Combo, "db4|db5|db6|db7|db8", 0, "db7", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB4", "CardStopbits2", K::Combo, "sb1|sb15|sb2", 0, "sb1", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB5", "CardParity2", K::Combo, "paNone|paOdd|paEven|paMark|paSpace", 0, "paEven", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB6", "CardDCB2", K::Combo, "Y|N", 0, "Y", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB7", "CardCount2", K::Text, "", 0, "6000", S::Text},
    {"掃瞄器/信用卡", "信用卡2", "CB8", "CardTime2", K::Text, "", 0, "480", S::Text},
    {"IC卡", "", "ICP", "ComboBox0", K::Combo, "", 0, "", S::Text},
    {"IC卡", "", "IC1", "IC_Mode", K::Combo, "0|1", 0, "0", S::Text},
    {"IC卡", "", "IC2", "IC_Print", K::Combo, "Y|N", 0, "N", S::Text},
    {"IC卡", "", "IC3", "IC_INV", K::Combo, "Y|N", 0, "Y", S::Text},
    {"IC卡", "", "K14", "Ed_Key3002C", K::Combo, "Y|N", 0, "N", S::Text},
    {"IC卡", "", "IC4", "ED_ICSave_NO", K::Text, "", 0, "", S::Text},
    {"IC卡", "", "IC5", "ED_IC_Prn", K::Combo, "Y|N", 0, "N", S::Text},
    {"IC卡", "", "IC0", "ED_IC_Type", K::Combo, "1|2", 0, "1", S::Text},
    {"IC卡", "", "A52", "ED_POINT_CashYN", K::Combo, "Y|N", 0, "N", S::Text},
    {"IC卡", "", "A57", "Ed_IC_AmtTo0", K::Combo, "Y|N", 0, "N", S::Text},
    {"IC卡", "", "A61", "ED_POINT_CashWORD", K::Text, "", 0, "", S::Text},
    {"IC卡", "", "A87", "ED_IC_Chek_AmtYN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵1", "CKE", "Ed_Cash_Key", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "TMP", "Ed_Tmp_Key", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K01", "Ed_Key2006", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K02", "Ed_Key2003", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K03", "Ed_Key3001", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K04", "Ed_Key3002", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K05", "Ed_Key3004", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K06", "Ed_Key3003", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K07", "Ed_Key2010", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵1", "K08", "Ed_Key2012", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵1", "K09", "Ed_Key2011", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵1", "K10", "Ed_Key2009", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K11", "Ed_Key1009", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵1", "K12", "Ed_Key3005", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵1", "K13", "Ed_Key2009M", K::Combo, "0|1|2", 0, "0", S::Text},
    {"功能/按鍵", "按鍵1", "K15", "Ed_Key3007", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵1", "K16", "Ed_Key2005", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵1", "A79", "Ed_Key2010M", K::Combo, "0|1|2", 0, "0", S::Text},
    {"功能/按鍵", "按鍵1", "A80", "Ed_Key2010A", K::Combo, "0|1|2", 0, "0", S::Text},
    {"功能/按鍵", "按鍵2", "MG1", "ED_Mgr1", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵2", "MG2", "ED_Mgr2", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵2", "MG3", "ED_Mgr3", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵2", "MG4", "ED_Mgr4", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵2", "MG5", "ED_Mgr5", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵2", "MG6", "ED_Mgr6", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵2", "MG7", "ED_Mgr7", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵2", "MG8", "ED_Mgr8", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵2", "MG9", "ED_Mgr9", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵3", "K21", "Ed_Key4021", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵3", "K22", "Ed_Key4022", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵3", "K23", "Ed_Key4023", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵3", "K24", "Ed_Key400901", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵3", "A76", "Ed_Amt_Pass", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵3", "A77", "Ed_Vip_Pass", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵3", "A78", "Ed_Inq_QtyYN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵3", "A83", "Ed_Inq_CostYN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵3", "A84", "Ed_Del_Pass", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "按鍵3", "K25", "Ed_Key4003", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵3", "K26", "Ed_Key4004", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "按鍵3", "A85", "Ed_Send_Pass", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能1", "A17", "ED_PRN_Loc", K::Combo, "1|2|3|4", 0, "1", S::Text},
    {"功能/按鍵", "功能1", "A18", "Ed_Del_prin", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能1", "A19", "ED_PUB_CARD", K::Text, "", 15, "", S::Text},
    {"功能/按鍵", "功能1", "A20", "Ed_Contr_NO", K::Text, "", 15, "", S::Text},
    {"功能/按鍵", "功能1", "A21", "Ed_Vip_Tax", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能1", "SND", "Ed_Send", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能1", "ALP", "Ed_Alpha", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能1", "PUO", "ED_PU_Over", K::Combo, "0|1", 0, "1", S::Text},
    {"功能/按鍵", "功能1", "PUA", "ED_PU_Amt", K::Text, "", 15, "10000", S::Text},
    {"功能/按鍵", "功能1", "REL", "ED_REL_AMT", K::Text, "", 15, "200000", S::Text},
    {"功能/按鍵", "功能1", "RIS", "ED_DisCount", K::Text, "", 15, "10000", S::Text},
    {"功能/按鍵", "功能1", "RTT", "ED_DisTTT", K::Text, "", 15, "10000", S::Text},
    {"功能/按鍵", "功能1", "A48", "ed_GEN_FIELD_SP", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能1", "A51", "ED_PUB_CARDYN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能2", "*29", "Sea29", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能2", "*98", "Sea98", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能2", "*20", "Sea20", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能2", "*TT", "SeaTT", K::Combo, "Y|N", 0, "N", S::TwoValued},
    {"功能/按鍵", "功能2", "UPA", "ED_UPA", K::Combo, "0|1", 0, "0", S::Text},
    {"功能/按鍵", "功能2", "CAS", "Ed_Card_Amt", K::Combo, "1|2|3", 0, "1", S::Text},
    {"功能/按鍵", "功能2", "A22", "Ed_Vip_Amt", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能2", "LN2", "Ed_len12", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能2", "LN7", "Ed_len7", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能2", "A49", "ed_Sea_Len", K::Combo, "6|8", 0, "6", S::Text},
    {"功能/按鍵", "功能2", "A56", "ed_Co_NO_Prn", K::Combo, "1|2|3", 0, "2", S::Text},
    {"功能/按鍵", "功能2", "A60", "ed_Co_NO_Show", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能2", "A66", "ed_Add_Speed", K::Combo, "N|Y|A", 0, "N", S::Text},
    {"功能/按鍵", "功能2", "A67", "ed_Add_Speed_Member", K::Combo, "N|Y|A", 0, "N", S::Text},
    {"功能/按鍵", "功能2", "A82", "ed_chg_date_ini", K::Text, "", 15, "1911/01/01", S::Text},
    {"功能/按鍵", "功能3", "UPR", "ed_U_PRN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能3", "MQT", "Ed_MQTY_SW", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能3", "KSP", "Ed_Key_PRN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能3", "PP1", "Ed_Key_NoInqu", K::Combo, "1|2", 0, "1", S::Text},
    {"功能/按鍵", "功能3", "PO1", "ED_Vip_PointYN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能3", "PO2", "ED_POINT_RATE", K::Text, "", 15, "1", S::Text},
    {"功能/按鍵", "功能3", "PO6", "ED_AMT_RATE", K::Text, "", 15, "300", S::Text},
    {"功能/按鍵", "功能3", "PO5", "ED_POINT_MinAmt", K::Text, "", 15, "0", S::Text},
    {"功能/按鍵", "功能3", "A26", "ED_Vip_InquKEY", K::Combo, "0|1|2", 0, "0", S::Text},
    {"功能/按鍵", "功能3", "A33", "ED_Vip_InquSmart", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能4", "PO3", "ed_Amt0_Save", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能4", "PO4", "ed_Amt0_Print", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能4", "HOS", "ed_OnLine_Host", K::Combo, "Y|N|A", 0, "N", S::Text},
    {"功能/按鍵", "功能4", "A27", "ed_Print_LF", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能4", "A32", "ed_ID_LEN", K::Combo, "2|3|4|5|6", 0, "0", S::Text},
    {"功能/按鍵", "功能4", "A36", "ed_Scan_Voc", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能4", "A37", "Ed_Music3", K::Text, "", 0, "\\PROG\\01.MP3", S::Text},
    {"功能/按鍵", "功能5", "A28", "ed_VCode_Prn", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能5", "MMS", "ED_MMS", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能5", "A35", "ED_DISROL_Name", K::Text, "", 6, "折價券", S::Text},
    {"功能/按鍵", "功能5", "A38", "ED_GIVE_NAME", K::Text, "", 6, "禮  券", S::Text},
    {"功能/按鍵", "功能5", "A39", "ed_Code87", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能5", "A42", "ed_Code86", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能5", "A50", "ed_Code80", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能5", "A59", "Ed_Inv_Tax_SW", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能5", "A81", "ED_CONSUMER_NAME", K::Text, "", 6, "消費券", S::Text},
    {"功能/按鍵", "折扣", "CPD", "ED_PD_DIS", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "折扣", "CPT", "ED_PD_AMT", K::Combo, "0|1|2", 0, "0", S::Text},
    {"功能/按鍵", "折扣", "CPM", "ED_PD_MON", K::Combo, "0|1|2", 0, "0", S::Text},
    {"功能/按鍵", "折扣", "A24", "ED_Count_SW", K::Combo, "1|2", 0, "1", S::Text},
    {"功能/按鍵", "折扣", "A25", "ED_Count_SW_All", K::Combo, "1|2", 0, "1", S::Text},
    {"功能/按鍵", "折扣", "A40", "ed_TTT_PRN", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "折扣", "A41", "ed_DIS_PRN", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "折扣", "A47", "ed_Dis_Mode", K::Combo, "1|2", 0, "1", S::Text},
    {"功能/按鍵", "折扣", "A54", "ed_Fac_Price", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "折扣", "A55", "ed_Item_Price", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "折扣", "A58", "ed_sub_Amt", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能6", "A62", "ed_SHET_YN_SW", K::Combo, "Y|N", 0, "Y", S::Text},
    {"功能/按鍵", "功能6", "A63", "ed_RECOUNT_Sw", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能6", "A64", "ed_Limit_sw", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能6", "A65", "ed_Limit_Member_sw", K::Combo, "N|Y|A", 0, "N", S::Text},
    {"功能/按鍵", "功能6", "A68", "ed_Limit_Bat_sw", K::Combo, "N|Y|A", 0, "N", S::Text},
    {"功能/按鍵", "功能6", "A69", "ed_Prom_Str", K::Combo, "09|06789", 0, "09", S::Text},
    {"功能/按鍵", "功能7", "A71", "Ed_DisUse_Amt", K::Text, "", 15, "0", S::Text},
    {"功能/按鍵", "功能7", "A72", "Ed_DisUse_Qty", K::Text, "", 15, "0", S::Text},
    {"功能/按鍵", "功能7", "A73", "Ed_Give_Send_YN", K::Combo, "N|Y|A", 0, "N", S::Text},
    {"功能/按鍵", "功能7", "A74", "Ed_Give_Send_AMT", K::Text, "", 15, "0", S::Text},
    {"功能/按鍵", "功能7", "A75", "Ed_Give_Send_Use", K::Text, "", 15, "0", S::Text},
    {"功能/按鍵", "功能7", "A86", "ED_2Scr_YN", K::Combo, "N|Y|A", 0, "Y", S::Text},
    {"功能/按鍵", "功能7", "A88", "Ed_KeySort", K::Combo, "1|2|3", 0, "1", S::Text},
    {"功能/按鍵", "功能7", "A89", "Ed_Take_Type", K::Combo, "1|2", 0, "1", S::Text},
    {"功能/按鍵", "功能7", "A95", "Ed_App_Clear", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "功能7", "A98", "Ed_TypeSort", K::Combo, "1|2|", 0, "1", S::Text},
    {"功能/按鍵", "集點", "A14", "Ed_Bar_Prin", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "集點", "A90", "Ed_CHpoint_YN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "集點", "A91", "Ed_CHpoint_AMT", K::Text, "", 15, "50", S::Text},
    {"功能/按鍵", "集點", "A92", "Ed_CHpoint_DATE", K::Text, "", 15, "101/12/31", S::Text},
    {"功能/按鍵", "集點", "A93", "Ed_CHpoint_Name", K::Text, "", 15, "", S::Text},
    {"功能/按鍵", "集點", "A94", "Ed_CHpoint_PRN", K::Combo, "", 0, "", S::Text},
    {"功能/按鍵", "集點", "A97", "ED_PromYN", K::Combo, "Y|N", 0, "N", S::Text},
    {"功能/按鍵", "集點", "B03", "Ed_CHpoint_No", K::Text, "", 15, "00001", S::Text},
    {"功能/按鍵", "集點", "B05", "Ed_CHpoint_Tel", K::Text, "", 15, "", S::Text},
    {"功能/按鍵", "功能8", "A96", "Ed_Get_price", K::Combo, "1|2|3|4", 0, "1", S::Text},
    {"功能/按鍵", "功能8", "B01", "Ed_dateBackup", K::Combo, "Y|N|A", 0, "Y", S::Text},
    {"功能/按鍵", "功能8", "B02", "Ed_monthBackup", K::Combo, "Y|N|A", 0, "A", S::Text},
    {"功能/按鍵", "功能8", "B15", "Ed_TSC_ComPort", K::Combo, "0|1|2|3|4", 0, "3", S::Text},
    {"功能/按鍵", "功能8", "B16", "Ed_TSC_ComDelay", K::Combo, "10|20|30|40|50|60|70|", 0, "20", S::Text},
    {"功能/按鍵", "功能8", "B17", "Ed_Get_Send", K::Combo, "1|2|3|4", 0, "3", S::Text},
};

// Codes that go back to their screen default on a reset. The set is kept by hand, apart from the
// table: a new table row is not reset until its code is added here, and a renamed code has to be
// changed in both places. Membership can differ within a group, for example CO1 to CO6 are listed
// and CO7 is not, so it can't be worked out from a code's prefix.
const QSet<QString>& resetCodes()
{
    // Built once, on the first call, and shared by later ones; C++ makes this initialisation
    // thread-safe. A QSet has no order, so the sequence of the codes below has no effect, and a
    // code entered twice would count once.
    static const QSet<QString> s = {
        "A00", "A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A10", "A11", "A16", "A12", "A13", "CO1",
        "CO2", "CO3", "CO4", "CO5", "CO6", "SGY", "A14", "A15", "A17", "A18", "A19", "A20", "A21", "A22", "A51",
        "SND", "A30", "A31", "INV", "PRN", "ALP", "UPA", "CKE", "TMP", "CAS", "CPD", "CPT", "IC1", "IC2", "IC3",
        "UPR", "CPA", "CRS", "PP1", "K14", "K15"};
    // Returning a reference is fine because the set is static and outlives the call; callers get
    // no copy and can't change it.
    return s;
}
}  // namespace

// The span takes its length from the array, so a row added to the table is seen by callers without
// a count to maintain. It is a view and copies nothing; its entries come in table order.
std::span<const Field> fields() { return kFields; }

// Looks a parameter up by its code, not by its field name, which would be ambiguous for Ed_Path.
// The match is exact: "A11" is found, while "a11" or "A11 " with a trailing blank is not, so text
// read from a padded column must be trimmed first. The caller must not delete the result.
const Field* findField(const QString& code)
{
    // A plain scan from the top. Iterating by reference matters here: the address returned is that
    // of the table's own entry, whereas the address of a loop copy would dangle after the return.
    for (const Field& f : kFields)
        if (code == QLatin1String(f.code))
            return &f;
    // An unknown code is an ordinary outcome, so the caller has to test for null before using the
    // row.
    return nullptr;
}

// Splits the offered values in the order of the table. That order must be kept by whoever shows
// them, since for ItemNumber fields the index in this list is the stored value: "sb1|sb15|sb2"
// gives sb1 = 0, sb15 = 1 and sb2 = 2. The screen default is not added, so a default that the list
// lacks does not appear in the result.
QStringList valuesOf(const Field& f)
{
    // Some lists hold Chinese text, such as "飲品卷.A|蛋糕卷.B", so the bytes must be decoded as UTF-8
    // before splitting; Latin-1 would garble them.
    const QString v = QString::fromUtf8(f.values);
    // Splitting an empty text would give a list with one empty item, which would look like a blank
    // choice. The early return makes "no values" a list of size 0. Text fields end up here, and so
    // do drop-downs whose row names no values, such as LQP or GI1.
    if (v.isEmpty())
        return {};
    // Empty parts are kept by default, so a trailing '|' is a deliberate blank choice: "1|2|"
    // gives three items, "1", "2" and an empty one. Skipping empty parts would drop that choice. A
    // value itself can't contain '|'.
    return v.split(QLatin1Char('|'));
}

// Gives the name of the partner field whose content goes to Memo, or an empty text when the
// parameter has just one field. An empty result is therefore the test for "no second field";
// secondValues() can't serve for that, as it is also empty for two-valued rows without a fixed
// list.
QString secondField(const Field& f)
{
    const QString field = QString::fromLatin1(f.field);
    // SeaTT is two-valued too but does not follow the _2/_1 naming, so it has to be caught before
    // the general rule, which would turn it into "SeaT1".
    if (field == QLatin1String("SeaTT"))
        return QStringLiteral("SeaTT_NO");
    // Text and ItemNumber rows stop here. Without this check their names would be cut as well, and
    // ED_Tit2 would yield ED_Tit1, the field of another parameter. What gets past it must end in a
    // one-character suffix: "Ed01_2" has 6 characters, the first 5 are kept and "1" is appended. A
    // new two-valued row has to follow this naming or get its own case above.
    if (f.storage != Storage::TwoValued)
        return {};
    // Ed01_2 -> Ed01_1, Gi01_2 -> Gi01_1
    return field.left(field.size() - 1) + QLatin1Char('1');
}

// Choices for the second field, which only the DS rows have. For the GI rows and *TT the list is
// empty although secondField() names a field, so an empty list does not mean that the field is
// absent.
QStringList secondValues(const Field& f)
{
    // Decided by the prefix of the code, not by storage or page, so a new parameter whose code
    // starts with "DS" would get this list as well. The comparison is case-sensitive.
    if (QLatin1String(f.code).startsWith(QLatin1String("DS"))) {
        QStringList l;
        // Both ends are included: 20, 25, 30 up to 100, which makes 17 entries. With a step of 5,
        // an upper end that is not 20 plus a multiple of 5 would not be reached.
        for (int a = 20; a <= 100; a += 5)
            l << QString::number(a);
        // The entries are plain decimal digits without a sign or unit, in rising order.
        return l;
    }
    return {};
}

// An exact lookup in the set; the table is not consulted. A code that exists nowhere gives false,
// just like a known code that is not reset, such as "CO7", so false says nothing about whether the
// parameter exists.
bool inReset(const QString& code) { return resetCodes().contains(code); }

// Collects each outer page once, at its first appearance. The first row makes "電子章抬頭" the first
// page and the last new name is "功能/按鍵", giving six in all. The list is built anew on each call,
// so a caller that needs it often should keep its copy.
QStringList pages()
{
    QStringList r;
    // The check against the names collected so far removes repeats even if rows of one page are
    // not next to each other. Comparison is by the full text, so a page name spelt differently in
    // a single row would show up as an extra page.
    for (const Field& f : kFields)
        if (!r.contains(QString::fromUtf8(f.page)))
            r << QString::fromUtf8(f.page);
    return r;
}

// Works like pages() for the inner pages of one outer page. The order is that of the rows, not of
// the names: under "功能/按鍵" the page "折扣" comes after "功能5" and before "功能6". The name passed in
// must match exactly, as pages() returns it.
QStringList subPages(const QString& page)
{
    QStringList r;
    // The outer page is compared first because inner names can repeat an outer one: "禮卷" is both.
    // *f.sub looks at the first character, which is the terminating zero for "", so rows without
    // an inner page add no blank entry. This needs a real string in each row: a null pointer in
    // sub would crash here.
    for (const Field& f : kFields)
        if (QString::fromUtf8(f.page) == page && *f.sub && !r.contains(QString::fromUtf8(f.sub)))
            r << QString::fromUtf8(f.sub);
    // Empty for an outer page without inner pages, such as "主機 IP", and equally for an unknown
    // name; a caller that must tell these apart has to check pages() first.
    return r;
}

}  // namespace StrPubl
