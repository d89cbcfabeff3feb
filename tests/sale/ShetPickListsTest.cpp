// The sale screen's pick-list buttons: when each list opens, that the taste list shows only
// the staged product's tastes, and that the chosen texts reach the open sale's line.
// With POS_DOCS_SCREENSHOTS=<dir> the three lists are saved there as pictures.
#include "tests/sale/EntryFixture.h"

#include "checkout/PickLists.h"
#include "core/ui/wwDBGridEx.h"

#include <QApplication>
#include <QPushButton>

namespace {

class ShetPickLists : public EntryFixture {
protected:
    // The base fixture runs first because the inserts need its database. Two products are sold
    // here: P1 with two tastes and P2 with none, so one test can see the taste list both open and
    // stay shut.
    void SetUp() override
    {
        EntryFixture::SetUp();
        product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
        product("P2", "4710001000028", 50, QStringLiteral("綠茶"));
        exec("INSERT INTO LOC_PDC2 (PDC_NO, TASTE_NO, TASTE_NAME) VALUES ('P1', '01', '少冰')");
        exec("INSERT INTO LOC_PDC2 (PDC_NO, TASTE_NO, TASTE_NAME) VALUES ('P1', '02', '去冰')");
        // P3 is never typed in these tests. If the taste list were not narrowed to the staged
        // product, this row would turn up in shownRows and break the exact comparison.
        exec("INSERT INTO LOC_PDC2 (PDC_NO, TASTE_NO, TASTE_NAME) VALUES ('P3', '01', '微辣')");
        exec("INSERT INTO LOC_OTH (OTHER_NO, OTHER_NAME) VALUES ('1', '內用')");
        exec("INSERT INTO LOC_OTH (OTHER_NO, OTHER_NAME) VALUES ('2', '外帶')");
        exec("INSERT INTO LOC_ENT2 (LAB_NO, CNAME) VALUES ('A01', '張三')");
        exec("INSERT INTO LOC_ENT2 (LAB_NO, CNAME) VALUES ('A02', '李四')");
        // Each list is shown, its rows kept, the keys pressed on its grid.
        TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
            auto* list = qobject_cast<TPickList*>(d);
            // A dialog that is not a pick list is answered with 0 and leaves no trace in shown.
            if (!list)
                return 0;
            shown << QString::fromLatin1(d->metaObject()->className());
            QStringList rows;
            // The rows are read before a key is pressed, as number=name pairs joined by spaces,
            // for example "01=少冰 02=去冰".
            const QAbstractItemModel* m = list->wwDBGrid1->model();
            for (int r = 0; r < m->rowCount(); ++r)
                rows << m->index(r, 0).data().toString() + "=" + m->index(r, 1).data().toString();
            shownRows << rows.join(' ');
            list->show();
            QApplication::setActiveWindow(list);
            if (const QByteArray dir = qgetenv("POS_DOCS_SCREENSHOTS"); !dir.isEmpty())
                list->grab().save(QString::fromLocal8Bit(dir) + "/pick-list-" + d->objectName().mid(1).toLower() +
                                  ".png");
            // A key that closes the list ends the input: visibility is checked before each key, so
            // the ones left over are not sent to a closed grid.
            for (int key : keys)
                if (list->isVisible())
                    QTest::keyClick(list->wwDBGrid1, Qt::Key(key));
            list->hide();
            return list->result();
        };
    }
    // Both lists grow by one entry per opened list and are not emptied between clicks, so value(1)
    // is the second list of a test.
    QStringList shown, shownRows;
    // Read when a list opens, so a test sets the keys before the click that opens it.
    QList<int> keys;
};

}  // namespace

