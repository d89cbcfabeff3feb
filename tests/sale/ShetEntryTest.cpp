// Item entry through the sale screen: a code typed into Ed_ID (or scanned) becomes a priced
// line of the open sale, or is refused with its message, its sound and no line.
#include "tests/sale/EntryFixture.h"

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
using ShetEntry = EntryFixture;
}  // namespace

TEST_F(ShetEntry, TypedCodeBecomesAPricedLineAndTheTotalsFollow)
{
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    product("P2", "4710001000028", 50, QStringLiteral("綠茶"));
    create();
    type("4710001000011");
    type("4710001000028");
    EXPECT_EQ(lines(), QStringList({"4710001000011 1x35=35", "4710001000028 1x50=50"}));
    EXPECT_EQ(w->Ed_AccTOT->text(), "85");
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
    loadDemoData();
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
    // The demo threshold promotion: the crisps for 25 once the rest of the sale reaches 100.
    type("4710000000035");
    EXPECT_EQ(lines().value(4), "4710000000035 1x25=25");
    type("4710000000042");  // a stopped product
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("為停用or淘汰品..(4710000000042)\rDEMO舊款餅乾") + kEnter}));
    EXPECT_EQ(snd.played, QStringList({file(QStringLiteral("sounds/ringin.wav"))}));
    EXPECT_EQ(lines().size(), 5);
}
