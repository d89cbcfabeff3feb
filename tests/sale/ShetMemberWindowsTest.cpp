/*
 * Works the three member windows and checks what each gives the sale: the keypad, the inquiry with
 * its add, change and delete, and the chooser for several matches. The keypad and the inquiry hand
 * over by writing a number into the sale's Edit13, which the sale then looks up; the chooser
 * answers through Pick_Value. Windows are built directly or caught in the Shet_ShowModal hook, so
 * no modal loop runs.
 */
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "office/UVip_Inqu.h"
#include "office/UVip_InquA.h"
#include "office/UVip_Inqu_Sub.h"
#include "platform/SilentRefusal.h"
#include "sale/IScanReceiver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

class ShetMemberWindows : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        param("B15", "0");
        Vip_Keep.clear();
        Vip_Prev_Code.clear();
        Scan_Target = 0;
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        // DISCOUNT and IDIS are filled so that a later change made in the inquiry window can be
        // seen to leave them alone.
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE, MOBILE_PHONE, DISCOUNT, IDIS) "
             "VALUES ('A12345', 'C1', '林小華', '0223456789', '0912345678', '95', '90')");
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE) VALUES ('B00002', 'C2', '陳大同', "
             "'0287654321')");
    }
    void TearDown() override
    {
        Vip_Keep.clear();
        Vip_OK_YN = "N";
        Scan_Target = 0;
        ShetFixture::TearDown();
    }
    // Does nothing unless the environment variable names a directory, so ordinary runs write no
    // pictures. The directory must exist already: save() does not create it, and a failed save
    // fails the test.
    void shot(QWidget* window, const char* name)
    {
        const QByteArray dir = qgetenv("POS_MEMBER_SCREENSHOTS");
        if (dir.isEmpty())
            return;
        window->resize(window->sizeHint().expandedTo(QSize(640, 420)));
        window->show();
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(dir) + '/' + name));
        window->hide();
    }
};

// Follows the whole path from the sale's button: keys pressed on the pad, number handed over,
// member looked up, sale set to delivery.
TEST_F(ShetMemberWindows, PadKeysACardCodeAndTheSaleTakesTheMember)
{
    param("A26", "1");
    create();
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        auto* pad = qobject_cast<TFVip_InquA*>(d);
        EXPECT_NE(pad, nullptr);
        if (!pad)
            return 0;
        // The hook replaces the showing of the dialog, so its form-show step is called here.
        pad->FormShow();
        EXPECT_EQ(pad->windowTitle(), "會員資料查詢作業......(會員代號/卡號/電話/身份證號/手機)");
        QStringList enabled;
        for (QPushButton* k : pad->Keys)
            if (k->isEnabled())
                enabled << k->text();
        EXPECT_EQ(enabled, QStringList({"會員代號", "卡號"}));  // A26 1
        shot(pad, "member-pad.png");
        // The pad has digits only, so 99101 is keyed for the letter A and 12345 follows as it is:
        // 9910112345 is handed over as A12345. Index 14 below is the key that confirms.
        for (int n : {9, 9, 1, 0, 1, 1, 2, 3, 4, 5})
            QTest::mouseClick(pad->sPubNum[n], Qt::LeftButton);
        EXPECT_EQ(pad->EdKeyIn->text(), "9910112345");
        QTest::mouseClick(pad->sPubNum[14], Qt::LeftButton);
        EXPECT_EQ(pad->result(), QDialog::Accepted);
        EXPECT_EQ(w->Edit13->text(), "A12345");
        EXPECT_EQ(Vip_Inq_Mode, 1);
        return pad->result();
    };
    w->GradBtn9->click();
    EXPECT_EQ(w->Edit13->text(), "A12345");
    // Name and service name are joined by a space, which stays when there is no service name.
    EXPECT_EQ(w->Edit14->text(), "林小華 ");
    EXPECT_EQ(w->Take_Type->text(), "外送");
    EXPECT_EQ(Scan_Target, 0);
}

