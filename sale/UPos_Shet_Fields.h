#pragma once
// Name lists of the sale screen's edit fields, grouped by where they sit and what a new sale
// or an item reset gives them. One list drives the member declarations, the layout and the
// resets, so a field cannot be declared and then forgotten by a reset.

// Page "基本資料" of bsSkinPageControl3.
#define POS_SHET_BASIC_EDITS(X) \
    X(Edit1) X(Edit2) X(Edit3) X(Edit6) X(Edit7) X(Edit10) X(Take_Type) X(Ed_Pub_Sal_No) X(Ed_Mess) X(Edit18)

// Page "會員資料" of bsSkinPageControl3.
#define POS_SHET_MEMBER_EDITS(X) \
    X(Edit13) X(Edit14) X(Edit15) X(MAN_SALE) X(Ed_Vip_TAMT) X(ED_Vip_TPOINT) X(Ed_Vip_NAMT) X(Ed_Vip_NPOINT) \
    X(Ed_Vip_UPOINT) X(ED_VIP_UPOINT_AMT) X(ED_VIP_UAMT)

// Left column, middle: amount due and change.
#define POS_SHET_TOTAL_EDITS(X) X(Ed_AccTOT) X(Ed_Chg)

// Top right: the entry field.
#define POS_SHET_ENTRY_EDITS(X) X(Ed_ID)

// Page "結帳": tenders and totals.
#define POS_SHET_CHECKOUT_EDITS(X) \
    X(ED_CASH) X(Ed_Give) X(Ed_Cash_Give) X(ED_Visa) X(ED_Consumer) X(Ed_Sal_Amt) X(Ed_DisCount) X(Ed_DisTTT) \
    X(Ed_Rel_Rcv) X(Ed_Change) X(Ed_DisTTT_B)

// Page "功能".
#define POS_SHET_FUNCTION_EDITS(X) X(Ed_Money) X(Ed_Note1) X(Ed_Note2)

// Hidden inner page: sign-on fields, invoice kind names, tender mirrors, member and delivery fields.
#define POS_SHET_HIDDEN_EDITS(X) \
    X(Edit4) X(Edit5) X(Edit8) X(Edit9) X(Edit11) X(Edit12) X(Edit16) X(ED_Inv3_sw_Name) X(ED_Inv3_Mode_Name) \
    X(Ed_Disrol) X(ED_PDCSHET) X(ED_POINT_CASH) X(ED_N_RECAMT) X(ED_THEA_AMT) X(Ed_MMS_DIS) X(ED_DIS_NO) \
    X(ED_DIS_PER) X(Ed_Psale_sw) X(CR_FLAG) X(SHET_YN) X(Ed_CLASS_ID) X(Ed_Address) X(Ed_Phone) X(ED_MENE) \
    X(ED_CELL) X(ED_Service_ID) X(Ed_Org_Date) X(Ed_Org_No) X(Ed_REASON) X(ED_CALORIE_ADD)

// Item fields (page "..."), by the value an item reset gives them.
#define POS_SHET_ITEM_EMPTY(X) \
    X(ED_OR) X(Ed_Pdc_No) X(Ed_Pdc_Name) X(Ed_Inv_Name) X(Ed_Pdc_type) X(Ed_Qty) X(Ed_Prn_Qty) X(ED_Price) \
    X(ED_AMT) X(Ed_Tot) X(Ed_Sal_Code) X(Ed_V_Code) X(Ed_Taste) X(Ed_Temp) X(Ed_Drink_Type) X(Ed_Tag_PRN) \
    X(Ed_sTaste_No) X(ED_VIP_UPOINT_OK) X(ED_PRN_SEND) X(ED_PSale_Flag) X(ED_G_PROD_ID) X(ED_G_QTY) \
    X(ED_Send_OR) X(ED_TAX_KIND) X(ED_TAX_KIND_Org) X(Ed_MMS) X(ED_V_Pdc_NO) X(ED_V_Bar_Code) X(Ed_V_Price) \
    X(ED_BAT_CODE) X(Ed_TBar_Code) X(Ed_TEMPPRODID) X(ED_Sec_DIS)
#define POS_SHET_ITEM_NO(X) X(ED_POINT_YN) X(ED_DISYN_VIP)
#define POS_SHET_ITEM_YES(X) X(Ed_MEM_DISCOUNT)
#define POS_SHET_ITEM_ONE(X) X(ED_N_Qty) X(ED_V_Sal_Qty)
#define POS_SHET_ITEM_ZERO(X) \
    X(Ed_Limit_Qty) X(Ed_Std_Price_O) X(Ed_Vip_Price_O) X(Ed_Std_Price) X(Ed_Vip_Price) X(Ed_CR_PRICE) \
    X(Ed_Gen_Price) X(ED_P_PRICE) X(ED_P_PRICE2) X(ED_N_PRICE) X(ED_FREE_TAX) X(Ed_Gen_Per) X(Ed_OVER_AMT) \
    X(ED_N_Qty_Unit) X(ED_PSale_Price) X(ED_PSale_Amt) X(Ed_iDis_Per) X(Ed_iDis_Amt) X(Ed_iTTT_Amt) \
    X(Ed_iTTT_Amt_N) X(Ed_iRDD_Price) X(Ed_iSub_Amt) X(Ed_iDis_Share) X(Ed_iTTT_Share) X(Ed_iP_COST) \
    X(Ed_HEA_TAX) X(Ed_HEA_Amt)
