/*
 * Checks the sale stub from its composed bytes to the print job. Helpers build sales and layouts,
 * Stub_Text turns them into double-byte encoded text that is compared with stored files, and
 * Prn_Stub sends it to a file printer and to one that cannot be opened. Composing also sets
 * globals, among them Inv_Page and the three Prn_End texts, so the tests read these right after
 * the call they belong to.
 */
#include "core/Globals.h"
#include "core/PrnStub.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "tests/core/RawPrintFolder.h"

#include <QFile>
#include <QStringList>

namespace {

StubLine item(const QString& name, const QString& code, const QString& qty, const QString& price,
              const QString& amt, const QString& tax = QStringLiteral("應稅"))
{
    StubLine l;
    l.Prn_Code = "N";
    l.Pdc_Name = name;
    l.V_code = "1";
    l.bar_code = code;
    l.Sal_Qty = qty;
    l.U_price = price;
    l.Amt = amt;
    l.Tax_Kind = tax;
    // The discount fields start at "0"; fourTenders overwrites them for its promotion line.
    l.TTT_Amt_N = l.TTT_Amt = l.Dis_Amt = l.Dis_Per = l.Rdd_Price = "0";
    return l;
}

// Prices run upwards from 21 and the whole amount is paid by stored value: 2 lines cost 21 and 22,
// so the total is 43. With 0 lines total and tender are "0", and the caller fills in the lines,
// their count, the amount and the tenders itself.
StubSale baseSale(int lines)
{
    StubSale s;
    s.date = "115/03/05";
    s.time = "14:07:09";
    s.mchNo = "0001";
    s.salNo = "00012";
    s.buyerNo = "";
    s.memberName = "";
    s.icCardNo = "1234567890";
    s.icBalance = "1000";
    qint64 total = 0;
    for (int i = 1; i <= lines; ++i) {
        const int price = 20 + i;
        s.lines << item(QStringLiteral("Tea %1").arg(i), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), "1",
                        QString::number(price), QString::number(price));
        total += price;
    }
    s.lineNo = lines;
    s.saleAmt = QString::number(total);
    s.tenders.storedValue = s.saleAmt;
    return s;
}

// The tenders in the end block's order: cash, discount, allowance, cash gift voucher, card,
// coupon, gift voucher, stored-value card.
StubTenders tenders(const QStringList& v)
{
    StubTenders t;
    // The pointers stand in the order of the list above. A shorter list leaves the remaining
    // tenders as a new StubTenders has them, and entries past the eighth are ignored.
    QString* fields[] = {&t.cash, &t.discount, &t.allowance, &t.cashGift, &t.card, &t.coupon, &t.gift, &t.storedValue};
    for (int i = 0; i < v.size() && i < 8; ++i)
        *fields[i] = v[i];
    return t;
}

StubLayout layout(int mode)
{
    StubLayout l;
    l.nameMode = mode;
    l.title1 = QStringLiteral("快樂茶坊 Happy Tea");
    return l;
}

// The lines add up to 35 + 60 + 40 = 135. Only cash is set, so the stored value keeps the "0" from
// baseSale. The third line has the other tax kind.
StubSale threeItems()
{
    StubSale s = baseSale(0);
    s.lines << item("Black tea", "0001", "1", "35", "35") << item("Green tea", "0002", "2", "30", "60")
            << item("Milk tea", "0003", "1", "40", "40", QStringLiteral("免稅"));
    s.lineNo = 3;
    s.saleAmt = "135";
    s.tenders.cash = "500";
    return s;
}

// Eight lines at 30 make 240, paid with 40 in cash and 200 by stored value.
StubSale eightChineseItems()
{
    StubSale s = baseSale(0);
    const QStringList names = {"紅茶", "綠茶", "奶茶", "烏龍茶", "青茶", "冬瓜茶", "檸檬汁", "珍珠奶茶"};
    for (int i = 0; i < names.size(); ++i)
        s.lines << item(names[i], QStringLiteral("47100%1").arg(i + 1), "1", "30", "30");
    s.lineNo = 8;
    s.saleAmt = "240";
    s.tenders.cash = "40";
    s.tenders.storedValue = "200";
    return s;
}

// The tenders add up to the sale amount, 100 + 200 + 50 + 300 = 650; the line amounts play no part
// in that sum. lineNo is 2 although three lines are listed, because the last one is already marked
// Y.
StubSale fourTenders()
{
    StubSale s = baseSale(0);
    StubLine promo = item("Pearl milk tea", "4710001", "12345", "50", "617250");
    promo.TTT_Amt_N = "20";
    // The blanks around the code are part of the case: the promotion list below holds it as "M01",
    // next to another one, M00.
    promo.MMS = " M01 ";
    promo.Sub_Amt = "80";
    promo.TTT_Amt = "5";
    promo.Dis_Amt = "8";
    promo.Dis_Per = "90";
    promo.Rdd_Price = "3";
    StubLine printed = item("Already printed", "9999", "1", "1", "1");
    printed.Prn_Code = "Y";
    s.lines << promo << item("Lemon juice", "4710002", "1", "45", "45") << printed;
    s.promotions << StubPromotion{"M00", "3", "99"} << StubPromotion{"M01", "2", "80"};
    s.lineNo = 2;
    s.buyerNo = "12345678";
    s.memberName = QStringLiteral("王小明");
    s.saleAmt = "650";
    s.tenders.cash = "100";
    s.tenders.card = "200";
    s.tenders.coupon = "50";
    s.tenders.storedValue = "300";
    return s;
}

