/*
 * Builds one fixed sale for the checkout tests and can lay it out where the running program would
 * read it. sampleSale makes a cash sale in memory out of sampleLine records, and addCardPayment
 * turns it into a card sale. putSaleOnScreen then copies the snapshot into the two windows and the
 * global variables, and hands its lines to storeOpenSale for the scratch table. It copies once, so
 * a test makes its changes to the snapshot first. countRows is for checking afterwards what a save
 * has stored.
 */
#include "tests/checkout/SaleSample.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/ScratchTables.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "sale/UPos_Shet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

// The record takes its field list from the Pos_Data definition, so its names fit the table that
// storeOpenSale inserts into. Every field gets a value first, 0.0 for floats and empty text
// otherwise, so a field not set below is never null.
SaleRecord sampleLine(int ordNo, const QString& pdcNo, const QString& qty, const QString& price,
                      const QString& amt, const QString& packSize)
{
    SaleRecord r;
    for (const ScratchTables::Field& f : ScratchTables::find("Pos_Data")->fields) {
        r.names << QString::fromLatin1(f.name);
        r.values << (f.kind == ScratchTables::Kind::Float ? QVariant(0.0) : QVariant(QString()));
    }
    const QString ord = QString::number(ordNo).rightJustified(2, '0');
    r.set("Ord_No", ord);
    r.set("Pdc_No", pdcNo);
    r.set("V_Pdc_No", pdcNo);
    r.set("Bar_Code", "471" + pdcNo);
    r.set("V_Bar_Code", "471" + pdcNo);
    r.set("Pdc_Name", QStringLiteral("珍珠奶茶") + ord);
    r.set("Sal_Qty", qty);
    // Holds the pack size, not the quantity: a line of 2 packs of 6 has Sal_Qty 2 and V_Sal_Qty 6.
    r.set("V_Sal_Qty", packSize);
    r.set("U_Price", price);
    r.set("V_U_Price", price);
    r.set("Amt", amt);
    r.set("Sal_Code", QStringLiteral("銷"));
    r.set("Tax_Kind", "1");
    r.set("Co_Name", "AB" + QString::number(12345677 + ordNo));
    r.set("Per", "0");
    r.set("Per_Amt", "0");
    r.set("Drink_Type", QStringLiteral("內用"));
    r.set("Taste", QStringLiteral("半糖"));
    r.set("Temp_No", QStringLiteral("少冰"));
    r.set("STD_Price_ini", price);
    r.set("STD_Price_O", price);
    r.set("VIP_Price_O", price);
    r.set("VIP_Price", price);
    r.set("GEN_PRICE", price);
    r.set("P_PRICE", "0");
    r.set("P_PRICE2", "0");
    r.set("N_PRICE", "0");
    r.set("Prn_Qty", qty);
    r.set("Price_ADD", "0");
    r.set("CALORIE", "250");
    r.set("CALORIE_ADD", "x");
    r.set("POINT_YN", "Y");
    r.set("Dis_Per", 90.0);
    r.set("Dis_Amt", 5.0);
    r.set("TTT_Share", 1.5);
    r.set("PRN_OK", "N");
    return r;
}

