// Stored-value cards at the till: the card read (Alt+F2), the top-up of the bills head office
// booked (K14, Alt+F3), the cancel (Alt+F4) and the card as a member code (Alt+F10), on a fake
// contact reader and a fake head office on 127.0.0.1.
#include "tests/sale/ShetFixture.h"
#include "tests/support/CardImages.h"
#include "tests/support/FakeHeadOffice.h"

#include "checkout/CardRecords.h"
#include "checkout/ICCardWindow.h"
#include "checkout/ICUse_Card_Mifa.h"
#include "checkout/MifaReader.h"
#include "checkout/UPos_RCV.h"
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "platform/CardReaders.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "sale/CardTopUps.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>

#include <optional>

using CardRecords::Amounts;

namespace {

const QString kCard = QStringLiteral("8800001234");
const QString kCid = QStringLiteral("04A1B2C3D4");
const QString kKeys = QStringLiteral("0123456789ABCDEF FEDCBA9876543210 00112233445566AA");

QByteArray billPacket(const QList<QPair<QByteArray, QByteArray>>& bills)
{
    QByteArray rows;
    for (const auto& b : bills)
        rows += "<ROW MASTERBILLID=\"" + b.first + "\" ADD_CASH=\"" + b.second + "\"/>";
    return FakeHeadOffice::packet("<FIELD attrname=\"MASTERBILLID\" fieldtype=\"string\" WIDTH=\"20\"/>"
                                  "<FIELD attrname=\"ADD_CASH\" fieldtype=\"string\" WIDTH=\"20\"/>",
                                  rows);
}

// A head-office answer of one figure column; a null value is a row without it, no value no row.
QByteArray figure(const char* name, std::optional<QByteArray> value, bool row = true)
{
    const QByteArray field = "<FIELD attrname=\"" + QByteArray(name) + "\" fieldtype=\"string\" WIDTH=\"20\"/>";
    if (!row)
        return FakeHeadOffice::packet(field, {});
    return FakeHeadOffice::packet(field, value ? "<ROW " + QByteArray(name) + "=\"" + *value + "\"/>" : "<ROW/>");
}

// The difference answers: loaded 300, opening 1000, paid 700; for a card of 500, 100.
void answerDifference100(FakeHeadOffice& ho)
{
    ho.answer(figure("T", "300"));
    ho.answer(figure("BEFORE_CASH", "1000"));
    ho.answer(figure("P", "700"));
}

class ShetCards : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        StationSettings::setValue(QStringLiteral("CardReaders/ContactKeys"), kKeys);
        setContactReader(&reader);
        ho.writeSettings(home());
        DataModHttp = new TDataModHttp();
        // Card windows run their read at once; other windows are only recorded.
        TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
            if (auto* c = qobject_cast<TICCardWindow*>(d)) {
                ++cardWindows;
                c->Timer_ICTimer();
            } else {
                modals << QString::fromLatin1(d->metaObject()->className());
            }
            return 0;
        };
        IC_Card_No.clear();
        IC_Balance.clear();
        IC_Use_Amt = 0;
        IC_Read_Done = 0;
        IC_Topup_Sum = 0;
        IC_Bill_Max.clear();
        IC_Topup_Amt = QStringLiteral("0");
        putCard({500, 0, 1000, 500}, QStringLiteral("B0001"));
        // The card's member, so that the member lookup after a read finds one.
        exec(QStringLiteral("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, VIP_TAX, ICPASS_YN, ICPASS) "
                            "VALUES ('M100', ?, '陳小華', 'Y', 'N', '')"),
             {kCard});
    }
    void TearDown() override
    {
        setContactReader(nullptr);
        delete DataModHttp;
        DataModHttp = nullptr;
        ShetFixture::TearDown();
    }
    void putCard(const Amounts& a, const QString& rec4, const QString& cardNo = kCard)
    {
        FakeContactReader::Card c;
        c.cid = kCid;
        c.keys = kKeys;
        CardImages::records(cardNo, a, rec4, c.records);
        reader.insert(c);
    }
    Amounts onCard() const
    {
        return CardRecords::readAmounts(reader.card->records[1], reader.card->records[2].left(14));
    }
    // The sale screen, with what its creation told (the label printer's port) forgotten.
    void make()
    {
        create();
        dlg.shown.clear();
    }
    bool key(int code)
    {
        return runEvent([&] { w->Key_Fun(code); });
    }
    QStringList messages() const
    {
        QStringList m;
        for (const auto& s : dlg.shown)
            m << s.text;
        return m;
    }
    // The statements head office received, as sent.
    QStringList statements() const
    {
        QStringList s;
        for (const auto& r : ho.requests())
            s << QString::fromUtf8(r.field(QStringLiteral("sql")));
        return s;
    }
    // A87 "Y" and the card read with a difference of 100.
    void readWithDifference100()
    {
        param("A87", "Y");
        make();
        answerDifference100(ho);
        ASSERT_TRUE(key(3002));
        ASSERT_EQ(IC_Topup_Amt, QStringLiteral("100"));
    }
    int auditRows(const QString& type)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM LOC_KEY WHERE KEY_TYPE = ?"), {type}).toInt();
    }

    FakeContactReader reader;
    FakeHeadOffice ho;
    int cardWindows = 0;
};

}  // namespace

