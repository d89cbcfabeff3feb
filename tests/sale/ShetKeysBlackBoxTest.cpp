// The sale screen worked by the keyboard alone, as at the till: the program's own sign-on
// window opens, the cashier signs on by keys, types a code on the numeric keypad, sets the
// quantity with Insert in the real quantity dialog and deletes the line with F3. Every message
// and input is a real dialog; the open-sale table, the deleted-line log and the function-key
// audit rows are read back.
#include "tests/office/SignOnSupport.h"
#include "tests/sale/EntryFixture.h"
#include "tests/sale/KeyboardDriver.h"

#include "core/ui/QtDialogs.h"
#include "office/UPOS_CHEK.h"

#include <QApplication>
#include <QSqlRecord>

namespace {

class ShetKeysBlackBox : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('1', '早班')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('002', '收銀員', '2222', 'N')");
        param("B15", "0");  // no label printer port
        setCompanions(&comps);
        TFPos_Check::End_Program = [] { ADD_FAILURE() << "the program ended"; };
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
        for (QString* g : {&Sign_Date, &Sign_Man, &Sign_ManName, &Sign_Class, &Sign_ClassName})
            g->clear();
    }
    void TearDown() override
    {
        setDialogs(&dlg);
        setCompanions(nullptr);
        TFPos_Check::End_Program = nullptr;
        Sal_New = 1;
        EntryFixture::TearDown();
    }
    QStringList rows(const QString& sql)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql)) << qPrintable(sql);
        QStringList out;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toString().trimmed();
            out << r.join('|');
        }
        return out;
    }
    RecordingCompanions comps;
    QtDialogs real;
    KeyboardDriver kb;
};

}  // namespace

TEST_F(ShetKeysBlackBox, SignOnCodeQuantityAndDeleteByKeys)
{
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    exec("DELETE FROM LOC_KEY");
    TFPos_Shet::Shet_ShowModal = nullptr;  // the windows are shown as the program shows them
    setDialogs(&real);
    ShetFixture::create();  // its sign-on timer runs
    w->show();

    // Sign-on: shift, employee, password, each ended by Enter.
    kb.type("TFPos_Check", "1\r");
    kb.type("TFPos_Check", "002\r");
    kb.type("TFPos_Check", "2222\r");
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(Sign_Man, "002");
    EXPECT_EQ(w->Edit1->text(), "115/12/15");

    // The code on the numeric keypad, key by key, then the keypad's Enter.
    kb.type("TFPos_Shet", "4710001000011", true);
    kb.press("TFPos_Shet", {{Qt::Key_Enter, Qt::KeypadModifier}});
    ASSERT_TRUE(kb.run());
    ASSERT_EQ(lines(), QStringList{"4710001000011 1x35=35"});
    EXPECT_EQ(w->Ed_ID->text(), "");

    // Insert asks the quantity; 3 and Enter in that dialog.
    kb.press("TFPos_Shet", {{Qt::Key_Insert, Qt::NoModifier}});
    kb.type("TFInputNO", "3");
    kb.press("TFInputNO", {{Qt::Key_Return, Qt::NoModifier}});
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(lines(), QStringList{"4710001000011 3x35=105"});
    EXPECT_EQ(w->Ed_Qty->text(), "3");

    // F3 deletes the line.
    kb.press("TFPos_Shet", {{Qt::Key_F3, Qt::NoModifier}});
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("當筆交易作廢...OK"));
    const QString sale = w->Edit6->text() + w->Edit2->text();
    EXPECT_EQ(rows("SELECT SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY, U_PRICE, AMT, SAL_CODE FROM LOC_DELE"),
              QStringList{"115/12/15|" + sale + "|01|P1|3|35|105|銷"});
    EXPECT_EQ(rows("SELECT KEY_TYPE, KEY_NAME, SAL_NO, MAN_CODE FROM LOC_KEY ORDER BY KEY_TYPE"),
              QStringList{"00004|單一刪除|" + w->Edit2->text() + "|002"});
    // No message box was needed on the way.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
