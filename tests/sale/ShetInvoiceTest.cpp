// The invoice at the device, end to end: two sales typed and settled by keys on the sale
// screen are saved with their own invoice numbers, taken from the roll one after the other,
// and printed through the print queue to the port-7 file, whose bytes are the golden file's.
#include "tests/output/InvoiceGolden.h"
#include "tests/sale/EntryFixture.h"

#include <QApplication>

namespace {

class ShetInvoice : public EntryFixture {
protected:
    void TearDown() override
    {
        Inv_Port = 0;
        Inv_Kind = 0;
        EntryFixture::TearDown();
    }
    QStringList column(const char* sql)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QString::fromLatin1(sql)));
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed();
        return r;
    }
    // Typed into the entry field key by key, then Enter.
    void keyIn(const QString& code)
    {
        QTest::keyClicks(w->Ed_ID, code);
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    }
    // Cash typed into the entry field, then the settle key F10.
    void settle(const QString& cash)
    {
        QTest::keyClicks(w->Ed_ID, cash);
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    }
};

}  // namespace

TEST_F(ShetInvoice, TwoSalesSettledByKeysPrintTheirOwnNumbersToTheFile)
{
    for (const auto& [code, value] : {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"PRN", "0"},
                                      {"A07", "14"}, {"INV", "1"}, {"A44", "謝謝光臨"}})
        param(QString::fromLatin1(code), QString::fromUtf8(value));
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
         "('115', '12', 'AB', 'AB00000100', 'AB00000249', 'NN')");
    // Thirteen-digit codes: a seven-digit one not beginning with 0 is entered with a leading 0 (LN7).
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    product("P2", "4710001000028", 50, QStringLiteral("奶茶"));
    create();
    w->show();
    QApplication::setActiveWindow(w);
    w->Ed_ID->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->Edit10->text(), "AB00000100");
    keyIn("4710001000011");
    keyIn("4710001000028");
    settle("100");
    keyIn("4710001000028");
    settle("50");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();

    EXPECT_EQ(column("SELECT SAL_AMT FROM LOC_MAIN ORDER BY SAL_NO"), QStringList({"85", "50"}));
    EXPECT_EQ(column("SELECT CO_NAME FROM LOC_MAST ORDER BY SAL_NO, ORD_NO"),
              QStringList({"AB00000100", "AB00000100", "AB00000101"}));
    EXPECT_EQ(column("SELECT INV_USE FROM LOC_WORD"), QStringList({"AB00000102"}));
    EXPECT_EQ(w->Edit10->text(), "AB00000102");
    w->Timer_PrinTimer();
    const QByteArray paper = readFile("LPT1_DOC.TXT");
    const QByteArray golden = goldenBytes(QStringLiteral("blackbox_two_sales.bin"), paper);
    EXPECT_EQ(readable(paper, '\n'), readable(golden, '\n'));
    EXPECT_EQ(paper, golden);
}