TEST_F(ShetCards, ReadTakesTheCardIntoTheSale)
{
    make();
    ASSERT_TRUE(key(3002));
    EXPECT_EQ(cardWindows, 1);
    EXPECT_EQ(IC_Card_No, kCard);
    EXPECT_EQ(IC_Balance, QStringLiteral("500"));
    EXPECT_EQ(IC_Last_Bill, QStringLiteral("B0001"));
    EXPECT_EQ(IC_PIN_Code, kCid);
    EXPECT_EQ(panel(6), QStringLiteral("IC卡:8800001234   餘:000500"));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M100"));
    EXPECT_EQ(IC_Bal_Prn, 1);
    EXPECT_EQ(Card_Keep, QStringLiteral("Y"));
    EXPECT_TRUE(w->ED_PDCSHET->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(auditRows(QStringLiteral("00033")), 1);
    EXPECT_TRUE(ho.requests().isEmpty());  // K14 and A87 are "N"
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(ShetCards, RefusedCardsAreNotTaken)
{
    // No card on the reader: ERR1, the stored-value amount back to 0.
    make();
    w->Edit13->setText(QStringLiteral("M001"));
    w->ED_PDCSHET->setText(QStringLiteral("200"));
    reader.pull();
    ASSERT_TRUE(key(3002));
    EXPECT_EQ(messages(), QStringList{"ERR1  <IC 晶片(1)Card Error>..( 卡片損毀or資料異常 )..."});
    EXPECT_TRUE(IC_Card_No.isEmpty());
    EXPECT_EQ(w->ED_PDCSHET->text(), QStringLiteral("0"));
    EXPECT_EQ(FPOS_Rcv->La_PdcShet->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M001"));  // the member stays
    EXPECT_TRUE(panel(6).isEmpty());

    // A stopped chip id: ERR12.
    dlg.shown.clear();
    putCard({500, 0, 1000, 500}, QStringLiteral("B0001"));
    exec(QStringLiteral("INSERT INTO SMARTCARD_DATA (PIN_CODE, MEMBER_ID, STOP_YN) VALUES (?, ?, 'Y')"), {kCid, kCard});
    ASSERT_TRUE(key(3002));
    EXPECT_EQ(messages(), QStringList{"ERR12_(晶片卡)停用..!!!..\r\r請按 [Enter] 鍵繼續."});
    EXPECT_TRUE(IC_Card_No.isEmpty());

    // K04 "N": nothing at all, not even the audit row.
    exec(QStringLiteral("DELETE FROM SMARTCARD_DATA"));
    exec(QStringLiteral("DELETE FROM LOC_KEY"));
    param("K04", "N");
    delete w;
    w = nullptr;
    make();
    const int before = cardWindows;
    EXPECT_FALSE(key(3002));
    EXPECT_EQ(cardWindows, before);
    EXPECT_EQ(auditRows(QStringLiteral("00033")), 0);
}

TEST_F(ShetCards, SubCardNamesItsMember)
{
    exec(QStringLiteral("INSERT INTO VIPCARD_SUB (SUBCARD_ID, MEMBER_ID, VIP_TAX, ICPASS_YN, ICPASS) "
                        "VALUES (?, 'M001', 'N', 'Y', 'p1')"),
         {kCard});
    exec(QStringLiteral("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME) VALUES ('M001', 'C001', '林大同')"));
    make();
    ASSERT_TRUE(key(3002));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M001"));
    EXPECT_EQ(Vip_Tax_YN, QStringLiteral("N"));
    EXPECT_EQ(Vip_ICPass_YN, QStringLiteral("Y"));
    EXPECT_EQ(Vip_ICPass, QStringLiteral("p1"));
}

TEST_F(ShetCards, PendingTopUpsLoadOntoTheCardThenAreMarked)
{
    param("K14", "Y");
    make();
    ho.answer(billPacket({{"B0002", "500"}, {"B0003", "300"}}));
    ASSERT_TRUE(key(3002));
    EXPECT_TRUE(dlg.shown.isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(cardWindows, 2);  // the read and the write
    EXPECT_EQ(onCard(), (Amounts{1300, 500, 800, 0}));
    EXPECT_EQ(reader.card->records[3], QStringLiteral("B0003"));
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("<IC卡>.儲值<800>OK!"));
    EXPECT_EQ(IC_Balance, QStringLiteral("1300"));
    EXPECT_EQ(IC_Last_Bill, QStringLiteral("B0003"));
    EXPECT_EQ(panel(6), QStringLiteral("IC卡:8800001234   餘:001300"));
    EXPECT_EQ(IC_Read_Done, 0);

    const QStringList sql = statements();
    ASSERT_EQ(sql.size(), 2);
    // The read: above the card's last bill, up to the business date, a card not stopped.
    EXPECT_TRUE(sql[0].contains(QStringLiteral("MASTERBILLID > 'B0001'")));
    EXPECT_TRUE(sql[0].contains(QStringLiteral("BILL_DATE <= '2026/12/15'")));
    EXPECT_TRUE(sql[0].contains(QStringLiteral("PIN_CODE = '04A1B2C3D4'")));
    // The mark, after the write: exactly the bills read, with the date and the register.
    EXPECT_EQ(sql[1], RemoteSql::prepareExec(CardTopUps::markStatement(
                          kCard, {QStringLiteral("B0002"), QStringLiteral("B0003")}, QStringLiteral("2026/12/15"),
                          w->Edit6->text())));
    EXPECT_TRUE(sql[1].contains(QStringLiteral("MASTERBILLID IN ('B0002', 'B0003')")));
    EXPECT_TRUE(sql[1].contains(QStringLiteral("MCH_NO = '%1'").arg(w->Edit6->text())));
}

TEST_F(ShetCards, ReadComputesTheDifferenceWithHeadOffice)
{
    // A87 "Y": loaded sum T; only when T is not "0", opening O and paid P; O + T - P - balance.
    param("A87", "Y");
    make();
    const struct {
        const char* name;
        QList<QByteArray> answers;
        int statements;
        const char* difference;
    } cases[] = {
        {"T, O and P", {figure("T", "300"), figure("BEFORE_CASH", "1000"), figure("P", "700")}, 3, "100"},
        {"T is 0", {figure("T", "0")}, 1, "0"},
        {"no T row", {figure("T", {}, false)}, 1, "0"},
        {"T null counts 0", {figure("T", {}), figure("BEFORE_CASH", "1000"), figure("P", "200")}, 3, "300"},
        {"no O, no P", {figure("T", "600"), figure("BEFORE_CASH", {}, false), figure("P", {}, false)}, 3, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = int(ho.requests().size());
        for (const QByteArray& a : c.answers)
            ho.answer(a);
        ASSERT_TRUE(key(3002));
        EXPECT_EQ(IC_Topup_Amt, QString::fromLatin1(c.difference));
        const QStringList sql = statements().mid(before);
        ASSERT_EQ(sql.size(), c.statements);
        EXPECT_TRUE(sql[0].contains(QStringLiteral("SUBCARD_ID = '8800001234'")));
        EXPECT_TRUE(sql[0].contains(QStringLiteral("BILL_DATE <= '2026/12/15'")));
        EXPECT_TRUE(sql[0].contains(QStringLiteral("CHG_USER <> 'AUTO'")));
    }
}

TEST_F(ShetCards, TheDifferenceIsLoadedOnceAndKeepsTheCardsLastBill)
{
    readWithDifference100();
    // Two top-ups without bills: the difference goes on once.
    for (int i = 0; i < 2; ++i) {
        ho.answer(billPacket({}));
        ASSERT_TRUE(key(3003));
    }
    EXPECT_EQ(onCard().A, 600);
    EXPECT_EQ(IC_Topup_Amt, QStringLiteral("0"));
    EXPECT_EQ(reader.card->records[3], QStringLiteral("B0001"));
}

TEST_F(ShetCards, AWriteWithoutBillsKeepsTheCardsOwnLastBill)
{
    // The first card loads bill B0900; the next card, whose last bill is B0001, gets only a
    // difference: its last bill stays B0001, so its own bills above it are still found.
    param("K14", "Y");
    param("A87", "Y");
    make();
    ho.answer(figure("T", "0"));
    ho.answer(billPacket({{"B0900", "500"}}));
    ASSERT_TRUE(key(3002));
    ASSERT_EQ(reader.card->records[3], QStringLiteral("B0900"));

    putCard({500, 0, 1000, 500}, QStringLiteral("B0001"), QStringLiteral("8800005678"));
    exec(QStringLiteral("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME) VALUES ('M200', '8800005678', '林小美')"));
    answerDifference100(ho);
    ho.answer(billPacket({}));
    ASSERT_TRUE(key(3002));
    EXPECT_EQ(IC_Card_No, QStringLiteral("8800005678"));
    EXPECT_EQ(onCard().A, 600);
    EXPECT_EQ(reader.card->records[3], QStringLiteral("B0001"));
}

TEST_F(ShetCards, ClearingTheMemberForgetsWhatTheCardReadKept)
{
    readWithDifference100();
    // An unknown member code clears the member, and with it the card read's data.
    w->Edit13->setText(QStringLiteral("NOBODY"));
    ASSERT_TRUE(runEvent([&] { w->Get_Vip(); }));
    EXPECT_TRUE(IC_Card_No.isEmpty());
    EXPECT_TRUE(IC_Last_Bill.isEmpty());
    EXPECT_TRUE(IC_PIN_Code.isEmpty());
    EXPECT_EQ(IC_Topup_Amt, QStringLiteral("0"));
    // Another member, then Alt+F3: nothing of the earlier read goes onto the card.
    w->Edit13->setText(QStringLiteral("M100"));
    ASSERT_TRUE(runEvent([&] { w->Get_Vip(); }));
    const int windows = cardWindows;
    ho.answer(billPacket({}));
    ASSERT_TRUE(key(3003));
    EXPECT_EQ(cardWindows, windows);
    EXPECT_EQ(onCard().A, 500);
    // The next read of the card starts afresh.
    answerDifference100(ho);
    ASSERT_TRUE(key(3002));
    EXPECT_EQ(IC_Last_Bill, QStringLiteral("B0001"));
    EXPECT_EQ(IC_PIN_Code, kCid);
}

TEST_F(ShetCards, TheCardHoldersTaxFlagAndPasswordGoWithHisCard)
{
    // A tax-free holder whose card asks a password; a taxable product; another member, taxed.
    exec(QStringLiteral("UPDATE MEMBER SET VIP_TAX = 'N', ICPASS_YN = 'Y', ICPASS = '4321' WHERE MEMBER_ID = 'M100'"));
    exec(QStringLiteral("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME) VALUES ('M300', 'C300', '林小美')"));
    exec(QStringLiteral("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, GEN_PRICE, STD_PRICE, "
                        "VIP_PRICE, N_PRICE, P_PRICE, P_PRICE2, CR_PRICE, TAX_KIND, STOP_CODE, P_PU, P_PU2, "
                        "MEM_DISCOUNT, POINT_YN) VALUES ('P1', '4710001000011', 'P1', '紅茶', '紅茶', 35, 35, 35, 35, "
                        "35, 35, 35, '應稅', '0', '1', '1', 'Y', 'Y')"));
    const auto type = [this](const QString& text, Qt::Key k = Qt::Key_Return) {
        w->Ed_ID->setFocus();
        w->Ed_ID->setText(text);
        QTest::keyClick(w->Ed_ID, k);
    };
    const auto taxKinds = [this] {
        QStringList r;
        QSqlQuery q(DM->Tmp_Database());
        q.exec(QStringLiteral("SELECT TAX_KIND FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)"));
        while (q.next())
            r << q.value(0).toString();
        return r;
    };
    make();
    w->clearClick();
    // Read before the first item: the sale it begins is his, tax-free, his password asked.
    ASSERT_EQ(Sal_New, 1);
    ASSERT_TRUE(key(3002));
    type(QStringLiteral("4710001000011"));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M100"));
    EXPECT_EQ(taxKinds(), QStringList{QStringLiteral("會員免稅")});
    EXPECT_EQ(Vip_ICPass_YN, QStringLiteral("Y"));
    EXPECT_EQ(Vip_ICPass, QStringLiteral("4321"));
    // His card cancelled and another member keyed: her items are taxed, no password of his.
    ASSERT_TRUE(key(3004));
    type(QStringLiteral("M300"), Qt::Key_F2);
    ASSERT_EQ(w->Edit13->text(), QStringLiteral("M300")) << qPrintable(messages().join('|'));
    type(QStringLiteral("4710001000011"));
    EXPECT_EQ(taxKinds(), (QStringList{QStringLiteral("會員免稅"), QStringLiteral("應稅")}));
    EXPECT_EQ(Vip_ICPass_YN, QStringLiteral("N"));
    EXPECT_TRUE(Vip_ICPass.isEmpty());
}

TEST(CardTopUps, CardValuesReachStatementsOnlyAsLiterals)
{
    const QString sql = CardTopUps::pendingQuery(QStringLiteral("88'; DELETE"), QStringLiteral("B'1"),
                                                 QStringLiteral("2026/12/15"), QStringLiteral("x'y"));
    EXPECT_TRUE(sql.contains(QStringLiteral("SUBCARD_ID = '88''; DELETE'")));
    EXPECT_TRUE(sql.contains(QStringLiteral("MASTERBILLID > 'B''1'")));
    EXPECT_TRUE(sql.contains(QStringLiteral("PIN_CODE = 'x''y'")));
    EXPECT_EQ(CardTopUps::gregorian(QStringLiteral("115/12/15")), QStringLiteral("2026/12/15"));
    struct Case {
        const char* text;
        qint64 v;
    } cases[] = {{"800", 800}, {" 12.5", 13}, {"12.49", 12}, {"-3.5", -4}, {"abc", 0}, {"", 0}, {".", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CardTopUps::whole(QString::fromLatin1(c.text)), c.v) << c.text;
}

TEST_F(ShetCards, TopUpFailuresInOrder)
{
    param("K14", "Y");
    make();
    // The read fails: ERR38, the card untouched.
    ho.answer("<RESULT>SQL error</RESULT>");
    ASSERT_TRUE(key(3002));
    EXPECT_EQ(messages(), QStringList{"ERR38_<讀取時(語法錯誤)Midas.Dll>...... \r\r請按 [Enter] 鍵繼續."});
    EXPECT_TRUE(reader.written.isEmpty());
    EXPECT_EQ(IC_Read_Done, 0);

    // No bill: the message line, nothing loaded.
    dlg.shown.clear();
    ho.answer(billPacket({}));
    ASSERT_TRUE(key(3003));
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("<IC卡><無儲值資料...>!!"));
    EXPECT_TRUE(reader.written.isEmpty());
    EXPECT_TRUE(dlg.shown.isEmpty());

    // The card write fails: ERR16, nothing marked at head office, and no further top-up.
    const int requestsBefore = int(ho.requests().size());
    ho.answer(billPacket({{"B0002", "500"}}));
    reader.failCall = QStringLiteral("SetStrRecord");
    ASSERT_TRUE(key(3003));
    EXPECT_EQ(messages(), QStringList{"ERR16_<IC晶片 Card 異常>...... \r\r請按 [Enter] 鍵繼續."});
    EXPECT_EQ(ho.requests().size(), requestsBefore + 1);  // the read only
    EXPECT_EQ(IC_Read_Done, 1);
    const int windows = cardWindows;
    reader.failCall.clear();
    ASSERT_TRUE(key(3003));
    EXPECT_EQ(ho.requests().size(), requestsBefore + 1);
    EXPECT_EQ(cardWindows, windows);
    // Until the next parameter load.
    IC_Read_Done = 0;

    // The mark fails: the card holds the top-up, ERR17 and the bills in the error log.
    dlg.shown.clear();
    ho.answer(billPacket({{"B0002", "500"}}));
    ho.answer("ERROR");
    ASSERT_TRUE(key(3003));
    EXPECT_EQ(messages(), QStringList{"ERR17_<IC晶片 UpDate 異常>...... \r\r請按 [Enter] 鍵繼續."});
    EXPECT_EQ(onCard().A, 1000);
    EXPECT_EQ(IC_Read_Done, 1);
    EXPECT_TRUE(QString::fromUtf8(readFile(QStringLiteral("ErrMessage.TXT"))).contains(QStringLiteral("B0002")));
}

TEST_F(ShetCards, TopUpNeedsAMember)
{
    make();
    ASSERT_TRUE(key(3003));
    EXPECT_EQ(messages(), QStringList{"ERR17_(晶片卡)未讀取..\r\r請按 [Enter] 鍵繼續."});
    EXPECT_TRUE(ho.requests().isEmpty());
    EXPECT_EQ(auditRows(QStringLiteral("00034")), 1);
}

TEST_F(ShetCards, CancelDropsTheCard)
{
    make();
    ASSERT_TRUE(key(3002));
    w->ED_PDCSHET->setText(QStringLiteral("200"));
    ASSERT_TRUE(key(3004));
    EXPECT_TRUE(IC_Card_No.isEmpty());
    EXPECT_TRUE(IC_Balance.isEmpty());
    EXPECT_TRUE(w->Edit13->text().isEmpty());
    EXPECT_EQ(w->ED_PDCSHET->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->ED_PDCSHET->styleSheet().contains(QStringLiteral("white")));
    EXPECT_TRUE(panel(6).isEmpty());
    EXPECT_EQ(IC_Bal_Prn, 0);
    EXPECT_EQ(auditRows(QStringLiteral("00035")), 1);
}

TEST_F(ShetCards, ShoppingCardNamesTheMemberWithoutPaying)
{
    make();
    ASSERT_TRUE(key(3010));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M100"));  // the member looked up by the card number
    EXPECT_TRUE(IC_Card_No.isEmpty());
    EXPECT_EQ(w->ED_PDCSHET->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->ED_PDCSHET->styleSheet().contains(QStringLiteral("white")));
    EXPECT_EQ(auditRows(QStringLiteral("00042")), 1);
    // A typed code is the member code; no card window.
    exec(QStringLiteral("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME) VALUES ('M009', 'C009', '王小明')"));
    const int windows = cardWindows;
    w->Ed_ID->setText(QStringLiteral(" M009 "));
    ASSERT_TRUE(key(3010));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M009"));
    EXPECT_EQ(cardWindows, windows);
    // Not while a card pays in the sale.
    ASSERT_TRUE(key(3002));
    exec(QStringLiteral("DELETE FROM LOC_KEY"));
    EXPECT_FALSE(key(3010));
    EXPECT_EQ(auditRows(QStringLiteral("00042")), 0);
}

// The card read looks its holder up by exact keys, whatever partial matching the station uses:
// a member whose number merely contains the holder's is not taken (it sorts first by name).
// The shopping card searches by the station's keys again, after a scanned member card chose
// others.
TEST_F(ShetCards, CardLookupsUseTheirOwnSearchKeys)
{
    param("A26", "2");
    exec(QStringLiteral("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE) "
                        "VALUES ('M1000', 'C1000', 'AAA', '0912000111')"));
    make();
    Vip_Inq_Mode = 0;
    ASSERT_TRUE(key(3002));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M100"));
    EXPECT_EQ(w->Edit14->text().trimmed(), QStringLiteral("陳小華"));
    EXPECT_EQ(Vip_Inq_Flag, 0);
    ASSERT_TRUE(key(3004));

    // Phone numbers are keys of A26 2, not of the card-or-number search a member card set.
    Vip_Inq_Mode = 1;
    w->Ed_ID->setText(QStringLiteral("0912000111"));
    ASSERT_TRUE(key(3010));
    EXPECT_EQ(Vip_Inq_Mode, 2);
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M1000"));
}

TEST_F(ShetCards, MifareCardReadOnTheSaleScreen)
{
    param("IC0", "2");
    make();
    FakeMifareReader mifare;
    setMifareReader(&mifare);
    TFICUse_Card_Mifa::Program_Arguments = [] { return QStringList{QStringLiteral("pos")}; };
    const FakeMifareReader::Card card =
        CardImages::mifareCard(QStringLiteral("A1B2C3D4"), kCard, {1200, 0, 1200, 0});
    mifare.insert(card);
    // The card window runs in its own event loop, as at the till (other windows are only
    // counted); a stuck card window is cancelled.
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        if (qobject_cast<TICCardWindow*>(d))
            return d->exec();
        modals << QString::fromLatin1(d->metaObject()->className());
        return 0;
    };
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<TICCardWindow*>(t))
                c->SpeedButton2Click();
    });
    guard.start(10000);
    w->show();
    QApplication::processEvents();
    w->Ed_ID->setFocus();
    QTest::keyClick(w->Ed_ID, Qt::Key_F2, Qt::AltModifier);
    EXPECT_TRUE(guard.isActive()) << "the card window did not end by itself: "
                                  << IC_Result.toStdString() << " " << mifare.idleCalls;
    EXPECT_TRUE(panel(6).endsWith(QStringLiteral("餘:001200"))) << panel(6).toStdString();
    EXPECT_EQ(IC_Card_No, kCard);
    EXPECT_EQ(IC_PIN_Code, QStringLiteral("A1B2C3D4"));
    EXPECT_EQ(mifare.closes, 1);
    TFICUse_Card_Mifa::Program_Arguments = nullptr;
    setMifareReader(nullptr);
}

TEST_F(ShetCards, SettleHookOpensTheCardWindowOfIC0)
{
    make();
    ASSERT_TRUE(TFPOS_Rcv::IC_Card_Hook);
    // The settle's deduction, as it asks for it.
    IC_Result.clear();
    IC_Write_TopUp = 0;
    IC_Req_Mode = QStringLiteral("w");
    IC_Req_No = kCard;
    IC_Req_Amt = QStringLiteral("120");
    TFPOS_Rcv::IC_Card_Hook();
    EXPECT_EQ(cardWindows, 1);
    EXPECT_EQ(IC_Result, QStringLiteral("ok"));
    EXPECT_EQ(IC_Rtn_No, kCard);
    EXPECT_EQ(IC_Rtn_Amt, QStringLiteral("380"));
    EXPECT_EQ(onCard(), (Amounts{380, 0, 1000, 620}));
}
