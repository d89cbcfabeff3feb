// The member inquiry window with members as head office fills them: values longer than the
// fields' typing limits, a member picked from the lines of one of their sales, and a chain's list
// of members read a page at a time (every member in order as the grid scrolls, the list standing
// on the member a save, an add or a delete leaves it on, the search narrowing it).
#include "core/StationValues.h"
#include "office/UVip_Inqu.h"
#include "platform/SilentRefusal.h"
#include "tests/support/GridScroll.h"
#include "tests/support/StationFixture.h"

#include <QSqlQuery>

#include <utility>

#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>

namespace {

class VipInquWindowTest : public StationFixture {
protected:
    QString member(const char* columns)
    {
        return scalar(QStringLiteral("SELECT %1 FROM MEMBER WHERE MEMBER_ID = 'M0001'").arg(QLatin1String(columns)))
            .toString();
    }
    // Members A0001 ... A0250, more than two pages of the list; every seventh has no name, the
    // others are named in the order opposite to their numbers.
    void manyMembers()
    {
        execBlock("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 250) DO BEGIN "
                  "INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE) VALUES ('A' || LPAD(:i, 4, '0'), "
                  "'C' || LPAD(:i, 4, '0'), IIF(MOD(:i, 7) = 0, NULL, '會員' || LPAD(251 - :i, 4, '0')), "
                  "'02' || LPAD(:i, 8, '0')); i = i + 1; END END");
    }
    QStringList ids(const QString& sql)
    {
        QStringList out;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(sql));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static QStringList listed(const TFVip_Inqu& win)
    {
        QStringList out;
        const QAbstractItemModel* list = win.wwDBGridEx2->model();
        for (int r = 0; r < list->rowCount(); ++r)
            out << list->data(list->index(r, 0)).toString();
        return out;
    }
    static QString current(const TFVip_Inqu& win)
    {
        const QModelIndex i = win.wwDBGridEx2->currentIndex();
        return i.siblingAtColumn(0).data().toString();
    }
    const QString m_allSql = QStringLiteral("SELECT MEMBER_ID FROM MEMBER ORDER BY MEMBER_ID");
};

}  // namespace

TEST_F(VipInquWindowTest, ChangingThePhoneKeepsTheOtherStoredValuesWhole)
{
    // Each value is longer than its field takes when typed (name 20, extension 10, mobile 15,
    // address and note 50); the phone fits its 20.
    const QString name = QStringLiteral("陳林歐陽司馬上官諸葛東方西門南宮北堂令狐長孫慕容");  // 24
    const QString extension = QStringLiteral("12345-67890-12");
    const QString mobile = QStringLiteral("+886-912-345-678");
    const QString address = QStringLiteral("台北市中山區南京東路二段一百二十三巷四十五弄六十七號八樓之九，"
                                           "管理室代收，請於平日上午九點至下午六點之間送達，謝謝配合");
    const QString note = QString(60, QLatin1Char('n'));
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE, SERVICE_ID, MOBILE_PHONE, MEMBER_ADD, "
         "NOTE) VALUES ('M0001', 'C1', ?, '0223456789', ?, ?, ?, ?)",
         {name, extension, mobile, address, note});
    ASSERT_GT(address.size(), 50);
    TFVip_Inqu win;
    win.FormShow();
    win.pickMember(0);
    EXPECT_EQ(win.Edit5->text(), name);
    EXPECT_EQ(win.Edit3->text(), address);
    win.Edit6->setText("0277778888");
    ASSERT_TRUE(runEvent([&] { win.GradBtn7Click(); }));
    EXPECT_EQ(member("MEMBER_NAME"), name);
    EXPECT_EQ(member("SERVICE_ID"), extension);
    EXPECT_EQ(member("MOBILE_PHONE"), mobile);
    EXPECT_EQ(member("MEMBER_ADD"), address);
    EXPECT_EQ(member("NOTE"), note);
    EXPECT_EQ(member("MEMBER_PHONE"), "0277778888");
    // Cleared, the fields take what they always took.
    win.GradBtn3Click();
    win.Edit3->insert(address);
    EXPECT_EQ(win.Edit3->text(), address.left(50));
}

TEST_F(VipInquWindowTest, AClickOnALineOfTheMembersSalePicksTheMember)
{
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE) VALUES ('M0001', 'C1', '林小華', '0223')");
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, CST_NO, REL_RCV) VALUES ('115/12/15', '000100001', 'M0001', 50)");
    exec("INSERT INTO LOC_MAST (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, PDC_NAME, SAL_QTY, U_PRICE) "
         "VALUES ('115/12/15', '000100001', '001', 'P1', '紅茶', 1, 50)");
    TFVip_Inqu win;
    win.FormShow();
    win.pickMember(0);
    win.bsSkinPageControl1->setCurrentIndex(1);
    QAbstractItemModel* lines = win.wwDBGridEx3->model();
    ASSERT_EQ(win.wwDBGridEx1->model()->rowCount(), 1) << dlg.texts().join("|").toStdString();
    ASSERT_EQ(lines->rowCount(), 1) << dlg.texts().join("|").toStdString();
    win.GradBtn3Click();
    win.EdKeyIn->clear();
    emit win.wwDBGridEx3->clicked(lines->index(0, 1));
    EXPECT_EQ(win.EdKeyIn->text(), "M0001");
    EXPECT_EQ(win.Edit1->text(), "M0001");
    EXPECT_EQ(win.Edit5->text(), QStringLiteral("林小華"));
    EXPECT_EQ(win.Edit6->text(), "0223");
}