SaleSnapshot sampleSale(int lines)
{
    SaleSnapshot s;
    // Year of the Republic of China calendar: 115 + 1911 = 2026.
    s.Edit1 = "115/12/15";
    // The sale number is Edit6 followed by Edit2, here 000100007.
    s.Edit2 = "00007";
    s.Edit3 = "Y";
    s.Edit4 = "001";
    s.Edit6 = "0001";
    s.Edit7 = "09:30:15";
    s.Edit8 = "1";
    s.Edit11 = "12345675";
    s.Edit13 = "M0001";
    s.Edit15 = "95";
    s.Edit16 = "T01";
    s.Take_Type = QStringLiteral("內用");
    s.Ed_Pub_Sal_No = "0042";
    s.Ed_AccTOT = "450";
    s.MAN_SALE = "N";
    s.ED_DIS_NO = "0";
    s.ED_DIS_PER = "";
    s.Ed_MMS_DIS = "0";
    s.CR_FLAG = "N";
    s.ED_THEA_AMT = "0";
    s.ED_POINT_CASH = "2";
    s.SHET_YN = "N";
    s.Ed_Inv3_SW = "7";
    // The totals agree with each other: 470 less 20 discount is 450 due, and 500 in cash gives 50
    // change. They are fixed and do not follow the number of lines, so a test that needs matching
    // sums sets them itself.
    s.La_Sal_Amt = "470";
    s.La_DisCount = "20";
    s.La_DisTTT = "0";
    s.La_Rel_Sal = "450";
    s.La_Cash = "500";
    s.La_Visa = "0";
    s.La_DisRol = "0";
    s.La_Give = "0";
    s.La_PdcShet = "0";
    s.La_Rel_Rcv = "500";
    s.La_Change = "50";
    s.La_Cash_Give = "0";
    s.La_Consumer = "0";
    s.La_Visa_Mode = "1";
    s.La_N_RECAMT = "0";
    s.Point_Amt = 4.5;
    s.Point_Mult = 2;
    s.iC_AMT = 100;
    s.iC_POINT = 10;
    s.IC_Balance = "";
    s.PO2 = "100";
    s.PO4 = "N";
    s.PO6 = "300";
    s.CA0 = "01";
    s.CB0 = "02";
    // Products are numbered from P001, each with quantity 1 at 150; a count of 0 leaves a sale
    // without lines.
    for (int i = 1; i <= lines; ++i)
        s.lines << sampleLine(i, QStringLiteral("P%1").arg(i, 3, 10, QChar('0')), "1", "150", "150");
    return s;
}

// Moves the whole 450 due from cash to card, so received equals due and the change drops from 50
// to 0. The amount due itself stays as sampleSale set it.
void addCardPayment(SaleSnapshot& s)
{
    s.La_Visa = "450";
    s.La_Cash = "0";
    s.La_Rel_Rcv = "450";
    s.La_Change = "0";
    s.La_Visa_Mode = "2";
    // The masked form of the card number below: the first six and last four digits agree.
    s.La_Visa_No = "4311-95**-****-1234";
    s.cardApproved = true;
    // Filled by position, so the values must keep the order in which SaleCardResult declares its
    // members.
    s.card = {"01", "03", "000123", "4311958812341234", "2812", "450", "261215", "093010", "A12345", "",
              "0000", "T0000001", "", ""};
}

// Replaces the open sale: earlier rows go first, so a snapshot without lines leaves the table
// empty.
void storeOpenSale(QSqlDatabase tmp, const SaleSnapshot& s)
{
    QSqlQuery q(tmp);
    q.exec("DELETE FROM Pos_Data");
    for (const SaleRecord& l : s.lines) {
        QStringList marks;
        for (int i = 0; i < l.names.size(); ++i)
            marks << "?";
        // Built anew for each line because a record brings its own column names; names and values
        // must be equally long for the placeholders to match. Columns A and B give (A, B) VALUES
        // (?, ?).
        q.prepare(QStringLiteral("INSERT INTO Pos_Data (%1) VALUES (%2)").arg(l.names.join(", "), marks.join(", ")));
        for (int i = 0; i < l.values.size(); ++i)
            q.bindValue(i, l.values.at(i));
        // Ends the whole test program, since a test that went on would run against an incomplete
        // sale.
        if (!q.exec())
            qFatal("cannot store the open sale: %s", qPrintable(q.lastError().text()));
    }
}

// Returns -1 when the query fails, so a test that expects 0 rows is not satisfied by an error. The
// table name goes into the text because SQL cannot bind identifiers.
int countRows(QSqlDatabase db, const QString& table, const QString& date, const QString& salNo)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?").arg(table));
    q.addBindValue(date);
    q.addBindValue(salNo);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// FPos_Shet, FPOS_Rcv and DM must exist before the call. PO4 and cardApproved are not carried
