// The rescue file of a failed save: its bytes, its name, its mode and its agreement with the
// rows the same sale stores.
#include "checkout/SaleRescue.h"
#include "checkout/SaleRows.h"
#include "checkout/SaleWriter.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/StationFixture.h"

#include "platform/Text950.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing fixture reads as empty, so the comparison fails instead of passing unnoticed.
// POS_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(POS_SOURCE_DIR "/tests/fixtures/rescue/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using SaleRescueTest = StationFixture;

TEST_F(SaleRescueTest, GoldenBytesWithAndWithoutATerminalPayment)
{
    const SaleSnapshot cash = sampleSale(1);
    EXPECT_EQ(rescueText(cash), golden("cash_one_line.txt"));
    SaleSnapshot card = sampleSale(1);
    addCardPayment(card);
    EXPECT_EQ(rescueText(card), golden("card_one_line.txt"));
}

// Sorts the lines by the position of their first colon, which differs for header, sale line and
// card labels. Colons inside a value, as in 09:30:15, come later and do not count. Positions are
// in decoded characters, so a Chinese character counts as one although it takes two bytes in the
// file.
TEST_F(SaleRescueTest, LabelsKeepTheirWidths)
{
    SaleSnapshot s = sampleSale(1);
    const QStringList lines = Text950::decode(rescueText(s)).split(QStringLiteral("\r\n"));
    int header = 0, line = 0, card = 0;
    for (const QString& l : lines) {
        const int colon = l.indexOf(':');
        if (colon == 33)
            ++header;
        else if (colon == 13)
            ++line;
        else if (colon == 21)
            ++card;
    }
    EXPECT_EQ(header, 45);  // 44 header labels and "LOC_Mast"
    // Holds for a single sale line; the label block repeats for each further one.
    EXPECT_EQ(line, 36);
    EXPECT_EQ(card, 25);
}

