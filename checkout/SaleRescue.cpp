/*
 * Lays out a sale snapshot as labelled text and writes it to disk. rescueText builds one Unicode
 * string from the header section, a block for each sale line and the card section, with rules
 * between them, and encodes it at the end. Derived values such as used points, pack price and card
 * bank come from the sale row helpers, so a change there shows up here too. writeRescueFile does
 * not call rescueSale itself: the caller passes the snapshot through it first when invoice numbers
 * have to be blanked.
 */
#include "checkout/SaleRescue.h"

#include "checkout/SaleRows.h"
#include "core/WholeFile.h"
#include "platform/Text950.h"

#include <QDir>

#include <utility>
#include <vector>

namespace {

using Entry = std::pair<const char*, QString>;

const char* const kRule = "--------------------------------------------------------------";

// Appends one line ending in CR LF. Labels are read as UTF-8 because some hold Chinese text;
// leaving out the value gives a heading line.
void put(QString& out, const char* label, const QString& value = QString())
{
    out += QString::fromUtf8(label) + value + QStringLiteral("\r\n");
}

void headerSection(QString& out, const SaleSnapshot& s)
{
    double used = 0;
    // When a factor of the used points is not a number the value is left blank and the file is
    // still produced, whereas saleHeaderRow reports an error for the same input.
    const QString usedText = saleUsedPoints(s, &used) ? saleShortest(used) : QString();
    // The vector keeps its order, so the order of the entries is the order of the lines in the
    // file. The card balance passes through saleIntOr0: "250" stays 250, while empty text or
    // "12.5" shows as 0.
    const std::vector<Entry> e = {
        {"Fpos_Shet.Edit1.Text             :", s.Edit1},
        {"Fpos_Shet.Edit6.Text Edit2.Text  :", s.salNo()},
        {"Fpos_Shet.Edit6.Text             :", s.Edit6},
        {"Fpos_Shet.Edit11.Text            :", s.Edit11},
        {"Fpos_Shet.Edit3.Text             :", s.Edit3},
        {"Fpos_Shet.Edit7.Text             :", s.Edit7},
        {"Fpos_Shet.Edit13.Text            :", s.Edit13},
        {"Fpos_Shet.Edit15.Text            :", s.Edit15},
        {"Fpos_Shet.Edit8.Text             :", s.Edit8},
        {"Fpos_Shet.Edit4.Text             :", s.Edit4},
        {"Fpos_Shet.Take_Type.Text         :", s.Take_Type},
        {"Fpos_Shet.Edit16.Text            :", s.Edit16},
        {"La_Sal_Amt.Caption               :", s.La_Sal_Amt},
        {"La_DisCount.Caption              :", s.La_DisCount},
        {"La_DisTTT.Caption                :", s.La_DisTTT},
        {"La_Rel_Sal.Caption               :", s.La_Rel_Sal},
        {"La_Cash.Caption                  :", s.La_Cash},
        {"La_Visa.Caption                  :", s.La_Visa},
        {"La_DisRol.Caption                :", s.La_DisRol},
        {"La_Give.Caption                  :", s.La_Give},
        {"La_PdcShet.Caption               :", s.La_PdcShet},
        {"La_Rel_Rcv.Caption               :", s.La_Rel_Rcv},
        {"La_Change.Caption                :", s.La_Change},
        {"floattostr(iPOINT_SUB)           :", saleShortest(s.Point_Amt)},
        {"floattostr(fuPoint)              :", usedText},
        {"Fpos_Shet.Man_Sale.Text          :", s.MAN_SALE},
        {"La_Cash_Give.Caption             :", s.La_Cash_Give},
        {"variant( La_Consumer.Caption )   :", s.La_Consumer},
        {"La_Visa_Mode.Caption             :", s.La_Visa_Mode},
        {"La_Visa_No.Caption               :", s.La_Visa_No},
        {"Fpos_Shet.ED_DIS_NO.Text         :", s.ED_DIS_NO},
        {"Fpos_Shet.ED_DIS_PER.Text        :", s.ED_DIS_PER},
        {"Fpos_Shet.Ed_MMS_DIS.Caption     :", s.Ed_MMS_DIS},
        {"IntToStr(iC_AMT)                 :", QString::number(s.iC_AMT)},
        {"IntToStr(iC_POINT)               :", QString::number(s.iC_POINT)},
        {"Fpos_Shet.CR_FLAG.Text           :", s.CR_FLAG},
        {"sIC_NO                           :", s.IC_Card_No},
        {"IntToStr(StrToIntDef(sIC_Amt,0)) :", QString::number(saleIntOr0(s.IC_Balance))},
        {"La_N_RECAMT.Caption              :", s.La_N_RECAMT},
        {"Fpos_Shet.ED_THEA_AMT.Caption    :", s.ED_THEA_AMT},
        {"Fpos_Shet.ED_POINT_CASH.TEXT     :", s.ED_POINT_CASH},
        {"   variant( sPOINT_RATE )        :", s.PO2},
    };
    put(out, "LOC_Main                         :");
    for (const Entry& x : e)
        put(out, x.first, x.second);
    // Shown without a value, as the header row also stores an empty Trn_Code.
    put(out, "TRN_CODE                         :");
}

// Writes one sale line as a block that starts with "+++++". The sale's date and number are
// repeated in each block, as they are in each line row.
void lineBlock(QString& out, const SaleSnapshot& s, const SaleRecord& l)
{
    QString price;
    // This also fails for a unit price that is not a plain decimal; the block then shows a blank
    // price and keeps its other values.
    if (!salePackPrice(l.text("U_Price"), l.text("V_Sal_Qty"), &price))
        price.clear();  // a pack size of 0: nothing to divide by
    // An amount of 0, a negative one or one that is not a whole number hides the invoice number,
    // as does an Edit3 other than "Y".
    const bool invoiceShown = s.Edit3 == QLatin1String("Y") && saleIntOr0(s.La_Rel_Sal) > 0;
    // Sal_Qty appears twice on purpose of the layout: first as pieces, then as entered. With
    // quantity 3, pack size 6 and unit price 100 the block shows 18 and an fPrice of 16.7 near the
    // top, and further down 3, 6 and 100.
    const std::vector<Entry> e = {
        {"Sal_date     :", s.Edit1},
        {"Edit6 Edit2  :", s.salNo()},
        {"Ord_No       :", l.text("Ord_No")},
        {"V_Pdc_No     :", l.text("V_Pdc_No")},
        {"Co_Name      :", invoiceShown ? l.text("Co_Name") : QString()},
        {"Sal_Qty      :", salePackQty(l.text("Sal_Qty"), l.text("V_Sal_Qty"))},
        {"fPrice       :", price},
        {"Per          :", l.text("Per")},
        {"Per_Amt      :", l.text("Per_Amt")},
        {"Amt          :", l.text("Amt")},
        {"Sal_Code     :", l.text("Sal_Code")},
        {"V_Code       :", l.text("V_Code")},
        {"V_Bar_Code   :", l.text("V_Bar_Code")},
        {"Tax_Kind     :", l.text("Tax_Kind")},
        {"Bat_Code     :", l.text("Bat_Code")},
        {"Bar_Code     :", l.text("Bar_Code")},
        {"Pdc_No       :", l.text("Pdc_No")},
        {"V_Sal_Qty    :", l.text("V_Sal_Qty")},
        {"Sal_Qty      :", l.text("Sal_Qty")},
        {"U_Price      :", l.text("U_Price")},
        {"TBar_Code    :", l.text("TBar_Code")},
        {"MMS          :", l.text("MMS")},
        {"Dis_Per      :", l.text("Dis_Per")},
        {"Dis_Amt      :", l.text("Dis_Amt")},
        {"TTT_Amt      :", l.text("TTT_Amt")},
        {"TTT_Amt_N    :", l.text("TTT_Amt_N")},
        {"RDD_Price    :", l.text("RDD_Price")},
        {"Dis_Share    :", l.text("Dis_Share")},
        {"TTT_Share    :", l.text("TTT_Share")},
        {"TEMPPRODID   :", l.text("TEMPPRODID")},
        {"HEA_TAX      :", l.text("HEA_TAX")},
        {"HEA_AMT      :", l.text("HEA_AMT")},
        {"STD_Price_ini:", l.text("STD_Price_ini")},
        {"POINT_YN     :", l.text("POINT_YN")},
        {"V_U_Price    :", QString::number(saleIntOr0(l.text("V_U_Price")))},
    };
    put(out, "+++++");
    for (const Entry& x : e)
        put(out, x.first, x.second);
    put(out, "TRN_CODE     :");
}

// Written for each sale, with or without a card payment; without one the terminal's values are
// whatever the snapshot's card result holds.
void cardSection(QString& out, const SaleSnapshot& s)
{
    // Bank and invoice number are taken from the built card row, so the choice of bank and of the
    // line that supplies the number stays in one place.
    const SaleRow row = saleCardRow(s);
    const SaleCardResult& c = s.card;
    const std::vector<Entry> e = {
        {"Fpos_Shet.Edit1.Text :", s.Edit1},
        {"Edit6 Edit2          :", s.salNo()},
        {"sCredit_BANK         :", row.value("CARD_BANK").toString()},
        {"Fpos_Shet.Edit6.Text :", s.Edit6},
        {"sCo_Name             :", row.value("INV_NO").toString()},
        {"Fpos_Shet.Edit4.Text :", s.Edit4},
        {"Fpos_Shet.Edit8.Text :", s.Edit8},
        {" eTrans_Type         :", c.Trans_Type},
        {" eHost_ID            :", c.Host_ID},
        {" eReceipt_No         :", c.Receipt_No},
        {" eCard_No            :", c.Card_No},
        {" eCard_Expire_Date   :", c.Card_Expire_Date},
        {" eTrans_Amount       :", c.Trans_Amount},
        {" eTrans_Date         :", c.Trans_Date},
        {" eTrans_Time         :", c.Trans_Time},
        {" eApproval_No        :", c.Approval_No},
        {" eRebate_Point       :", c.Rebate_Point},
        {" eECR_Response_Code  :", c.ECR_Response_Code},
        {" eECR_Terminal_ID    :", c.ECR_Terminal_ID},
        {" eReal_Amount        :", c.Real_Amount},
        {" eRebate_Amount      :", c.Rebate_Amount},
        {" eOrder_No           :", QString()},
        {" eReserve1           :", QString()},
        {" eReserve2           :", QString()},
    };
    put(out, "CREDIT_CARD 信用卡                    :");
    for (const Entry& x : e)
        put(out, x.first, x.second);
    put(out, " TRN_CODE            :");
}

}  // namespace

