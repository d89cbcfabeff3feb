// Function code 4001 opens the product test window, and the serial scanner feeds it while it is
// open: the code is tested without the ">" line a typed code gets.
#include "core/Globals.h"
#include "office/UPdc_Test.h"
#include "tests/sale/ShetFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class ShetProductTestScan : public ShetFixture {};

TEST_F(ShetProductTestScan, ScannedCodeIsTestedInTheOpenWindow)
{
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, PDC_UNIT, VIP_PRICE, GEN_PRICE, STD_PRICE) "
         "VALUES ('P100', '4710001', 'A100', '綠茶', '瓶', 25, 35, 30)");
    create();
    QStringList memo;
    int target = -1;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        auto* t = qobject_cast<TFPdc_Test*>(d);
        EXPECT_NE(t, nullptr);
        if (!t)
            return 0;
        t->show();
        target = Scan_Target;
        w->Scan_Deliver("4710001");
        memo = t->memoLines();
        return 0;
    };
    w->Key_Fun(4001);
    EXPECT_EQ(target, 1);
    EXPECT_EQ(Scan_Target, 0);
    ASSERT_FALSE(memo.isEmpty());
    EXPECT_EQ(memo.first(), QStringLiteral("商品條碼:4710001   第二碼:A100"));
    // The window is gone: a later code on the test route is dropped.
    Scan_Target = 1;
    w->Scan_Deliver("4710001");
    Scan_Target = 0;
}

}  // namespace