TEST_F(VipInquWindowTest, TheListShowsAPageAndReadsEveryMemberInOrderAsTheGridScrolls)
{
    manyMembers();
    TFVip_Inqu win;
    win.show();
    const QAbstractItemModel* list = win.wwDBGridEx2->model();
    EXPECT_LT(list->rowCount(), 250);
    EXPECT_EQ(current(win), "A0001");
    EXPECT_EQ(transactionsHeld(), 0);
    scrollThrough(win.wwDBGridEx2, true);
    EXPECT_EQ(listed(win), ids(m_allSql));
    EXPECT_EQ(transactionsHeld(), 0);
    // A click far down the list picks the member clicked.
    emit win.wwDBGridEx2->clicked(list->index(180, 1));
    EXPECT_EQ(win.EdKeyIn->text(), "A0181");
    EXPECT_EQ(win.Edit1->text(), "A0181");
    EXPECT_EQ(win.Edit5->text(), QStringLiteral("會員0070"));
    EXPECT_EQ(win.Edit6->text(), "0200000181");
}

TEST_F(VipInquWindowTest, ASaveAnAddAndADeleteLeaveTheListOnTheirMemberReadingOnlyThePageShown)
{
    manyMembers();
    struct StoreCode {
        QString kept = std::exchange(Store_No, QStringLiteral("A01"));  // new numbers A0100001 on
        ~StoreCode() { Store_No = kept; }
    } store;
    TFVip_Inqu win;
    win.show();
    const QAbstractItemModel* list = win.wwDBGridEx2->model();
    scrollThrough(win.wwDBGridEx2, true);
    emit win.wwDBGridEx2->clicked(list->index(180, 1));

    // 修改後存檔: on the member saved, the rows around it read again.
    win.Edit6->setText("0299999999");
    ASSERT_TRUE(runEvent([&] { win.GradBtn7Click(); })) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(current(win), "A0181");
    EXPECT_EQ(win.EdKeyIn->text(), "A0181");
    EXPECT_LT(list->rowCount(), 200);
    EXPECT_EQ(transactionsHeld(), 0);
    // The list still holds every member, up and down from there, and stays on the member.
    scrollThrough(win.wwDBGridEx2, false);
    scrollThrough(win.wwDBGridEx2, true);
    EXPECT_EQ(listed(win), ids(m_allSql));
    EXPECT_EQ(current(win), "A0181");

    // 新增: on the new member, which lies in the middle of the list.
    win.GradBtn3Click();
    win.Edit5->setText(QStringLiteral("新會員"));
    ASSERT_TRUE(runEvent([&] { win.GradBtn1Click(); })) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(win.EdKeyIn->text(), "A0100001");
    EXPECT_EQ(current(win), "A0100001");
    const int row = win.wwDBGridEx2->currentIndex().row();
    ASSERT_GT(row, 0);
    EXPECT_EQ(list->data(list->index(row - 1, 0)).toString(), "A0100");
    EXPECT_EQ(transactionsHeld(), 0);

    // 刪除: the member goes, the list stands on its first member.
    win.pickMember(row);
    ASSERT_TRUE(runEvent([&] { win.GradBtn5Click(); })) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MEMBER WHERE MEMBER_ID = 'A0100001'").toInt(), 0);
    EXPECT_EQ(win.EdKeyIn->text(), "A0001");
    EXPECT_EQ(current(win), "A0001");
    EXPECT_LT(list->rowCount(), 250);
    EXPECT_EQ(transactionsHeld(), 0);
}

TEST_F(VipInquWindowTest, TheSearchNarrowsTheListToItsMembersByNameThenNumberAcrossPages)
{
    manyMembers();
    TFVip_Inqu win;
    win.show();
    win.pickMember(3);
    win.EdKeyIn->setText("1");
    ASSERT_TRUE(runEvent([&] { win.GradBtn4Click(); }));
    EXPECT_TRUE(win.Edit1->text().isEmpty());
    EXPECT_TRUE(win.Edit5->text().isEmpty());
    scrollThrough(win.wwDBGridEx2, true);
    const QStringList found = ids(
        "SELECT MEMBER_ID FROM MEMBER WHERE POSITION('1' IN CARD_ID) > 0 OR POSITION('1' IN MEMBER_PHONE) > 0 OR "
        "POSITION('1' IN MEMBER_NAME) > 0 OR POSITION('1' IN MEMBER_ADD) > 0 OR POSITION('1' IN MOBILE_PHONE) > 0 "
        "ORDER BY MEMBER_NAME, MEMBER_ID");
    ASSERT_GT(found.size(), 100);  // more than a page
    ASSERT_LT(found.size(), 250);
    EXPECT_EQ(listed(win), found);
    EXPECT_EQ(current(win), found.first());
    EXPECT_EQ(transactionsHeld(), 0);
}
