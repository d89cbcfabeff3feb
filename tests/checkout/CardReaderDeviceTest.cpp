// The card windows on the PC/SC backend with the daemon running and no reader attached.
#include "CardWindowFixture.h"

#include "checkout/ICUse_Card.h"
#include "checkout/ICUse_Card_Mifa.h"

#include <QFileInfo>
#include <QTest>

namespace {

// Runs the contact and Mifare card windows with no fake readers, so they meet the real reader
// backend, and checks how each ends without a reader. The base fixture's setup comes first because
// it installs the fakes that this one then removes. The tests skip when the daemon's socket file
// is absent.
class CardReaderDevice : public CardWindowFixture {
protected:
    void SetUp() override
    {
        CardWindowFixture::SetUp();
        if (!QFileInfo(QStringLiteral("/run/pcscd/pcscd.comm")).exists())
            GTEST_SKIP() << "pcscd is not running (scripts/test-services.d/pcscd.sh)";
        setContactReader(nullptr);
        setMifareReader(nullptr);
        // A fixed argument list keeps the test runner's own command line out of the window;
        // TearDown removes it again.
        TFICUse_Card_Mifa::Program_Arguments = [] { return QStringList{QStringLiteral("pos")}; };
    }
    void TearDown() override
    {
        TFICUse_Card_Mifa::Program_Arguments = nullptr;
        CardWindowFixture::TearDown();
    }
};

}  // namespace

TEST_F(CardReaderDevice, ContactWindowWithoutReaderSaysNoAtOnce)
{
    TFICUse_Card w;
    EXPECT_TRUE(w.finished());
    EXPECT_EQ(IC_Result, QStringLiteral("no"));
}

TEST_F(CardReaderDevice, MifareWindowWithoutReaderWaitsUntilF6)
{
    TFICUse_Card_Mifa w;
    // Two timer rounds without a reader leave the window open with an empty result, so the "no"
    // below comes from F6.
    for (int i = 0; i < 2; ++i)
        w.Timer_ICTimer();
    EXPECT_FALSE(w.finished());
    EXPECT_TRUE(w.memoLines().contains(QStringLiteral("無法讀取卡片資料")));
    EXPECT_TRUE(IC_Result.isEmpty());
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_TRUE(w.finished());
    EXPECT_EQ(IC_Rtn_No, QStringLiteral("OUT"));
    EXPECT_EQ(IC_Result, QStringLiteral("no"));
}
