// Keys typed on the real sale screen, with the real dialogs: a code and Enter give a line,
// Insert asks the quantity (3, Enter), F3 deletes the line; the open-sale table, the deleted
// lines and the function-key audit rows are read back. F9 after "01" sets the promotion
// switch, which the next sale's first item keeps.
#include "tests/coreui/ModalDriver.h"
#include "tests/sale/EntryFixture.h"

#include "core/ui/QtDialogs.h"

#include <QApplication>
#include <QSqlRecord>

namespace {

class ShetKeysBlackBox : public EntryFixture {
protected:
    void TearDown() override
    {
        setDialogs(&dlg);
        Sal_New = 1;
        EntryFixture::TearDown();
    }
    void showWindow()
    {
        create();
        setDialogs(&real);
        w->show();
        QApplication::setActiveWindow(w);
        w->Ed_ID->setFocus();
        QApplication::processEvents();
    }
    // The keys go to the control with the focus, as the keyboard's do.
    void keys(const QString& text) { QTest::keyClicks(focused(), text); }
    void key(Qt::Key k) { QTest::keyClick(focused(), k); }
    QWidget* focused() { return QApplication::focusWidget() ? QApplication::focusWidget() : w->Ed_ID; }
    QStringList rows(const QString& sql)
    {
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql));
        QStringList out;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toString();
            out << r.join('|');
        }
        return out;
    }
    QtDialogs real;
};

}  // namespace

TEST_F(ShetKeysBlackBox, CodeQuantityAndDeleteByKeys)
{
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    exec("DELETE FROM LOC_KEY");
    showWindow();
    keys("4710001000011");
    key(Qt::Key_Return);
    ASSERT_EQ(lines(), QStringList{"4710001000011 1x35=35"});

    QString quantityTitle;
    whenModal([&](QWidget* d) {
        quantityTitle = d->windowTitle();
        QTest::keyClicks(QApplication::focusWidget(), "3");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    key(Qt::Key_Insert);
    EXPECT_EQ(lines(), QStringList{"4710001000011 3x35=105"});
    EXPECT_EQ(w->Ed_Qty->text(), "3");

    key(Qt::Key_F3);
    EXPECT_EQ(lines(), QStringList());
    const QString sale = w->Edit6->text() + w->Edit2->text();
    EXPECT_EQ(rows("SELECT SAL_NO, ORD_NO, PDC_NO, SAL_QTY, U_PRICE, AMT, SAL_CODE FROM LOC_DELE"),
              QStringList{sale + "|01|P1|3|35|105|銷"});
    EXPECT_EQ(rows("SELECT KEY_TYPE, KEY_NAME, SAL_NO, MAN_CODE FROM LOC_KEY ORDER BY KEY_TYPE"),
              QStringList{"00004|單一刪除|" + w->Edit2->text() + "|001"});
    EXPECT_EQ(boxes(), QStringList());
}

TEST_F(ShetKeysBlackBox, PromotionSwitchBeforeTheFirstItemIsKept)
{
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    showWindow();
    keys("01");
    key(Qt::Key_F9);
    EXPECT_EQ(w->Ed_ID->text(), "");
    EXPECT_EQ(w->Ed_Psale_sw->text(), "優惠");
    EXPECT_EQ(Psale_Keep, "Y");
    keys("4710001000011");
    key(Qt::Key_Return);  // the first item starts the sale and keeps the switch
    EXPECT_EQ(lines(), QStringList{"4710001000011 1x35=35"});
    EXPECT_EQ(w->Ed_Psale_sw->text(), "優惠");
    EXPECT_EQ(Psale_Keep, "");
    keys("01");
    key(Qt::Key_F9);  // inside the sale: switched off, nothing kept
    EXPECT_EQ(w->Ed_Psale_sw->text(), "");
    EXPECT_EQ(Psale_Keep, "");
}
