// Item entry through the sale screen: a code typed into Ed_ID (or scanned) becomes a priced
// line of the open sale, or is refused with its message, its sound and no line.
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Sound.h"

#include "core/StationDb.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

class ShetEntry : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        setSound(&snd);
        Tot_Busy = 0;
        Tmp_Upd = 0;
        Line_No = 0;
        Zero_Price_Hold = 0;
        Vip_Keep.clear();
        Tax_Keep.clear();
        Psale_Keep.clear();
        Scan_Target = 0;
        Scan_Buf.clear();
        Save_Busy = 0;
    }
    void TearDown() override
    {
        setSound(nullptr);
        ShetFixture::TearDown();
    }
    // A product; prices as given (whole units), the other columns as a plain product.
    void product(const QString& pdcNo, const QString& bar, int price, const QString& name = QStringLiteral("商品"),
                 const QVariantMap& more = {})
    {
        exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, GEN_PRICE, STD_PRICE, VIP_PRICE, "
             "N_PRICE, P_PRICE, P_PRICE2, CR_PRICE, TAX_KIND, STOP_CODE, P_PU, P_PU2, MEM_DISCOUNT, POINT_YN) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '應稅', '0', '1', '1', 'Y', 'Y')",
             {pdcNo, bar, pdcNo, name, name, price, price, price, price, price, price, price});
        for (auto it = more.begin(); it != more.end(); ++it)
            exec(QStringLiteral("UPDATE LOC_PDC SET %1 = ? WHERE PDC_NO = ?").arg(it.key()), {it.value(), pdcNo});
    }
    // Types the code into Ed_ID and presses Enter, as the cashier does.
    void type(const QString& code)
    {
        w->Ed_ID->setFocus();
        w->Ed_ID->setText(code);
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    }
    // The lines of the open sale: "Bar_Code qty x U_Price = Amt".
    QStringList lines()
    {
        QSqlQuery q(DM->Tmp_Database());
        q.exec("SELECT Bar_Code, Sal_Qty, U_Price, Amt FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)");
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2x%3=%4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return r;
    }
    // The message boxes shown (not the device messages of the screen's creation).
    QStringList boxes() const
    {
        QStringList r;
        for (const auto& s : dlg.shown)
            if (s.kind.startsWith(QLatin1String("Msg_Box")))
                r << s.text;
        return r;
    }
    RecordingSound snd;
};

}  // namespace

TEST_F(ShetEntry, TypedCodeBecomesAPricedLineAndTheTotalsFollow)
{
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    product("P2", "4710001000028", 50, QStringLiteral("綠茶"));
    create();
    type("4710001000011");
    type("4710001000028");
    EXPECT_EQ(lines(), QStringList({"4710001000011 1x35=35", "4710001000028 1x50=50"}));
    EXPECT_EQ(w->Ed_ID->text(), "");
    EXPECT_EQ(Sal_New, 0);
    EXPECT_EQ(Sal_Busy, 1);
    EXPECT_EQ(Line_No, 2);
    EXPECT_EQ(boxes(), QStringList());
}

TEST_F(ShetEntry, CodeNotFoundIsRefusedWithItsMessageForBothPp1Values)
{
    struct Case {
        const char* pp1;
        const char* kind;
    } cases[] = {{"1", "Msg_Box"}, {"0", "Msg_BoxF6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pp1);
        param("PP1", c.pp1);
        param("MU1", "C:\\WINDOWS\\Media\\ringin.wav");
        create();
        dlg.shown.clear();
        type("X9999");
        EXPECT_TRUE(lines().isEmpty());
        ASSERT_FALSE(dlg.shown.isEmpty());
        // No sound file in the folder: its message comes first, then the refusal.
        EXPECT_EQ(dlg.shown.first().text, QStringLiteral("<無此音效檔>..") + kEnter);
        EXPECT_EQ(dlg.shown.last().kind, c.kind);
        EXPECT_EQ(dlg.shown.last().text, QStringLiteral("<無此商品代號....>..(X9999)"));
        EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("X9999      <無此商品代號....>"));
        EXPECT_EQ(w->Ed_ID->text(), "");
        // The sale stays open and empty.
        EXPECT_EQ(Sal_New, 0);
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        Sal_New = 1;
    }
}

TEST_F(ShetEntry, ScannedCodeIsEnteredAndAScanUnderAMessageBoxIsDropped)
{
    // A scan arriving while a message box of the entry is open is not entered inside it.
    struct ScanInBox : ScriptedDialogs {
        std::function<void()> onBox;
        void msgBox(const QString& t) override
        {
            ScriptedDialogs::msgBox(t);
            if (onBox)
                onBox();
        }
        void msgBoxF6(const QString& t) override { msgBox(t); }
    } box;
    setDialogs(&box);
    product("P1", "4710001000011", 35);
    create();
    w->Scan_Deliver("4710001000011");
    EXPECT_EQ(lines(), QStringList({"4710001000011 1x35=35"}));

    const int beepsBefore = snd.beeps;
    box.onBox = [&] { w->Scan_Deliver("4710001000011"); };
    type("0000000");
    box.onBox = nullptr;
    setDialogs(&dlg);
    EXPECT_EQ(lines(), QStringList({"4710001000011 1x35=35"}));
    EXPECT_GT(snd.beeps, beepsBefore);
}

TEST_F(ShetEntry, DemoStationSellsItsDemoCodes)
{
    // The demo data loads and the codes the README names give their lines.
    QDir demo(QStringLiteral(POS_SOURCE_DIR "/db/demo"));
    for (const QString& f : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile sql(demo.filePath(f));
        ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
        for (const QString& s : StationDb::splitScript(QString::fromUtf8(sql.readAll())))
            exec(s);
    }
    QDir().mkpath(file(QStringLiteral("sounds")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POS_SOURCE_DIR "/db/demo/sounds/ringin.wav"),
                            file(QStringLiteral("sounds/ringin.wav"))));
    create();
    type("4710000000011");  // a shelf barcode
    type("4710000000127");  // the six-pack's own barcode
    type("2100012300858");  // a price label: code 000123, price 85
    type("120!8001");       // an open price with the amount in front
    EXPECT_EQ(lines(), QStringList({"4710000000011 1x20=20", "4710000000127 1x165=165", "000123 1x85=85",
                                    "8001 1x120=120"}));
    EXPECT_EQ(boxes(), QStringList());
    type("4710000000042");  // a stopped product
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("為停用or淘汰品..(4710000000042)\rDEMO舊款餅乾") + kEnter}));
    EXPECT_EQ(snd.played, QStringList({file(QStringLiteral("sounds/ringin.wav"))}));
    EXPECT_EQ(lines().size(), 4);
}
