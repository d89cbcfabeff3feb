// The three pick lists driven by real keys: what each writes into the option fields, which
// keys close, empty or keep the list, and the rows each reads from the station database.
#include "checkout/PickLists.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"
#include "tests/support/StationFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

using PickList::Row;

const QList<Row> kRows = {{"01", "A"}, {"02", "B"}, {"03", "C"}};

// The sale screen's option fields and entry field, in a shown window.
struct Fields {
    QWidget screen;
    QLineEdit* taste = new QLineEdit(&screen);
    QLineEdit* temp = new QLineEdit(&screen);
    QLineEdit* entry = new QLineEdit(&screen);
    Fields(const QString& t, const QString& m)
    {
        taste->setText(t);
        temp->setText(m);
        screen.show();
    }
};

enum class Kind { Ent, Other, Taste };

std::unique_ptr<TPickList> make(Kind k, Fields& f, const QList<Row>& rows = kRows)
{
    switch (k) {
    case Kind::Ent: return std::make_unique<TFEnt_02>(rows, f.taste, f.temp, f.entry);
    case Kind::Other: return std::make_unique<TFPdc_Other>(rows, f.taste, f.temp, f.entry);
    case Kind::Taste: return std::make_unique<TFPdc_Taste>(rows, f.taste, f.temp, f.entry);
    }
    return nullptr;
}

// Shows the list as its caller does (without a nested loop), presses the keys on the control
// with the focus, and tells whether the list is still open.
bool press(TPickList& list, const QList<int>& keys)
{
    list.show();
    QApplication::setActiveWindow(&list);
    for (int key : keys) {
        if (!list.isVisible())
            break;
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : list.wwDBGrid1;
        QTest::keyClick(target, Qt::Key(key));
    }
    return list.isVisible();
}

}  // namespace

TEST(PickListText, AppendJoinsWithACommaOnlyAfterText)
{
    EXPECT_EQ(PickList::append(QString(), "A"), "A");
    EXPECT_EQ(PickList::append("A", "B"), "A,B");
    EXPECT_EQ(PickList::append("半糖,", "B"), "半糖,,B");
}