QByteArray rescueText(const SaleSnapshot& s)
{
    QString out;
    headerSection(out, s);
    put(out, kRule);
    put(out, "LOC_Mast                         :");
    // A sale without lines leaves just the heading between the two rules.
    for (const SaleRecord& l : s.lines)
        lineBlock(out, s, l);
    put(out, kRule);
    cardSection(out, s);
    // The text is Unicode up to this point and is converted to code page 950 in one step.
    return Text950::encode(out);
}

// The snapshot is taken by value, so the blanking does not touch the caller's copy. It also
// reaches the card section, whose invoice number comes from the last line's Co_Name.
SaleSnapshot rescueSale(SaleSnapshot beforeSave)
{
    // The comparison is exact: an empty PRN_Code or a lower-case "y" counts as not printed.
    for (SaleRecord& l : beforeSave.lines)
        if (l.text(QStringLiteral("PRN_Code")) != QLatin1String("Y"))
            l.set(QStringLiteral("Co_Name"), QString());
    return beforeSave;
}

// Register "01" and sequence "0007" give a name that ends in "010007.TXT". A second failure of the
// same sale on the same day gets the same name.
QString rescueFileName(const SaleSnapshot& s, const QDate& today)
{
    return QStringLiteral("ERR") + today.toString(QStringLiteral("yyyyMMdd")) + s.Edit6 + s.Edit2 +
           QStringLiteral(".TXT");
}

bool writeRescueFile(const QString& folder, const SaleSnapshot& s, const QDate& today, QString* path,
                     QString* error)
{
    // The path is handed out before the write, so the caller can name the file even when writing
    // fails. A null path pointer is allowed.
    const QString p = QDir(folder).filePath(rescueFileName(s, today));
    if (path)
        *path = p;
    // The file holds card data: the station user only, from the first byte on.
    return WholeFile::write(p, rescueText(s), error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