// Ed_AccTOT is also reset by an item reset (it sits in the left column).
// Further line fields (page "..."), which an item reset leaves as they are.
#define POS_SHET_LINE_EDITS(X) \
    X(Ed_Bar_Code) X(Ed_Price_Add) X(Ed_CALORIE) X(Ed_Pdc_show_Tmp) X(Ed_Std_Price_ini) X(Ed_PD_CLASSID) \
    X(Ed_PROVIDER_ID) X(Ed_PD_ITEMID) X(Ed_PD_ITEMID_DIS) X(ED_sGetInq_Pdc_Key) X(Ed_sGetInq_Pdc_Type) X(ED_PRN_OK)

// Function buttons that run the code in their name (sFunNum_NNNN, caption).
#define POS_SHET_FUN_BUTTONS(X) \
    X(sFunNum_4021, "數量") X(sFunNum_4022, "數量+") X(sFunNum_4023, "數量-") X(sFunNum_4003, "單刪") \
    X(sFunNum_4004, "整刪") X(sFunNum_2011, "改單") X(sFunNum_4006, "交班表") X(sFunNum_4007, "統編") \
    X(sFunNum_2002, "信用卡") X(sFunNum_2003, "Talvix") X(sFunNum_2005, "積點券") X(sFunNum_2006, "現禮券") \
    X(sFunNum_2007, "信用連") X(sFunNum_2008, "印花") X(sFunNum_3001, "兌換") X(sFunNum_3002, "IC禮卷") \
    X(sFunNum_3003, "IC存值") X(sFunNum_3004, "IC取消") X(sFunNum_3005, "賒帳") X(sFunNum_3012, "下載新品") \
    X(sFunNum_4001, "F1.試刷") X(sFunNum_2004, "C+F4折價卷") X(sFunNum_2999, "暫用") \
    X(sFunNum_2012, "C+F12.印發票") X(sFunNum_2010, "5折")

// Buttons with handlers of their own (name, caption).
#define POS_SHET_OWN_BUTTONS(X) \
    X(sFunNum_1001, "掛單") X(sFunNum_4010, "結帳") X(sFunNum_2009, "折讓") X(sFunNum_1012_TMP, "錢櫃") \
    X(sFunNum_4012, "金額") X(sFunNum_1009, "") X(GradBtn9, "會員") X(GradBtn45, "登出") X(GradBtn36, "不印") \
    X(GradBtn13, "折讓中") X(GradBtn76, "外送") X(GradBtn77, "自取") X(GradBtn41, "收支") X(cyAdvButton1, "結帳") \
    X(cyAdvButton6, "確認") X(led4, "結束") X(fcImageBtn12, "人員") X(fcImageBtn16, "前台\r\n銷售作業") \
    X(fcImageBtn29, "退貨作業") X(fcImageBtn32, "前台\r\n機關月結") X(fcImageBtn33, "前台\r\n現場儲值") \
    X(fcImageBtn34, "C+F1內容") X(GradBtn68, "$1000") X(GradBtn17, "$500") X(GradBtn70, "$100") \
    X(GradBtn22, "清除") X(GradBtn15, "自折讓") X(GradBtn4, "+1") X(GradBtn7, "-1") X(cyAdvButton2, "結帳") X(cyAdvButton4, "結帳") \
    X(TypeInq_UP, "▲") X(TypeInq_DOWN, "▼") X(BtnuP, "▲") X(BtnDown, "▼") X(GradBtnUP, "▲") \
    X(GradBtnDOWN, "▼") X(OrderInq_UP, "▲") X(OrderInq_Down, "▼")

// The window's timers (name, interval in ms).
#define POS_SHET_TIMERS(X) \
    X(Timer_Open, 100) X(Timer_Prin, 100) X(Timer_Prin3, 100) X(Timer_Voice, 100) X(Timer_Clear, 200) \
    X(Timer_Cash, 200) X(Timer_chg_app, 500) X(Timer_Prn_Err, 500) X(Timer_chg, 1000) X(Timer_Fou, 1000)

// The serial-port components.
#define POS_SHET_PORTS(X) X(ScanCom) X(Disp_Com_GE) X(Disp_Com_FJ) X(MCH_Com) X(CASH_Com) X(TSC_225Com)
