// The product test scan: the lines of a product, its packages, promotions and offers, and
// head office's stock and cost.
#include "core/FrmDataModHttp.h"
#include "core/ui/GetRemoteData.h"
#include "core/StationValues.h"
#include "office/PdcTestLines.h"
#include "office/UPdc_Test.h"
#include "tests/support/FakeHeadOffice.h"
#include "tests/support/HeadOfficeProducts.h"
#include "tests/support/StationFixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Most tests compare the lines from PdcTest::test directly; the window tests add a scripted head
// office and check what the window puts in its memo. w is a member so that TearDown can destroy it
// even when a test stops early.
class PdcTestScan : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        clock.set(QDateTime(QDate(2024, 6, 10), QTime(10, 0)));
        // The three prices differ so that each printed price betrays its column: VIP_PRICE 25
        // follows the unit, GEN_PRICE 35 is the market price and STD_PRICE 30 the member price.
        // The name passes through fromUtf8 as it holds Chinese text.
        const auto pdc = [this](const char* no, const char* bar, const char* id, const char* name, const char* stop) {
            exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PROD_ID2, PDC_NAME, PDC_UNIT, VIP_PRICE, GEN_PRICE, "
                 "STD_PRICE, STOP_CODE) VALUES (?, ?, ?, 'S2', ?, '瓶', 25, 35, 30, ?)",
                 {no, bar, id, QString::fromUtf8(name), stop});
        };
        pdc("P100", "4710001", "A100", "綠茶", "0");
        pdc("P200", "4710002", "A200", "紅茶", "1");
        // PROD_ID of a package holds the barcode of its product, 4710001, not the product number
        // P100. That is the link followed in both directions.
        exec("INSERT INTO PROD_SALE (SAL_BARCODE, PROD_ID, PACK_QTY, SAL_NAME, SAL_UNITNAME, SAL_PRICE, VIP_PRICE) "
             "VALUES ('9470001', '4710001', 6, '綠茶六入', '組', 180, 170)");
        exec("INSERT INTO PROD_SALE (SAL_BARCODE, PROD_ID, PACK_QTY, SAL_NAME, SAL_UNITNAME, SAL_PRICE, VIP_PRICE) "
             "VALUES ('9470002', '4710001', 24, '綠茶箱', '箱', 700, 650)");
    }
    void TearDown() override
    {
        // The window goes before the base class takes down what it was working with.
        w.reset();
        StationFixture::TearDown();
    }
    // TEMPPRODID receives the product's barcode. Group and reason are the same for each promotion,
    // so tests tell them apart by dates, flag and price.
    void promotion(const char* id, const char* code, const char* from, const char* to, const char* flag, int price)
    {
        exec("INSERT INTO PROMOTION (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE, PSALE_FLAG, G_PROD_ID, REASON, "
             "PSALE_PRICE) VALUES (?, ?, ?, ?, ?, 'G1', '週年慶', ?)",
             {id, code, from, to, flag, price});
    }
    std::unique_ptr<TFPdc_Test> w;
};

// The lines of P100 with no promotion and no offer. The second code printed is PROD_ID, A100, and
// not the S2 in PROD_ID2.
const QStringList kProduct = {
    QStringLiteral("商品條碼:4710001   第二碼:A100"),
    QStringLiteral("      品號:P100"),
    QStringLiteral("      品名:綠茶   瓶  25"),
    QStringLiteral("      市價:35     會員價:30 "),
    QString(),
    QString(),  // no mix-and-match offer: only the empty line
};

// Six lines for one package, closed by an arrow line. The product number printed here is the
// product's barcode, as that is what PROD_SALE holds.
QStringList package(const QString& bar, const QString& qty, const QString& name, const QString& unit,
                    const QString& price, const QString& vip)
{
    return {QStringLiteral("包裝條碼:") + bar + QStringLiteral("     包裝數:") + qty + QStringLiteral("        品號:4710001"),
            QStringLiteral("      品名:") + name + QStringLiteral("   ") + unit,
            QStringLiteral("      售價:") + price + QStringLiteral("     會員價:") + vip + QStringLiteral(" "),
            QString(),
            QString(),
            QStringLiteral("-->")};
}

