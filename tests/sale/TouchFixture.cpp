/*
 * Fills the test database with a small drinks catalogue, works the touch sale screen through its
 * buttons and reads back what was stored. A test adds its rows first, then calls open() and
 * press(). The results come from two databases: saleLines() reads the open sale in the temporary
 * one, optionRows() the option rows in the station's. The latter are found by the date and number
 * on the screen, which saleNo() puts together. Mode and table names are globals, so they are set
 * before each test and the table names restored after it.
 */
#include "tests/sale/TouchFixture.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "sale/ShetLinks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

void TouchFixture::SetUp()
{
    // The base comes first because param() below needs the database it prepares.
    EntryFixture::SetUp();
    Vou_Mode = 0;
    Chg_Mode = 0;
    Inst_Sale = 0;
    Sign_Tab_Main = QStringLiteral("Loc_Main");
    Sign_Tab_Mast = QStringLiteral("Loc_Mast");
    Tab_Main = QStringLiteral("Loc_Main");
    Tab_Mast = QStringLiteral("Loc_Mast");
    param("A88", "3");
    param("A96", "2");
}

void TouchFixture::TearDown()
{
    // Restored even if a test switched to another pair of tables, since later tests in the same
    // process share these names.
    Sign_Tab_Main = QStringLiteral("Loc_Main");
    Sign_Tab_Mast = QStringLiteral("Loc_Mast");
    Tab_Main = QStringLiteral("Loc_Main");
    Tab_Mast = QStringLiteral("Loc_Mast");
    EntryFixture::TearDown();
}

void TouchFixture::ptype(const QString& no, const QString& name, int sort)
{
    exec("INSERT INTO LOC_TYPE (TYPE_NO, TYPE_NAME, SORT_ORD, M_SHOW) VALUES (?, ?, ?, 'Y')", {no, name, sort});
}

void TouchFixture::cls(const QString& id, const QString& name, int sort)
{
    exec("INSERT INTO PROD_CLASS (PD_CLASSID, PD_CLASSNAME, SORT_ORD, DM_YN) VALUES (?, ?, ?, 'N')", {id, name, sort});
}

// One code serves as item number, bar code and product id, so the option helpers take the same
// code and saleLines() shows it. N_PRICE and P_PRICE lie 2 and 3 above the others: an item at 25
// has 27 and 28 there, which exposes a price taken from the wrong column.
void TouchFixture::pdc(const QString& no, const QString& name, const QString& type, const QString& cls, int price,
                       int sort, int calorie)
{
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, GEN_PRICE, STD_PRICE, VIP_PRICE, "
         "N_PRICE, P_PRICE, CR_PRICE, TAX_KIND, PDC_TYPE, PD_CLASSID, STOP_CODE, SORT_ORD, CALORIE) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', ?, ?)",
         {no, no, no, name, name, price, price, price, price + 2, price + 3, price, QStringLiteral("應稅"), type, cls,
          sort, calorie});
}

void TouchFixture::sugar(const QString& prod, const QString& id, const QString& name, int calorie)
{
    exec("INSERT INTO PROD_SUGAR (PROD_ID, SUGAR_ID, SUGAR_NAME, CALORIE) VALUES (?, ?, ?, ?)", {prod, id, name, calorie});
}

void TouchFixture::ice(const QString& prod, const QString& id, const QString& name)
{
    exec("INSERT INTO PROD_ICE (PROD_ID, ICE_ID, ICE_NAME, CALORIE) VALUES (?, ?, ?, 0)", {prod, id, name});
}

// The price may be negative, for an option that lowers the drink's price, or 0 for a free one that
// still has calories.
void TouchFixture::feed(const QString& prod, const QString& id, const QString& name, int price, int calorie)
{
    exec("INSERT INTO PROD_FEED (PROD_ID, FEED_ID, FEED_NAME, FEED_PRICE, CALORIE) VALUES (?, ?, ?, ?, ?)",
         {prod, id, name, price, calorie});
}