// The long name has its A in byte 1 and nine double-byte characters up to byte 19; the next would
// need bytes 20 and 21, so a cut at 20 can keep only 19 bytes. The amounts are 130 + 55 = 185.
StubSale chineseName()
{
    StubSale s = baseSale(0);
    // 1 + 11 double-byte characters: cut to 20 bytes the eleventh character would be split.
    s.lines << item(QStringLiteral("A珍珠奶茶大杯加椰果布丁"), "4710009", "2", "65", "130")
            << item(QStringLiteral("鮮奶茶"), "4710010", "1", "55", "55");
    s.lineNo = 2;
    s.buyerNo = "12345678901";                    // cut to 10
    s.memberName = QStringLiteral("歐陽小明先生");  // 12 bytes, cut to 10
    s.saleAmt = "185";
    s.tenders.storedValue = "185";
    return s;
}

// Gives nothing while the files are being written, so a writing run fails its comparisons and
// cannot pass for a check. The text for a missing file cannot equal a stub either, since a stub
// has to begin with an escape sequence.
QByteArray golden(const char* name)
{
    QFile f(QStringLiteral(POS_SOURCE_DIR "/tests/fixtures/stub/%1").arg(QLatin1String(name)));
    if (qEnvironmentVariableIsSet("POS_WRITE_GOLDEN"))
        return {};
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}

// Writes into the source tree itself, so the next run without the variable compares with these
// bytes.
void writeGolden(const char* name, const QByteArray& bytes)
{
    QFile f(QStringLiteral(POS_SOURCE_DIR "/tests/fixtures/stub/%1").arg(QLatin1String(name)));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The stub as text lines (page feeds kept as their own marker), for readable failures.
QStringList textLines(const QByteArray& bytes)
{
    QString t = Text950::decode(bytes);
    t.replace(QLatin1Char('\f'), QStringLiteral("<FF>\n"));
    return t.split(QLatin1Char('\n'));
}

}  // namespace