TEST_F(PdcTestScan, ProductThenEachOfItsPackagesAndAPackageBarcodeWithoutTheList)
{
    const QStringList six = package("9470001", "6", QStringLiteral("綠茶六入"), QStringLiteral("組"), "180", "170");
    const QStringList box = package("9470002", "24", QStringLiteral("綠茶箱"), QStringLiteral("箱"), "700", "650");
    // A product's barcode lists the product first and then its packages, the one of 6 before the
    // one of 24.
    EXPECT_EQ(PdcTest::test("4710001", "2024/06/10").lines, kProduct + six + box);

    const PdcTest::Lines p = PdcTest::test("9470001", "2024/06/10");
    // From a package barcode the order is reversed: that package, then its product, and the other
    // package is left out. searchCode has become the product's barcode, so later lookups can work
    // with the product.
    EXPECT_EQ(p.lines, six + kProduct);
    EXPECT_EQ(p.searchCode, "4710001");
    EXPECT_TRUE(p.product);

    // Found by the second code too; nothing for a code of nothing.
    EXPECT_EQ(PdcTest::test("A100", "2024/06/10").lines.mid(0, 3), kProduct.mid(0, 3));
    // A code that matches nothing gives no lines and clears product, instead of a message.
    const PdcTest::Lines none = PdcTest::test("000", "2024/06/10");
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_FALSE(none.product);
}

TEST_F(PdcTestScan, StoppedProductPromotionPriceAndMixAndMatchLines)
{
    // Index 3 is the price line, where the mark for a stopped product is appended; the product is
    // still listed.
    EXPECT_EQ(PdcTest::test("4710002", "2024/06/10").lines[3],
              QStringLiteral("      市價:35     會員價:30    >>>>> (為停用or淘汰品..)"));

    // The promotion price is printed for flag "01" and left out for "1", although the rest of the
    // promotion is listed for both.
    struct Case {
        const char* flag;
        QString priceLine;
    } cases[] = {
        {"01", QStringLiteral("      市價:35     會員價:30    ^^^ 販促價:28")},
        {"1", QStringLiteral("      市價:35     會員價:30 ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        exec("DELETE FROM PROMOTION");
        // OLD and NEW both cover 2024/06/10 and GONE starts a day later. NEW alone is expected,
        // with its price of 28 and its own dates.
        promotion("OLD", "4710001", "2024/01/01", "2024/12/31", "09", 20);
        promotion("NEW", "4710001", "2024/06/01", "2024/06/30", c.flag, 28);
        promotion("GONE", "4710001", "2024/06/11", "2024/06/30", "0", 1);  // not yet running
        const QStringList l = PdcTest::test("4710001", "2024/06/10").lines;
        const QStringList expected = {QStringLiteral("起:2024/06/01"), QStringLiteral("迄:2024/06/30"),
                                      QStringLiteral("販促式:") + c.flag, QStringLiteral("      >G1"),
                                      QStringLiteral("   --->週年慶"), c.priceLine};
        // The five promotion lines are put in before the price line, which moves from index 3 to
        // index 8.
        EXPECT_EQ(l.mid(3, 6), expected);
    }

    // Two offers with the same dates on one product; the lines expected below are those of M2,
    // with class B, quantity 3 and prices 80 and 75.
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE, PTSALE_CLASS, PTSALE_QTY, PTSALE_PRICE, "
         "PTVIP_PRICE) VALUES ('M1', '4710002', '2024/06/01', '2024/06/30', 'A', 2, 60, 55)");
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE, PTSALE_CLASS, PTSALE_QTY, PTSALE_PRICE, "
         "PTVIP_PRICE) VALUES ('M2', '4710002', '2024/06/01', '2024/06/30', 'B', 3, 80, 75)");
    const QStringList l = PdcTest::test("4710002", "2024/06/10").lines;
    const QStringList mms = {QStringLiteral("任選MMS N 販促資料-->>>>"), QStringLiteral("起: 2024/06/01"),
                             QStringLiteral("迄: 2024/06/30"), QStringLiteral("任選特價:B"), QStringLiteral("任選    >3"),
                             QStringLiteral("售價  -->80"), QStringLiteral("   VIP-->75"), QString()};
    // The offer starts at index 5, after the five product lines, and ends with the empty line that
    // a product without an offer also has.
    EXPECT_EQ(l.mid(5), mms);
}