// over, so changing them in the snapshot has no effect here.
void putSaleOnScreen(const SaleSnapshot& s)
{
    TFPos_Shet* w = FPos_Shet;
    const std::pair<QLineEdit*, QString> screen[] = {
        {w->Edit1, s.Edit1},           {w->Edit2, s.Edit2},           {w->Edit3, s.Edit3},
        {w->Edit4, s.Edit4},           {w->Edit6, s.Edit6},           {w->Edit7, s.Edit7},
        {w->Edit8, s.Edit8},           {w->Edit11, s.Edit11},         {w->Edit13, s.Edit13},
        {w->Edit15, s.Edit15},         {w->Edit16, s.Edit16},         {w->Take_Type, s.Take_Type},
        {w->Ed_Pub_Sal_No, s.Ed_Pub_Sal_No}, {w->Ed_AccTOT, s.Ed_AccTOT}, {w->MAN_SALE, s.MAN_SALE},
        {w->ED_DIS_NO, s.ED_DIS_NO},   {w->ED_DIS_PER, s.ED_DIS_PER}, {w->Ed_MMS_DIS, s.Ed_MMS_DIS},
        {w->CR_FLAG, s.CR_FLAG},       {w->ED_THEA_AMT, s.ED_THEA_AMT}, {w->ED_POINT_CASH, s.ED_POINT_CASH},
        {w->SHET_YN, s.SHET_YN},       {w->Ed_Org_Date, s.Ed_Org_Date}, {w->Ed_Org_No, s.Ed_Org_No},
        {w->Ed_REASON, s.Ed_REASON},
    };
    for (const auto& [edit, value] : screen)
        edit->setText(value);
    // On a combo box that is not editable this selects only an entry already in the list; an
    // unknown text leaves the selection as it was.
    w->Ed_Inv3_SW->setCurrentText(s.Ed_Inv3_SW);
    TFPOS_Rcv* r = FPOS_Rcv;
    const std::pair<QLabel*, QString> labels[] = {
        {r->La_Sal_Amt, s.La_Sal_Amt}, {r->La_DisCount, s.La_DisCount}, {r->La_DisTTT, s.La_DisTTT},
        {r->La_Rel_Sal, s.La_Rel_Sal}, {r->La_Cash, s.La_Cash},         {r->La_Visa, s.La_Visa},
        {r->La_DisRol, s.La_DisRol},   {r->La_Give, s.La_Give},         {r->La_PdcShet, s.La_PdcShet},
        {r->La_Rel_Rcv, s.La_Rel_Rcv}, {r->La_Change, s.La_Change},     {r->La_Cash_Give, s.La_Cash_Give},
        {r->La_Consumer, s.La_Consumer}, {r->La_Visa_Mode, s.La_Visa_Mode}, {r->La_N_RECAMT, s.La_N_RECAMT},
        {r->La_Visa_No, s.La_Visa_No},
    };
    for (const auto& [label, value] : labels)
        label->setText(value);
    Point_Amt = s.Point_Amt;
    Point_Mult = s.Point_Mult;
    // Several globals have other names than their snapshot fields: iC_AMT goes here, iC_POINT to
    // Point_Set_Point, PO2 to Point_Rate and PO6 to Point_Cash_Rate.
    Point_Set_Amt = s.iC_AMT;
    Point_Set_Point = s.iC_POINT;
    IC_Card_No = s.IC_Card_No;
    IC_Balance = s.IC_Balance;
    Point_Rate = s.PO2;
    Point_Cash_Rate = s.PO6;
    EDC1_Bank = s.CA0;
    EDC2_Bank = s.CB0;
    Chg_Mode = s.Chg_Mode;
    Chg_Sal_No = s.Chg_Sal_No;
    Tab_Main = s.Tab_Main;
    Tab_Mast = s.Tab_Mast;
    // Copied for a cash sale too, so the card answer of an earlier test does not stay in the
    // globals.
    const SaleCardResult& c = s.card;
    eTrans_Type = c.Trans_Type;
    eHost_ID = c.Host_ID;
    eReceipt_No = c.Receipt_No;
    eCard_No = c.Card_No;
    eCard_Expire_Date = c.Card_Expire_Date;
    eTrans_Amount = c.Trans_Amount;
    eTrans_Date = c.Trans_Date;
    eTrans_Time = c.Trans_Time;
    eApproval_No = c.Approval_No;
    eRebate_Point = c.Rebate_Point;
    eECR_Response_Code = c.ECR_Response_Code;
    eECR_Terminal_ID = c.ECR_Terminal_ID;
    eReal_Amount = c.Real_Amount;
    eRebate_Amount = c.Rebate_Amount;
    storeOpenSale(DM->Tmp_Database(), s);
    // Must agree with the rows just stored in Pos_Data.
    Line_No = int(s.lines.size());
    Sal_New = 0;
    Sal_Busy = 1;
}