// Each pad has its own scope, so one is destroyed before the next is made.
TEST_F(ShetMemberWindows, PadRefusesABadLetterAndItsCloseButtonsDiffer)
{
    create();
    w->Edit13->setText("A12345");
    w->Edit14->setText("林小華");
    {
        TFVip_InquA pad(w);
        pad.FormShow();
        // The digits after 99 give no valid letter here. The pad empties its entry and stays open
        // for another try, and the sale's member is not touched.
        pad.EdKeyIn->setText("9922799");
        ASSERT_TRUE(runEvent([&] { pad.Inqu_Publ(); }));
        EXPECT_EQ(dlg.texts(), QStringList{"9922799字母代號有誤... \r\r請按 [Enter] 鍵繼續."});
        EXPECT_TRUE(pad.EdKeyIn->text().isEmpty());
        EXPECT_NE(pad.result(), QDialog::Accepted);
        EXPECT_EQ(w->Edit13->text(), "A12345");
        // "MGR 關閉" leaves the member; "關  閉" removes it.
        QTest::mouseClick(pad.fcImageBtn33, Qt::LeftButton);
        EXPECT_EQ(w->Edit13->text(), "A12345");
    }
    {
        TFVip_InquA pad(w);
        // The mark and the page are moved away from their cleared state so that the reset can be
        // seen.
        Vip_Keep = "Y";
        w->bsSkinPageControl3->setCurrentIndex(1);
        QTest::mouseClick(pad.fcImageBtn1, Qt::LeftButton);
        EXPECT_TRUE(w->Edit13->text().isEmpty());
        EXPECT_TRUE(w->Edit14->text().isEmpty());
        EXPECT_TRUE(Vip_Keep.isEmpty());
        EXPECT_EQ(w->bsSkinPageControl3->tabText(w->bsSkinPageControl3->currentIndex()), "基本資料");
        EXPECT_EQ(pad.result(), QDialog::Accepted);
    }
    {
        // A scanned code while the pad is shown goes into its key field and is handed over.
        TFVip_InquA pad(w);
        // Showing the pad registers it as receiver 2 and hiding removes it, so scans do not reach
        // a hidden pad. Z45 loses its Z and is padded to eight digits.
        pad.show();
        ASSERT_EQ(ScanReceivers::get(2), &pad);
        ScanReceivers::get(2)->scanCode("Z45");
        EXPECT_EQ(w->Edit13->text(), "00000045");
        pad.hide();
        EXPECT_EQ(ScanReceivers::get(2), nullptr);
    }
}