TEST_F(PdcTestScan, WindowEnterScanStockBeforeCostAndQuotedCodes)
{
    FakeHeadOffice ho;
    ho.writeSettings(home());
    DataModHttp = new TDataModHttp();
    // Written as an update or insert, so it does not matter whether the row exists. Both settings
    // are in place before Load_Station_Values runs.
    exec("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('A78', 'Y') MATCHING (ID_NO)");
    exec("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('A83', 'Y') MATCHING (ID_NO)");
    ASSERT_TRUE(Load_Station_Values());
    // Answers are handed out in the order they are queued, so the stock packet has to come before
    // the cost packet.
    ho.answer(FakeHeadOffice::packet(R"(<FIELD attrname="NOW_QTY" fieldtype="r8"/>)", R"(<ROW NOW_QTY="12"/>)"));
    ho.answer(FakeHeadOffice::packet(R"(<FIELD attrname="STD_COST" fieldtype="r8"/><FIELD attrname="AVG_COST" fieldtype="r8"/>)",
                                     R"(<ROW STD_COST="15" AVG_COST="16"/>)"));
    w = std::make_unique<TFPdc_Test>();
    w->show();
    w->Edit_Bar_Code->setText("4710001");
    QTest::keyClick(w->Edit_Bar_Code, Qt::Key_Return);
    // A code typed into the field is echoed with ">" in front; one passed to scanCode is not.
    QStringList expected = QStringList{">4710001"} + kProduct;
    expected << QStringLiteral("      庫存量:< 12 >") << QStringLiteral("  標準成本:< 15    平均成本:16 >");
    const QStringList memo = w->memoLines();
    // Head and tail are compared apart because the package lines stand between them, and those are
    // covered by the tests of PdcTest::test.
    EXPECT_EQ(memo.mid(0, kProduct.size() + 1), expected.mid(0, kProduct.size() + 1));
    EXPECT_EQ(memo.mid(memo.size() - 2), expected.mid(expected.size() - 2));
    EXPECT_TRUE(w->Edit_Bar_Code->text().isEmpty());
    ASSERT_EQ(ho.requests().size(), 2);
    EXPECT_TRUE(QString::fromUtf8(ho.requests()[0].field("sql")).contains("NOW_QTY"));
    EXPECT_TRUE(QString::fromUtf8(ho.requests()[1].field("sql")).contains("AVG_COST"));

    // A scanned code: no ">" line; a quote in the code reaches head office doubled.
    exec("UPDATE LOC_PDC SET BAR_CODE = 'O''K1' WHERE PDC_NO = 'P200'");
    QTest::keyClick(w->Edit_Bar_Code, Qt::Key_F7);
    EXPECT_TRUE(w->memoLines().isEmpty());
    ho.answer(FakeHeadOffice::packet(R"(<FIELD attrname="NOW_QTY" fieldtype="r8"/>)", R"(<ROW NOW_QTY="0"/>)"));
    ho.answer(FakeHeadOffice::packet(R"(<FIELD attrname="STD_COST" fieldtype="r8"/><FIELD attrname="AVG_COST" fieldtype="r8"/>)",
                                     R"(<ROW STD_COST="1" AVG_COST="2"/>)"));
    w->scanCode("O'K1");
    EXPECT_EQ(w->memoLines().first(), QStringLiteral("商品條碼:O'K1   第二碼:A200"));
    // The fake head office counts from the start of the test: two requests for each scan, so index
    // 2 is the stock query of the second one.
    ASSERT_EQ(ho.requests().size(), 4);
    EXPECT_TRUE(QString::fromUtf8(ho.requests()[2].field("sql")).contains("'O''K1'"))
        << ho.requests()[2].field("sql").toStdString();

    QTest::keyClick(w->Edit_Bar_Code, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // The window is destroyed before the global connection object, and the pointer is reset so
    // that the next test does not find a deleted one.
    w.reset();
    delete DataModHttp;
    DataModHttp = nullptr;
}

TEST_F(PdcTestScan, HeadOfficeSearchLoadsAChainsWholeProductTable)
{
    // 100,000 products of the 27 columns: about 41 MB.
    const int products = 100000;
    const QByteArray table = HeadOfficeProducts::packet(products);
    // Makes sure the table really is large, so the test keeps its point if the generated rows ever
    // get shorter.
    ASSERT_GT(table.size(), 40'000'000);
    FakeHeadOffice ho;
    ho.writeSettings(home());
    DataModHttp = new TDataModHttp();
    // The first answer is a table without products and the second the full one; the request
    // checked further down at index 1 is the search itself.
    ho.answer(HeadOfficeProducts::packet(0));
    ho.answer(table);
    w = std::make_unique<TFPdc_Test>();
    w->show();

    int found = -1;
    // Queued before the click, because the click does not return until the search form closes. The
    // timer fires inside the form's own event loop and works it from there. If there is no form
    // yet, found stays -1 and the test fails.
    QTimer::singleShot(0, w.get(), [&found] {
        TFormGetRemoteData* f = FormGetRemoteData.data();
        if (!f)
            return;
        f->findChild<TRadioGroup*>("RadioGroup1")->setItemIndex(2);  // contains an empty text: every product
        f->findChild<QLineEdit*>("Edit1")->clear();
        f->findChild<QAbstractButton*>("Btn_Search")->click();
        auto* grid = f->findChild<QTableView*>("DBGrid1");
        // The row count is read straight after the click, so the search has to have loaded the
        // table by the time click returns.
        found = grid->model()->rowCount();
        // The last row is chosen, index 99999 for product 100000, which shows that the end of the
        // table can be reached too.
        grid->setCurrentIndex(grid->model()->index(found - 1, 0));
        f->findChild<QAbstractButton*>("Btn_OK")->click();
    });
    // The window is the timer's context object, so the pending call is dropped when w is destroyed
    // at the end of the test.
    QTimer::singleShot(100000, w.get(), [] {  // bound if a click went astray, under the test's time-out
        if (FormGetRemoteData)
            FormGetRemoteData->reject();
    });
    w->PubBtn_41->click();

    EXPECT_TRUE(dlg.shown.isEmpty()) << qPrintable(dlg.shown.value(0).text);
    EXPECT_EQ(found, products);
    ASSERT_EQ(ho.requests().size(), 2);
    EXPECT_TRUE(QString::fromUtf8(ho.requests()[1].field("sql")).startsWith("SELECT PROD_ID,PROD_NAME,PROD_BARCODE,"));
    // The chosen barcode comes back as if typed, with its ">" line. LOC_PDC has no such product,
    // so no other line follows.
    EXPECT_EQ(w->memoLines(), QStringList{">" + QString::fromLatin1(HeadOfficeProducts::barcode(products))});
    w.reset();
    delete DataModHttp;
    DataModHttp = nullptr;
}

TEST(PdcTestSearch, TwentySevenColumnsInOrder)
{
    // Each pair is the caption for the grid and then the column name. The order is the order of
    // the SELECT list, whose start the head office search test checks.
    const QList<QPair<QString, QString>> c = PdcTest::searchColumns();
    ASSERT_EQ(c.size(), 27);
    QStringList columns;
    for (const auto& p : c)
        columns << p.second;
    EXPECT_EQ(columns, QStringList({"PROD_ID", "PROD_NAME", "PROD_BARCODE", "NOW_QTY", "SALE_PRICE", "PSALE_PRICE",
                                    "VIP_PRICE", "CR_PRICE", "P_PRICE", "P_PRICE2", "N_PRICE", "UNITNAME", "TAX_KIND",
                                    "FREE_TAX", "HEA_TAX", "PROD_ID2", "PROD_SNAME", "PROVIDER_ID", "PD_CLASSID",
                                    "SAL_TAG", "PD_ITEMID", "P_PU", "P_PU2", "MEM_DISCOUNT", "POINT_YN", "STD_COST",
                                    "AVG_COST"}));
    // The first and last captions are enough to notice a list of captions that has slipped against
    // the columns.
    EXPECT_EQ(c[0].first, QStringLiteral("商品編號"));
    EXPECT_EQ(c[26].first, QStringLiteral("變動成本"));
}

}  // namespace