TEST_F(SaleRescueTest, NamedByTheCalendarDateReplacedWholeAndPrivate)
{
    SaleSnapshot s = sampleSale(2);
    // Five past midnight: the business date is still the day before.
    const QDate today(2026, 12, 16);
    // The name is ERR, the given date as eight digits, then Edit6 and Edit2: 20261216, 0001 and
    // 00007. The sale's own Edit1, 115/12/15, plays no part in it.
    EXPECT_EQ(rescueFileName(s, today), "ERR20261216000100007.TXT");
    QString path, error;
    ASSERT_TRUE(writeRescueFile(home(), s, today, &path, &error)) << qPrintable(error);
    EXPECT_EQ(path, file("ERR20261216000100007.TXT"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The same sale and date give the same name, and one line less gives a shorter text. Writing
    // over the old file without truncating it would leave the old tail and fail the byte
    // comparison.
    s.lines.removeLast();
    ASSERT_TRUE(writeRescueFile(home(), s, today, &path, &error));
    EXPECT_EQ(readFile("ERR20261216000100007.TXT"), rescueText(s));
    EXPECT_EQ(QDir(home()).entryList({"ERR*"}, QDir::Files).size(), 1);  // no temporary file left
}

TEST_F(SaleRescueTest, AFileThatCannotBeWrittenKeepsTheEarlierOneAndSaysWhere)
{
    SaleSnapshot s = sampleSale(1);
    const QDate today(2026, 12, 15);
    QString path, error;
    ASSERT_TRUE(writeRescueFile(home(), s, today, &path, &error));
    const QByteArray before = readFile(rescueFileName(s, today));
    // Without write permission on the folder no entry can be created or renamed in it, though the
    // existing file could still be opened for writing. The save has to fail here, which it does
    // only if it goes through a new file.
    QFile::setPermissions(home(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Makes the new text differ from the stored one; otherwise an overwritten file would still
    // equal the earlier bytes.
    s.lines << sampleLine(2, "P002", "1", "10", "10");
    const bool ok = writeRescueFile(home(), s, today, &path, &error);
    // Restored before the skip and the checks, so that no early exit leaves a folder whose
    // contents cannot be removed.
    QFile::setPermissions(home(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into a read-only folder";
    EXPECT_FALSE(ok);
    // The path is filled in even when the write fails, and the message begins with it.
    EXPECT_TRUE(error.startsWith(path)) << qPrintable(error);
    EXPECT_EQ(readFile(rescueFileName(s, today)), before);
}

// Every value of the rescue file equals what the same sale stores when its save succeeds.
TEST(SaleRescue, InvoiceNumberShownForAnInvoiceSaleWithAnAmountDue)
{
    // The file names the line's number when the invoice switch is "Y" and the amount due is
    // above 0, whatever the invoice kind and PO4 (which only decide the stored line's column).
    const struct {
        const char* name;
        const char* edit3;
        const char* due;
        const char* kind;
        const char* po4;
        // Whether the line's Co_Name is printed with its number; when false the label must still
        // be there with nothing after it.
        bool shown;
    } cases[] = {
        {"simple two-part", "Y", "450", "7", "N", true},
        {"kind without stored number", "Y", "450", "0", "N", true},
        {"nothing due, PO4 Y", "Y", "0", "7", "Y", false},
        {"refund, PO4 Y", "Y", "-50", "7", "Y", false},
        {"invoice off", "N", "450", "7", "N", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaleSnapshot s = sampleSale(1);
        s.Edit3 = c.edit3;
        // Both amounts get the same value, so the case does not depend on which of them the text
        // is built from.
        s.La_Rel_Sal = c.due;
        s.Ed_AccTOT = c.due;
        s.Ed_Inv3_SW = c.kind;
        s.PO4 = c.po4;
        const QString text = Text950::decode(rescueText(s));
        EXPECT_EQ(text.contains(QStringLiteral("\r\nCo_Name      :AB12345678\r\n")), c.shown);
        EXPECT_EQ(text.contains(QStringLiteral("\r\nCo_Name      :\r\n")), !c.shown);
    }
}

TEST(SaleRescue, OnlyANumberOnThePaperIsNamedAfterAFailedSave)
{
    // Before the save: line 1 printed line by line under AB12345678, line 2 not printed and
    // carrying the next number, which the failed save gave back.
    SaleSnapshot s = sampleSale(2);
    s.lines[0].set("PRN_Code", "Y");
    s.lines[1].set("PRN_Code", "N");
    const SaleSnapshot r = rescueSale(s);
    EXPECT_EQ(r.lines[0].text("Co_Name"), "AB12345678");
    EXPECT_EQ(r.lines[1].text("Co_Name"), "");
}

// Saves the sale, renders the same snapshot as rescue text and compares the two through tables
// that pair a label with a column. A label is matched with its padding and colon, so a changed
// width fails here too.
TEST_F(SaleRescueTest, ValuesEqualTheStoredRows)
{
    SaleSnapshot s = sampleSale(2);
    addCardPayment(s);
    // Quantity 2, pack size 6 and price 120 all differ, so two swapped columns cannot go
    // unnoticed.
    s.lines[1] = sampleLine(2, "P777", "2", "120", "240", "6");
    ASSERT_TRUE(writeSale(db(), s).ok);
    const QStringList text = Text950::decode(rescueText(s)).split(QStringLiteral("\r\n"));
    // Gives the rest of the first line at or after from that starts with the label. The start
    // matters because every sale line repeats the same labels.
    auto valueOf = [&](int from, const QString& label) {
        for (int i = from; i < text.size(); ++i)
            if (text.at(i).startsWith(label))
                return text.at(i).mid(label.size());
        return QStringLiteral("<missing>");
    };
    auto stored = [&](const QString& sql) {
        QSqlQuery q(db());
        q.exec(sql);
        q.next();
        return q.record();
    };
    // Floating columns are compared as numbers, so a stored 450.0 equals the text 450; everything
    // else must match character for character.
    auto same = [](const QVariant& v, const QString& t) {
        if (v.typeId() == QMetaType::Double)
            return v.toDouble() == t.toDouble();
        return v.toString() == t;
    };
    // Header labels against header columns.
    const QSqlRecord h = stored("SELECT * FROM Loc_Main WHERE SAL_NO = '000100007'");
    const std::vector<std::pair<const char*, const char*>> header = {
        {"Fpos_Shet.Edit1.Text             :", "SAL_DATE"}, {"Fpos_Shet.Edit6.Text Edit2.Text  :", "SAL_NO"},
        {"Fpos_Shet.Edit11.Text            :", "CO_NO"},    {"Fpos_Shet.Take_Type.Text         :", "USE_TYPE"},
        {"La_Rel_Sal.Caption               :", "REL_SAL"},  {"La_Visa.Caption                  :", "VISA"},
        {"floattostr(iPOINT_SUB)           :", "I_POINT"},  {"floattostr(fuPoint)              :", "U_POINT"},
        {"variant( La_Consumer.Caption )   :", "CONSUMER"}, {"La_Visa_No.Caption               :", "VISA_NO"},
        {"IntToStr(iC_AMT)                 :", "C_AMT"},    {"IntToStr(StrToIntDef(sIC_Amt,0)) :", "IC_AMT"},
        {"   variant( sPOINT_RATE )        :", "POINT_RATE"},
    };
    for (const auto& [label, col] : header)
        EXPECT_TRUE(same(h.value(col), valueOf(0, label))) << col << " " << qPrintable(valueOf(0, label));
    // The pack line's block against its stored line.
    const QSqlRecord l = stored("SELECT * FROM Loc_Mast WHERE SAL_NO = '000100007' AND ORD_NO = '02'");
    const int block = int(text.lastIndexOf(QStringLiteral("+++++")));
    const std::vector<std::pair<const char*, const char*>> line = {
        {"Sal_Qty      :", "SAL_QTY"},  {"fPrice       :", "U_PRICE"},
        {"V_Pdc_No     :", "PDC_NO"},  {"V_Sal_Qty    :", "PAK_QTY"},  {"Dis_Amt      :", "DIS_AMT"},
        {"TTT_Share    :", "TTT_SHARE"}, {"V_U_Price    :", "STD_PRICE_BAS"},
    };
    for (const auto& [label, col] : line)
        EXPECT_TRUE(same(l.value(col), valueOf(block, label))) << col << " " << qPrintable(valueOf(block, label));
    // The card section against the card row.
    const QSqlRecord c = stored("SELECT * FROM CREDIT_CARD WHERE SAL_NO = '000100007'");
    // Starting at the section heading keeps the search out of the header and line blocks above it.
    const int cardAt = int(text.indexOf(QStringLiteral("CREDIT_CARD 信用卡                    :")));
    const std::vector<std::pair<const char*, const char*>> card = {
        {"sCredit_BANK         :", "CARD_BANK"}, {"sCo_Name             :", "INV_NO"},
        {" eCard_No            :", "CARD_NO"},   {" eApproval_No        :", "APPROVAL_NO"},
    };
    for (const auto& [label, col] : card)
        EXPECT_TRUE(same(c.value(col), valueOf(cardAt, label))) << col;
}

}  // namespace