// One window goes through all the steps, each working on the rows the last one left. The model
// pointer is fetched once, so the test relies on the window refilling the same model.
TEST_F(ShetMemberWindows, InquiryAddsChangesDeletesAndHandsOver)
{
    create();
    TFVip_Inqu win(w);
    win.FormShow();
    QAbstractItemModel* list = win.wwDBGridEx2->model();
    ASSERT_EQ(list->rowCount(), 2);

    // "確定" with an empty number and a typed name adds the member and hands it to the sale.
    win.Edit5->setText("O'Neil");
    win.Edit4->setText("0933111222");
    win.Edit3->setText("1 King's Rd");
    ASSERT_TRUE(runEvent([&] { win.SBN00MouseDown(13); }));
    EXPECT_EQ(w->Edit13->text(), "0000100001");
    EXPECT_EQ(scalar("SELECT CARD_ID || '|' || MEMBER_NAME || '|' || MOBILE_PHONE || '|' || MEMBER_ADD FROM MEMBER "
                     "WHERE MEMBER_ID = '0000100001'")
                  .toString(),
              "0000100001|ONeil|0933111222|1 Kings Rd");
    EXPECT_EQ(win.result(), QDialog::Accepted);

    // A change keeps the columns the window does not show.
    win.FormShow();
    // The row is searched by number, as the added member may have moved the others; -1 stops the
    // test before a wrong row is picked.
    const int row = [&] {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->data(list->index(r, 0)).toString() == "A12345")
                return r;
        return -1;
    }();
    ASSERT_GE(row, 0);
    win.pickMember(row);
    EXPECT_EQ(win.EdKeyIn->text(), "A12345");
    EXPECT_EQ(win.Edit5->text(), "林小華");
    win.Edit5->setText("林小華2");
    ASSERT_TRUE(runEvent([&] { win.GradBtn7Click(); }));
    EXPECT_EQ(scalar("SELECT MEMBER_NAME || '|' || CARD_ID || '|' || DISCOUNT || '|' || IDIS || '|' || MEMBER_PHONE "
                     "FROM MEMBER WHERE MEMBER_ID = 'A12345'")
                  .toString(),
              "林小華2|C1|95|90|0223456789");
    shot(&win, "member-inquiry.png");

    // Search by part of a phone; the fields are cleared.
    win.EdKeyIn->setText("8765");
    ASSERT_TRUE(runEvent([&] { win.GradBtn4Click(); }));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->data(list->index(0, 0)).toString(), "B00002");
    EXPECT_TRUE(win.Edit1->text().isEmpty());

    // Copy, then delete: the key field holds the first member of the list.
    win.pickMember(0);
    ASSERT_TRUE(runEvent([&] { win.GradBtn5Click(); }));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MEMBER WHERE MEMBER_ID = 'B00002'").toInt(), 0);
    // Nobody matches 8765 any more, so finding the added member here shows that the list is no
    // longer limited to the search.
    EXPECT_EQ(win.EdKeyIn->text(), "0000100001");

    // "Z" codes handed over padded; an empty key clears the sale's member.
    win.EdKeyIn->setText("Z123");
    // The hand-over empties the key field, which is why the second call, with nothing typed,
    // clears the member.
    ASSERT_TRUE(runEvent([&] { win.Inqu_Publ(); }));
    EXPECT_EQ(w->Edit13->text(), "00000123");
    w->Edit14->setText("x");
    Vip_OK_YN = "Y";
    ASSERT_TRUE(runEvent([&] { win.Inqu_Publ(); }));
    EXPECT_TRUE(w->Edit13->text().isEmpty());
    EXPECT_TRUE(w->Edit14->text().isEmpty());
    EXPECT_EQ(Vip_OK_YN, "N");
}

// M01 to M15 are not in the MEMBER table, so the chooser has to show the rows it was given and not
// query again.
TEST_F(ShetMemberWindows, ChooserListsTheRowsFoundAndItsPicture)
{
    create();
    std::vector<MemberLookup::Member> rows;
    for (int i = 1; i <= 15; ++i) {
        MemberLookup::Member m;
        m.MEMBER_ID = QString("M%1").arg(i, 2, 10, QChar('0'));
        m.CARD_ID = QString("C%1").arg(i);
        m.MEMBER_NAME = QString("會員%1").arg(i);
        rows.push_back(m);
    }
    TFVip_Inqu_Sub chooser(rows, w);
    EXPECT_EQ(chooser.wwDBGridEx2->model()->rowCount(), 15);
    // The first column counts rows from one in four digits, so index 11 shows 0012.
    EXPECT_EQ(chooser.wwDBGridEx2->model()->data(chooser.wwDBGridEx2->model()->index(11, 0)).toString(), "0012");
    // Digits build up a row number: 1 then 2 is row 12, index 11. With 15 rows, 129 and 99 are out
    // of range, so the last 9 counts alone and selects row 9, index 8.
    chooser.typeDigit('1');
    chooser.typeDigit('2');
    EXPECT_EQ(chooser.currentRow(), 11);
    chooser.typeDigit('9');
    chooser.typeDigit('9');
    EXPECT_EQ(chooser.currentRow(), 8);
    shot(&chooser, "member-chooser.png");
    Pick_Value.clear();
    // This button closes the chooser without a choice, which the caller can tell from the empty
    // Pick_Value.
    QTest::mouseClick(chooser.fcImageBtn33, Qt::LeftButton);
    EXPECT_TRUE(Pick_Value.isEmpty());
}
