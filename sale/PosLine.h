#pragma once
// One line of the open sale as the scratch table Pos_Data holds it: every column the sale
// screen writes, as text (amounts are whole units held as text). The lists below pair each
// column with the sale screen's line field, so the copying between the window, this struct and
// the table is written once.
#include <QString>

// Columns that are a line field both ways: written from the field, read back into it.
#define POS_LINE_FIELDS(X)                                                                                   \
    X(Tab_No, Edit16) X(Pdc_No, Ed_Bar_Code) X(Bar_Code, Ed_Pdc_No) X(Pdc_Name, Ed_Pdc_Name)                 \
    X(Inv_Name, Ed_Inv_Name) X(Pdc_Type, Ed_Pdc_type) X(Sal_Qty, Ed_Qty) X(U_Price, ED_Price)                \
    X(Price_ADD, Ed_Price_Add) X(CALORIE, Ed_CALORIE) X(CALORIE_ADD, ED_CALORIE_ADD) X(Amt, ED_AMT)          \
    X(Sal_Code, Ed_Sal_Code) X(PRN_SEND, ED_PRN_SEND) X(POINT_YN, ED_POINT_YN) X(Taste, Ed_Taste)            \
    X(Temp_No, Ed_Temp) X(Drink_Type, Ed_Drink_Type) X(Tag_PRN, Ed_Tag_PRN) X(LIMIT_QTY, Ed_Limit_Qty)       \
    X(STD_Price_O, Ed_Std_Price_O) X(VIP_Price_O, Ed_Vip_Price_O) X(STD_Price, Ed_Std_Price)                 \
    X(VIP_Price, Ed_Vip_Price) X(STD_Price_ini, Ed_Std_Price_ini) X(CR_Price, Ed_CR_PRICE)                   \
    X(GEN_PRICE, Ed_Gen_Price) X(P_PRICE, ED_P_PRICE) X(P_PRICE2, ED_P_PRICE2) X(N_PRICE, ED_N_PRICE)        \
    X(FREE_TAX, ED_FREE_TAX) X(OVER_AMT, Ed_OVER_AMT) X(PSale_Flag, ED_PSale_Flag) X(N_Qty, ED_N_Qty)        \
    X(N_Qty_Unit, ED_N_Qty_Unit) X(Psale_Price, ED_PSale_Price) X(Psale_Amt, ED_PSale_Amt)                   \
    X(G_PROD_ID, ED_G_PROD_ID) X(G_Qty, ED_G_QTY) X(Send_Ord_No, ED_Send_OR) X(TAX_KIND, ED_TAX_KIND)        \
    X(TAX_KIND_Org, ED_TAX_KIND_Org) X(TEMPPRODID, Ed_TEMPPRODID) X(V_Bar_Code, ED_V_Pdc_NO)                 \
    X(V_Pdc_No, ED_V_Bar_Code) X(V_Sal_Qty, ED_V_Sal_Qty) X(V_U_Price, Ed_V_Price) X(BAT_Code, ED_BAT_CODE) \
    X(TBAR_Code, Ed_TBar_Code) X(MMS, Ed_MMS) X(V_Code, Ed_V_Code) X(Dis_Per, Ed_iDis_Per)                   \
    X(Dis_Amt, Ed_iDis_Amt) X(TTT_Amt, Ed_iTTT_Amt) X(TTT_Amt_N, Ed_iTTT_Amt_N) X(Rdd_Price, Ed_iRDD_Price)  \
    X(Sub_Amt, Ed_iSub_Amt) X(P_COST, Ed_iP_COST) X(MEM_DISCOUNT, Ed_MEM_DISCOUNT) X(SEC_DIS, ED_Sec_DIS)   \
    X(CR_FLAG, CR_FLAG) X(PD_CLASSID, Ed_PD_CLASSID) X(HEA_TAX, Ed_HEA_TAX) X(HEA_AMT, Ed_HEA_Amt)           \
    X(DISYN_VIP, ED_DISYN_VIP) X(PROVIDER_ID, Ed_PROVIDER_ID) X(PD_ITEMID, Ed_PD_ITEMID)                     \
    X(PD_ITEMID_DIS, Ed_PD_ITEMID_DIS) X(sTaste_No, Ed_sTaste_No) X(Get_Key, ED_sGetInq_Pdc_Key)             \
    X(Get_Type, Ed_sGetInq_Pdc_Type) X(ORG_date, Ed_Org_Date) X(ORG_No, Ed_Org_No) X(PRN_OK, ED_PRN_OK)

// Columns the sale writes into every line from its own fields; never read back.
#define POS_LINE_SALE_FIELDS(X)                                                                    \
    X(Sal_date, Edit1) X(Sal_No, Edit2) X(Co_Name, Edit10) X(Cst_No, Edit13) X(Dis_TTT, Ed_DisTTT) \
    X(DisCount, Ed_DisCount) X(Give, Ed_Give) X(iCash_Give, Ed_Cash_Give)

struct PosLine {
#define POS_LINE_MEMBER(column, field) QString column;
    POS_LINE_FIELDS(POS_LINE_MEMBER)
    POS_LINE_SALE_FIELDS(POS_LINE_MEMBER)
#undef POS_LINE_MEMBER
    QString Ord_No;        // the line number, at least two digits; the key
    QString Prn_Qty;       // print quantity: every write sets it to the quantity
    QString sMemo;         // promotion notes
    QString Pdc_Show_Tmp;  // grid text, composed at every write
    QString iPRICE_FLAG;   // the member price flag in force when the line was written
    // Written as constants: Per and Per_Amt empty, Dis_Share and TTT_Share "0", and Prn_Code
    // "N" on a new line only. Read with the line for the sale grid; other routines set them
    // (the print marks PRN_YN and Prn_Code, the checkout's TTT_Share). A line write leaves
    // PRN_YN alone, and Prn_Code once the line is made.
    QString PRN_YN, Per, Per_Amt, Dis_Share, TTT_Share;
    bool operator==(const PosLine&) const = default;
};