TEST(PrnStub, ComposesTheGoldenBytes)
{
    struct Case {
        const char* file;
        StubSale sale;
        StubLayout layout;
        int pages;
    };
    StubLayout titled = layout(1);
    // The A and 14 double-byte characters fill 29 bytes; the 15th would need bytes 30 and 31.
    titled.title1 = QStringLiteral("A快樂茶坊中山北路二段旗艦店本日特價"); // 1 + 17 double-byte: cut to 30
    const Case cases[] = {
        {"three_items_mode1.bin", threeItems(), layout(1), 1},
        {"fifteen_items_mode1.bin", baseSale(15), layout(1), 2},
        {"eight_items_mode0.bin", eightChineseItems(), layout(0), 2},
        {"four_tenders_mode2.bin", fourTenders(), layout(2), 1},
        {"chinese_name_mode1.bin", chineseName(), titled, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Set again for each case, so that a reset by Stub_Text would show in the check below.
        Inv_OnLine_Open = 1;
        const QByteArray bytes = Stub_Text(c.sale, c.layout);
        if (qEnvironmentVariableIsSet("POS_WRITE_GOLDEN"))
            writeGolden(c.file, bytes);
        // The lines are compared for a readable difference, the raw bytes after them because
        // decoding could hide one.
        EXPECT_EQ(textLines(bytes), textLines(golden(c.file)));
        EXPECT_EQ(bytes, golden(c.file));
        // The length is given because the sequence ends in a zero byte, where a plain string would
        // stop.
        EXPECT_TRUE(bytes.startsWith(QByteArray("\x1b\x21\x00", 3)));
        // The last page ends with a form feed too, so the number of feeds equals the number of
        // pages.
        EXPECT_TRUE(bytes.endsWith("\f"));
        EXPECT_EQ(bytes.count('\f'), c.pages);
        EXPECT_EQ(Inv_Page, c.pages);
        // The stub is a paper of its own: the line-by-line paper's view is not its to change.
        EXPECT_EQ(Inv_OnLine_Open, 1);
        // No cut splits a double-byte character: every line decodes and encodes back unchanged.
        for (const QByteArray& line : bytes.split('\n'))
            EXPECT_EQ(Text950::encode(Text950::decode(line)), line);
    }
    // Globals outlive the test, so the later ones get the value 0 back.
    Inv_OnLine_Open = 0;
}

// Tenders print from the last in the list to the first, so that cash stands right above the total.
// Those that are empty, "0" or no number get no line. At least three rows are printed, with blank
// ones filling up from the top: cash alone leaves two rows without a tender.
TEST(PrnStub, EveryTenderKeepsItsOwnLineAboveTheTotal)
{
    struct Case {
        const char* name;
        StubTenders tenders;
        QStringList lines;  // from the item count to the total
        QString end1, end2, end3;
    };
    const QString blanks(18, QLatin1Char(' '));
    // The available balance is the card's 1000 less the stored value paid: "75.00" prints as 75
    // and leaves 925, and 8 leaves 992.
    const Case cases[] = {
        {"cash only", tenders({"500"}),
         {"共 03 項  ", blanks, blanks + "  現金:     500", "總  計:     135 可用餘額:    1000"},
         "  現金:     500", "", ""},
        {"three tenders", tenders({"100", "abc", "", "", "35", "", "", "0"}),
         {"共 03 項  ", blanks + "信用卡:      35", blanks + "  現金:     100", "總  計:     135 可用餘額:    1000"},
         "  現金:     100", "信用卡:      35", ""},
        {"four tenders", tenders({"10", "", "", "20", "30", "", "", "75.00"}),
         {"共 03 項  IC禮券:      75", blanks + "信用卡:      30", blanks + "現禮券:      20",
          blanks + "  現金:      10", "總  計:     135 可用餘額:     925"},
         "  現金:      10", "現禮券:      20", "信用卡:      30"},
        {"all eight", tenders({"1", "2", "3", "4", "5", "6", "7", "8"}),
         {"共 03 項  IC禮券:       8", blanks + "禮  券:       7", blanks + "折價券:       6",
          blanks + "信用卡:       5", blanks + "現禮券:       4", blanks + "折讓額:       3",
          blanks + "折扣額:       2", blanks + "  現金:       1", "總  計:     135 可用餘額:     992"},
         "  現金:       1", "折扣額:       2", "折讓額:       3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubSale s = threeItems();
        s.tenders = c.tenders;
        const QStringList all = textLines(Stub_Text(s, layout(1)));
        // The end block is found by its first line, the item count; the line just above it must be
        // the rule of 36 dashes.
        const qsizetype from = all.indexOf(c.lines.first());
        ASSERT_GE(from, 0) << all.join('\n').toStdString();
        EXPECT_EQ(all.mid(from, c.lines.size()), c.lines);
        EXPECT_EQ(all.mid(from - 1, 1), QStringList{QString(36, QLatin1Char('-'))});
        // The Prn_End texts run the other way, cash first, and hold no more than three tenders;
        // unused ones are empty.
        EXPECT_EQ(Prn_End1, c.end1);
        EXPECT_EQ(Prn_End2, c.end2);
        EXPECT_EQ(Prn_End3, c.end3);
    }
}

TEST(PrnStub, UnknownNameModePrintsTheCodeAndNameLines)
{
    EXPECT_EQ(Stub_Text(eightChineseItems(), layout(7)), Stub_Text(eightChineseItems(), layout(0)));
}

TEST_F(RawPrintFolder, PrnStubPrintsOneJobAndThenAsksForTheNextInvoiceNumber)
{
    StationSettings::setValue("Printers/Stub", "file:stub.prn");
    StubLayout l = layout(1);
    l.printer = "Stub";
    Inv_Step = 1;
    Inv_End_Mode = 2;
    int asked = 0;
    // Both globals were set to other values above and must already be 0 when the callback runs,
    // not only after Prn_Stub returns.
    EXPECT_TRUE(Prn_Stub(threeItems(), l, [&] {
        EXPECT_EQ(Inv_Step, 0);
        EXPECT_EQ(Inv_End_Mode, 0);
        ++asked;
    }));
    EXPECT_EQ(asked, 1);
    // A file printer appends its jobs, so a file equal to one stub also shows that the stub was
    // sent once.
    EXPECT_EQ(readFile("stub.prn"), Stub_Text(threeItems(), l));
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(RawPrintFolder, PrnStubPrinterErrorIsToldAndLoggedAndTheSaveGoesOn)
{
    // A printer whose file cannot be created stands for any printer that cannot be opened.
    StationSettings::setValue("Printers/Stub", "file:no-such-folder/stub.prn");
    StubLayout l = layout(1);
    l.printer = "Stub";
    Inv_Step = 1;
    int asked = 0;
    // The callback must run although the print failed: the result is false, but the next invoice
    // number is still asked for.
    EXPECT_FALSE(Prn_Stub(threeItems(), l, [&] { ++asked; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Inv_Step, 0);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].kind, "Msg_Box");
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("所選擇的 \"Stub\" 印表機無法使用."));
    EXPECT_TRUE(QString::fromUtf8(readFile("ErrMessage.TXT")).contains(QStringLiteral("所選擇的 \"Stub\" 印表機無法使用.")));
}