TEST(PickLists, KeysOnEachList)
{
    struct Case {
        const char* name;
        Kind kind;
        QList<int> keys;
        bool open;
        const char* taste;  // fields before: "T", "M"
        const char* temp;
    };
    const Case cases[] = {
        {"ent: Enter replaces both", Kind::Ent, {Qt::Key_Down, Qt::Key_Return}, false, "02", "B"},
        {"ent: keypad Enter", Kind::Ent, {Qt::Key_Enter}, false, "01", "A"},
        {"ent: F10 empties both", Kind::Ent, {Qt::Key_F10}, false, "", ""},
        {"ent: F9 and F7 are not its keys", Kind::Ent, {Qt::Key_F9, Qt::Key_F7}, true, "T", "M"},
        {"ent: Esc", Kind::Ent, {Qt::Key_Escape}, false, "T", "M"},
        {"ent: F1", Kind::Ent, {Qt::Key_F1}, false, "T", "M"},
        {"other: Enter appends to Ed_Temp", Kind::Other, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, false, "T",
         "M,C"},
        {"other: F9 empties Ed_Temp", Kind::Other, {Qt::Key_F9}, false, "T", ""},
        {"other: Esc", Kind::Other, {Qt::Key_Down, Qt::Key_Escape}, false, "T", "M"},
        {"taste: Enter appends to Ed_Taste", Kind::Taste, {Qt::Key_Return}, false, "T,A", "M"},
        {"taste: F7 empties Ed_Taste", Kind::Taste, {Qt::Key_F7}, false, "", "M"},
        {"taste: F10 is not its key", Kind::Taste, {Qt::Key_F10}, true, "T", "M"},
        {"taste: F1", Kind::Taste, {Qt::Key_F1}, false, "T", "M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fields f("T", "M");
        auto list = make(c.kind, f);
        EXPECT_EQ(press(*list, c.keys), c.open);
        EXPECT_EQ(f.taste->text(), QString::fromUtf8(c.taste));
        EXPECT_EQ(f.temp->text(), QString::fromUtf8(c.temp));
    }
}

TEST(PickLists, TwoOptionsPickedOneAfterTheOtherJoin)
{
    Fields f("", "");
    for (int downs : {0, 1}) {
        TFPdc_Other list(kRows, f.taste, f.temp, f.entry);
        QList<int> keys(downs, Qt::Key_Down);
        keys << Qt::Key_Return;
        EXPECT_FALSE(press(list, keys));
    }
    EXPECT_EQ(f.temp->text(), "A,B");
    EXPECT_EQ(f.taste->text(), "");
}

TEST(PickLists, ClearButtonEmptiesAndKeepsTheListForANewChoice)
{
    Fields f("T", "M");
    TFPdc_Taste taste(kRows, f.taste, f.temp, f.entry);
    ASSERT_TRUE(press(taste, {}));
    ASSERT_NE(taste.GradBtn2, nullptr);
    EXPECT_EQ(taste.GradBtn2->text(), "清內容");
    QTest::mouseClick(taste.GradBtn2, Qt::LeftButton);
    EXPECT_TRUE(taste.isVisible());
    EXPECT_EQ(f.taste->text(), "");
    EXPECT_FALSE(press(taste, {Qt::Key_Down, Qt::Key_Return}));
    EXPECT_EQ(f.taste->text(), "B");
    EXPECT_EQ(f.temp->text(), "M");

    TFPdc_Other other(kRows, f.taste, f.temp, f.entry);
    ASSERT_TRUE(press(other, {}));
    QTest::mouseClick(other.GradBtn2, Qt::LeftButton);
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(f.temp->text(), "");
    EXPECT_EQ(f.taste->text(), "B");

    TFEnt_02 ent(kRows, f.taste, f.temp, f.entry);
    EXPECT_EQ(ent.GradBtn2, nullptr);  // the staff list has no clear button
}

TEST(PickLists, CloseButtonsDoubleClickFocusAndEmptyList)
{
    struct Case {
        Kind kind;
        const char* caption;
    };
    for (const Case& c : {Case{Kind::Ent, "ENT_ 關 閉"}, Case{Kind::Other, "其他_ 關 閉"},
                          Case{Kind::Taste, "口味_ 關 閉"}}) {
        SCOPED_TRACE(c.caption);
        Fields f("T", "M");
        auto list = make(c.kind, f);
        ASSERT_TRUE(press(*list, {}));
        EXPECT_EQ(QApplication::focusWidget(), list->wwDBGrid1);  // the grid has the focus
        EXPECT_EQ(list->GradBtn1->text(), QString::fromUtf8(c.caption));
        QTest::mouseClick(list->GradBtn1, Qt::LeftButton);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(f.taste->text() + "|" + f.temp->text(), "T|M");
    }

    Fields f("", "");
    TFPdc_Taste taste(kRows, f.taste, f.temp, f.entry);
    ASSERT_TRUE(press(taste, {}));
    const QModelIndex third = taste.wwDBGrid1->model()->index(2, 1);
    taste.wwDBGrid1->setCurrentIndex(third);
    emit taste.wwDBGrid1->doubleClicked(third);
    EXPECT_FALSE(taste.isVisible());
    EXPECT_EQ(f.taste->text(), "C");
    QApplication::setActiveWindow(&f.screen);
    EXPECT_TRUE(f.entry->hasFocus());  // back on the sale screen's entry field

    TFPdc_Other none({}, f.taste, f.temp, f.entry);
    EXPECT_TRUE(press(none, {Qt::Key_Return}));  // nothing to pick: the list stays
    EXPECT_EQ(f.temp->text(), "");
}

class PickListRows : public StationFixture {};

TEST_F(PickListRows, EachListReadsItsTableInOrderAndTastesOfOneProduct)
{
    exec("INSERT INTO LOC_ENT2 (LAB_NO, CNAME) VALUES ('B2', '李四')");
    exec("INSERT INTO LOC_ENT2 (LAB_NO, CNAME) VALUES ('A1', '張三')");
    exec("INSERT INTO LOC_OTH (OTHER_NO, OTHER_NAME) VALUES ('2', '外帶')");
    exec("INSERT INTO LOC_OTH (OTHER_NO, OTHER_NAME) VALUES ('1', '內用')");
    exec("INSERT INTO LOC_PDC2 (PDC_NO, TASTE_NO, TASTE_NAME) VALUES ('P1', '02', '辣')");
    exec("INSERT INTO LOC_PDC2 (PDC_NO, TASTE_NO, TASTE_NAME) VALUES ('P1', '01', '不辣')");
    exec("INSERT INTO LOC_PDC2 (PDC_NO, TASTE_NO, TASTE_NAME) VALUES ('P2', '01', '甜')");
    auto text = [](const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << r.no + "=" + r.name;
        return out.join(' ');
    };
    EXPECT_EQ(text(PickList::ent2Rows(db())), "A1=張三 B2=李四");
    EXPECT_EQ(text(PickList::otherRows(db())), "1=內用 2=外帶");
    EXPECT_EQ(text(PickList::tasteRows(db(), "P1")), "01=不辣 02=辣");
    EXPECT_EQ(text(PickList::tasteRows(db(), "P1' OR '1'='1")), "");
}
