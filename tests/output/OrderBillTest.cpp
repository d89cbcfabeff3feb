// The bill of a reloaded order: golden bytes of the whole job, the pickup forms by A31, the
// totals of the saved header, the member block, and no job without an item line.
#include "output/OrderBill.h"
#include "platform/Text950.h"

#include <gtest/gtest.h>

namespace {

QByteArray b5(const QString& s) { return Text950::encode(s); }
// The size byte is appended as a char, so gs(0x00) really ends in a NUL byte, which a plain string
// literal would lose.
QByteArray gs(char n) { return QByteArray("\x1d\x21", 2) + n; }

OrderBill::Input sample()
{
    OrderBill::Input in;
    in.salSeq = "00077";
    in.takeType = QStringLiteral("內用");
    in.chgSalNo = "00123";
    in.a31 = "3";
    in.mchNo = "0002";
    in.date = "115/12/15";
    in.time = "10:20:30";
    in.storeName = QStringLiteral("一號店");
    in.cashierName = QStringLiteral("王小明");
    // Each line tests a rule: 123456 is wider than the five-byte quantity column, the blanks
    // around 半糖 must go, XX01 is printed with >> before its name, and P2 with quantity 0 must not
    // appear at all.
    in.lines = {{"P1", QStringLiteral("紅茶"), "123456", "35", "70", "", QStringLiteral("大杯"), QStringLiteral(" 半糖 ")},
                {"XX01", QStringLiteral("加珍珠"), "1", "10", "10", QStringLiteral("贈"), "", ""},
                {"P2", QStringLiteral("綠茶"), "0", "30", "0", "", "", ""}};
    // The lines add up to 70 + 10 = 80; the 5 comes off, leaving 75, and 100 paid gives the 25 in
    // change.
    in.header = {true, "5", "0", "0", "100", "25", ""};
    return in;
}

}  // namespace

TEST(OrderBill, TheWholeJobByteForByte)
{
    // The wide quantity is printed whole and pushes the rest of its row to the right. The quantity
    // total 123457 counts the add-on line too, and the bill number 000200123 is mchNo followed by
    // chgSalNo.
    const QByteArray want =
        QByteArray("\x1b\x21\x00", 3) + gs(0x10) + gs(0x00) + b5(QStringLiteral("                結帳單")) + "\n\n" +
        b5(QStringLiteral("取餐號碼:")) + gs(0x20) + "B123\n" + gs(0x00) + "\n" +
        b5(QStringLiteral("日期:115/12/15  10:20:30   店別:一號店\n")) +
        b5(QStringLiteral("機號:0002  收銀:王小明     帳單號碼:000200123\n")) + QByteArray(41, '-') + "\n" +
        b5(QStringLiteral("品項名稱             數量    單價    金額\n")) + QByteArray(41, '-') + "\n" + gs(0x00) +
        b5(QStringLiteral("紅茶")) + QByteArray(16, ' ') + "123456" + "  " + " " + "   35" + "  " + "    70\n" +
        b5(QStringLiteral("    大杯半糖\n")) + gs(0x00) + b5(QStringLiteral("  >>加珍珠")) + QByteArray(10, ' ') + "    1" +
        b5(QStringLiteral("贈")) + " " + "   10" + "  " + "    10\n" + gs(0x00) + gs(0x00) + QByteArray(41, '-') + "\n" +
        b5(QStringLiteral("數  量 : 123457\n小  計 : 80\n折  讓 : 5\n總金額 : 75\n收: 100 元   找: 25 元\n")) + "\n\n" +
        gs(0x00) + "\n\n\n\n" + QByteArray("\x1d\x56\x01", 3) + "\n";
    EXPECT_EQ(OrderBill::compose(sample()), want);
}

TEST(OrderBill, PickupLineByPickupNumberAndA31)
{
    // For a31 from 2 to 5 the number keeps that many digits from the end of 00123, so 2 gives 23
    // and 4 gives 0123. The letter follows mchNo: 0000 and 0001 give A, 0019 gives S, and 0020
    // gives none. A saved pickup number is printed as it stands and overrides both.
    struct Case {
        QString pickup, a31, mch;
        QByteArray line;
    } cases[] = {
        {"A88", "3", "0002", b5(QStringLiteral("取餐號碼:")) + gs(0x20) + "A88\n"},
        {"", "0", "0002", b5(QStringLiteral("取餐號碼:")) + gs(0x44) + "123" + gs(0x00) + b5(QStringLiteral("     (內用) /補\n"))},
        {"", "", "0002", b5(QStringLiteral("取餐號碼:")) + gs(0x44) + "123" + gs(0x00) + b5(QStringLiteral("     (內用) /補\n"))},
        {"", "2", "0001", b5(QStringLiteral("取餐號碼:")) + gs(0x20) + "A23\n"},
        {"", "5", "0000", b5(QStringLiteral("取餐號碼:")) + gs(0x20) + "A00123\n"},
        {"", "4", "0019", b5(QStringLiteral("取餐號碼:")) + gs(0x20) + "S0123\n"},
        {"", "4", "0020", b5(QStringLiteral("取餐號碼:")) + gs(0x20) + "0123\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.pickup + "/" + c.a31 + "/" + c.mch).toStdString());
        OrderBill::Input in = sample();
        in.pickupNo = c.pickup;
        in.a31 = c.a31;
        in.mchNo = c.mch;
        const QByteArray bill = OrderBill::compose(in);
        // The size command in c.line stands directly before the number, so an unwanted letter, as
        // in the 0020 case, would break the match.
        EXPECT_TRUE(bill.contains(c.line));
        // With a pickup number the date line starts with ">>" and characters 4-5 of the sequence.
        EXPECT_EQ(bill.contains(">>77   " + b5(QStringLiteral("日期:"))), !c.pickup.isEmpty());
        // The title is printed only on a bill without a pickup number.
        EXPECT_EQ(bill.contains(b5(QStringLiteral("結帳單"))), c.pickup.isEmpty());
    }
}

TEST(OrderBill, ReasonAndMemberBlocksAndNoJobWithoutItems)
{
    OrderBill::Input in = sample();
    in.reason = QStringLiteral("改杯");
    in.orgDate = "115/12/14";
    in.orgNo = "000200099";
    in.header.cstNo = "M01";
    in.member = {true, QStringLiteral("陳"), "02-1", "0912", "", QStringLiteral("台北"), QStringLiteral("少冰")};
    const QByteArray bill = OrderBill::compose(in);
    EXPECT_TRUE(bill.contains(b5(QStringLiteral("改單原因:改杯  115/12/14  000200099\n"))));
    EXPECT_TRUE(bill.contains(b5(QStringLiteral("會  員 : M01 >> :陳\n電  話 : 02-1 0912 \n住  址 : 台北\n備  註 : 少冰\n"))));
    // The extension is added to the phone line only when there is one; the bill above ends that
    // line after the second number.
    in.member.serviceId = "12";
    EXPECT_TRUE(OrderBill::compose(in).contains(b5(QStringLiteral("電  話 : 02-1 0912 分機:12\n"))));

    // The reason and member blocks are still filled in here, so they alone must not produce a job.
    for (auto& l : in.lines)
        l.salQty = "0";
    EXPECT_TRUE(OrderBill::compose(in).isEmpty());
}