TEST_F(ShetPickLists, ButtonsAreHiddenAndTastesAreTheStagedProductsOnly)
{
    create();
    for (QPushButton* b : {w->GradBtn1, w->fcImageBtn40, w->GradBtn5})
        EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
    EXPECT_EQ(w->GradBtn1->text() + w->fcImageBtn40->text() + w->GradBtn5->text(), "ENT其他口味");

    QTest::mouseClick(w->GradBtn1, Qt::LeftButton);  // no line yet: no staff list
    // click() works on a hidden button as long as it is enabled, so this call goes to the handler
    // directly instead of depending on mouse delivery.
    w->GradBtn1->click();
    EXPECT_EQ(shown, QStringList());

    type("4710001000028");  // 綠茶 has no tastes: no list
    w->GradBtn5->click();
    EXPECT_EQ(shown, QStringList());

    type("4710001000011");
    keys = {Qt::Key_Down, Qt::Key_Return};
    w->GradBtn5->click();
    EXPECT_EQ(shown, QStringList{"TFPdc_Taste"});
    EXPECT_EQ(shownRows, QStringList{"01=少冰 02=去冰"});
    EXPECT_EQ(w->Ed_Taste->text(), "去冰");
    // One entry per sale line: the 綠茶 line got no taste and stays empty, and the pick lands on the
    // line staged last.
    EXPECT_EQ(col("Taste"), (QStringList{"", "去冰"}));
    // The display text is rebuilt with the taste, and the field and the stored column must agree.
    EXPECT_EQ(col("Pdc_Show_Tmp").last(), w->Ed_Pdc_show_Tmp->text());
    EXPECT_TRUE(col("Pdc_Show_Tmp").last().contains("去冰"));
    EXPECT_EQ(boxes(), QStringList());
}

TEST_F(ShetPickLists, TwoOtherPicksJoinOnTheLineAndEscLeavesIt)
{
    create();
    type("4710001000011");
    // Return alone takes the first row, 內用. With Down before it, the second row, 外帶, is taken, and
    // the new text is added after a comma.
    keys = {Qt::Key_Return};
    w->fcImageBtn40->click();
    keys = {Qt::Key_Down, Qt::Key_Return};
    w->fcImageBtn40->click();
    EXPECT_EQ(shownRows.value(0), "1=內用 2=外帶");
    EXPECT_EQ(w->Ed_Temp->text(), "內用,外帶");
    EXPECT_EQ(col("Temp_No"), QStringList{"內用,外帶"});

    keys = {Qt::Key_Escape};
    w->fcImageBtn40->click();
    EXPECT_EQ(col("Temp_No"), QStringList{"內用,外帶"});
    // F9 writes the empty text through to the line, unlike F10 in the staff list, which empties
    // the fields and leaves the line alone.
    keys = {Qt::Key_F9};
    w->fcImageBtn40->click();
    EXPECT_EQ(col("Temp_No"), QStringList{""});
    EXPECT_EQ(lines(), QStringList{"4710001000011 1x35=35"});  // the amount stays
}

TEST_F(ShetPickLists, StaffPickReplacesBothTextsOfTheLine)
{
    create();
    type("4710001000011");
    // The line first gets 內用, so that the staff pick has an earlier text to replace.
    keys = {Qt::Key_Return};
    w->fcImageBtn40->click();
    keys = {Qt::Key_Down, Qt::Key_Return};
    w->GradBtn1->click();
    EXPECT_EQ(shown, (QStringList{"TFPdc_Other", "TFEnt_02"}));
    EXPECT_EQ(shownRows.value(1), "A01=張三 A02=李四");
    // The staff number goes to Taste and the name to Temp_No. Here the name replaces 內用 and is not
    // joined to it with a comma, as a second pick from the other list would be.
    EXPECT_EQ(col("Taste"), QStringList{"A02"});
    EXPECT_EQ(col("Temp_No"), QStringList{"李四"});

    // Emptied by F10: nothing is written (the line keeps its texts).
    keys = {Qt::Key_F10};
    w->GradBtn1->click();
    EXPECT_EQ(w->Ed_Taste->text() + w->Ed_Temp->text(), "");
    EXPECT_EQ(col("Taste"), QStringList{"A02"});
}
