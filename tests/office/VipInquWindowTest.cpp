// The member inquiry window with members as head office fills them: values longer than the
// fields' typing limits, and a member picked from the lines of one of their sales.
#include "office/UVip_Inqu.h"
#include "platform/SilentRefusal.h"
#include "tests/support/StationFixture.h"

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