// Three sizes of one tea with the same sugar, ice and toppings, and one milk tea, N1, without any
// options. Each size has its own cup option: E_S takes 3 off the small one's 25, E_L takes 5 off
// the large one's 35.
void TouchFixture::drinks()
{
    ptype("01", QStringLiteral("茶類"), 1);
    ptype("02", QStringLiteral("奶茶"), 2);
    cls("C1", QStringLiteral("紅茶"), 1);
    cls("C2", QStringLiteral("奶茶"), 2);
    struct Size {
        const char* code;
        const char* name;
        int price;
        const char* eco;
        int ecoPrice;
    };
    const Size sizes[] = {{"S", "紅茶(小)", 25, "E_S", -3}, {"M", "紅茶(中)", 30, "E_M", -4},
                          {"L", "紅茶(大杯)", 35, "E_L", -5}};
    int sort = 0;
    for (const Size& s : sizes) {
        const QString p = QString::fromLatin1(s.code);
        // The names hold Chinese text in plain char literals, so they need fromUtf8, while the
        // codes are ASCII. The sort order runs 1, 2, 3 in the order of the array.
        pdc(p, QString::fromUtf8(s.name), "01", "C1", s.price, ++sort);
        sugar(p, "01", QStringLiteral("正常糖"), 20);
        sugar(p, "03", QStringLiteral("半糖"), 10);
        ice(p, "01", QStringLiteral("正常冰"));
        ice(p, "02", QStringLiteral("去冰"));
        feed(p, "F01", QStringLiteral("珍珠"), 10, 60);
        feed(p, "F02", QStringLiteral("多多"), 0, 0);
        feed(p, "F03", QStringLiteral("愛玉"), 0, 120);
        feed(p, QString::fromLatin1(s.eco), QStringLiteral("環保杯"), s.ecoPrice, 0);
    }
    pdc("N1", QStringLiteral("奶茶"), "02", "C2", 40, 1);
}

// Kept out of SetUp so that a test can add parameters and catalogue rows before the screen is
// built.
void TouchFixture::open()
{
    create();
    w->show();
}

// Looks the button up by object name. A missing one ends only this helper, and the calling test
// goes on. click() has no effect on a disabled button.
void TouchFixture::press(const QString& name)
{
    auto* b = w->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    b->click();
}

QStringList TouchFixture::saleLines()
{
    QSqlQuery q(DM->Tmp_Database());
    // Ord_No is text, so it is cast: as text, 100 would come before 11.
    q.exec("SELECT Bar_Code, Sal_Qty, U_Price, sTaste_No FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)");
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(q.value(0).toString(), QString::number(q.value(1).toInt()), QString::number(q.value(2).toInt()),
                        q.value(3).toString());
    return out;
}

QStringList TouchFixture::optionRows(const QString& ordNo)
{
    QSqlQuery q(db());
    q.prepare("SELECT TYPE_NO, PDC_NO, U_PRICE, CALORIE FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ? AND "
              "ORD_NO = ? ORDER BY TYPE_NO, PDC_NO");
    q.addBindValue(w->Edit1->text());
    q.addBindValue(saleNo());
    q.addBindValue(ordNo);
    q.exec();
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toInt()),
                        QString::number(q.value(3).toInt()));
    return out;
}

// A reloaded order's number takes precedence over the one in Edit2. With 0002 in Edit6 and 00123
// reloaded, the result is 000200123.
QString TouchFixture::saleNo() const
{
    return w->Edit6->text() + (Chg_Sal_No.isEmpty() ? w->Edit2->text() : Chg_Sal_No);
}

// Takes the next number for the screen's date and marks the sale as closed. If that fails, the
// assertion returns first and Sal_New stays as it was.
void TouchFixture::saveNumber()
{
    QString seq, error;
    ASSERT_TRUE(ShetLinks::takeSaleNo(w, w->Edit1->text(), &seq, &error)) << error.toStdString();
    Sal_New = 1;
}
