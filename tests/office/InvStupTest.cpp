// The two invoice roll setup windows, driven by their keys and pads offscreen.
#include "core/ui/GradBtn.h"
#include "office/UInv_Stup.h"
#include "tests/support/StationFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QWindow>

namespace {

// The helpers send input the way a clerk would, to whatever widget has the focus, and then read
// LOC_WORD to see what was stored. Messages and their answers go through the fixture's scripted
// dlg, so no dialog waits for a person.
class InvStupTest : public StationFixture {
protected:
    // Gives the month's row of year 115 as one string, or an empty one when there is no row. Empty
    // and NULL columns still take their place in the join, so a roll without INV_NO_INI and
    // INV_NO_END ends in two spaces.
    QString row(const QString& mm)
    {
        QSqlQuery q(db());
        q.prepare("SELECT INV_WORD, USE_KEY, INV_USE, INV_NOE, INV_NO_INI, INV_NO_END FROM LOC_WORD WHERE YY = '115' "
                  "AND MM = ?");
        q.addBindValue(mm);
        q.exec();
        if (!q.next())
            return {};
        QStringList r;
        for (int i = 0; i < 6; ++i)
            r << q.value(i).toString().trimmed();
        return r.join(' ');
    }
    // Offscreen there is no window manager to hand over activation, so the window is made active
    // by hand; without that focusWidget could be null. The event pass then lets work queued by
    // show run before the first check.
    void open(TInvStupBase& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    // The target is looked up afresh for each key, because one key may move the focus to the next
    // field. Without a focused widget the window itself gets the key.
    void key(TInvStupBase& w, Qt::Key k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, k); }
    // Needs a focused widget, as there is no fallback here. The target is taken once, so the whole
    // text goes to that widget even if the focus moves on midway.
    void type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); }
    // The name has to be the objectName of an existing pad button, since the result of findChild
    // is used unchecked.
    void click(TInvStupBase& w, const char* name) { w.findChild<TGradBtn*>(QString::fromLatin1(name))->click(); }
    // Written where the build asks for it (the pictures in docs/).
    void shot(TInvStupBase& w, const char* file)
    {
        const QByteArray dir = qgetenv("POS_DOCS_SCREENSHOTS");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + '/' + QLatin1String(file)));
        }
    }
};

}  // namespace

TEST_F(InvStupTest, TwoPartRollByKeysThenTheNextRollByItsKey)
{
    {
        // With "error" in place of a current number the window has no roll to go on from; year and
        // month are filled from the date 115/12/15.
        TFInv_Stup w("0001", "115/12/15", "error");
        open(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("二聯式發票設定"));
        EXPECT_EQ(w.ED_YY->text(), "115");
        EXPECT_EQ(w.ED_MM->text(), "12");
        EXPECT_EQ(dlg.texts(), QStringList({QStringLiteral("當月之發票基本資料未建立... \r\r請按 [Enter] 鍵繼續.")}));
        EXPECT_EQ(QApplication::focusWidget(), w.ED_YY);
        shot(w, "invoice-roll-setup.png");
        key(w, Qt::Key_Return);  // year -> month
        EXPECT_EQ(QApplication::focusWidget(), w.ED_MM);
        key(w, Qt::Key_Return);  // month: the period lookup, then the word
        EXPECT_EQ(QApplication::focusWidget(), w.ED_WORD);
        // Each pair of digits is a letter's place in the alphabet: 01 is A and 02 is B. The
        // completed word moves the focus on to the number without an Enter.
        type("0102");  // four digits name the letters
        EXPECT_EQ(w.ED_WORD->text(), "AB");
        EXPECT_EQ(QApplication::focusWidget(), w.ED_Inv_NO);
        type("1234567");
        key(w, Qt::Key_Return);  // seven digits: cleared, nothing stored
        EXPECT_EQ(w.ED_Inv_NO->text(), "");
        type("12345678");
        // Clearing the record here leaves just the messages of the accepting Enter to be counted.
        dlg.shown.clear();
        key(w, Qt::Key_Return);
        // Two messages come: the confirmation with the whole number, then the notice that the
        // start is unusual. The notice does not stop the roll from being stored.
        ASSERT_EQ(dlg.shown.size(), 2);
        EXPECT_EQ(dlg.shown[0].text, QStringLiteral("\r\n< AB12345678-資料正確 > !!"));
        EXPECT_EQ(dlg.shown[1].text, QStringLiteral("非正常發票之起始號碼... \r\r請按 [Enter] 鍵繼續."));
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // Rolls are blocks of 250 numbers. 12345678 lies in the block 12345500 to 12345749, so the
    // roll ends at 12345749 although it starts partway through.
    EXPECT_EQ(row("12"), "AB NN AB12345678 AB12345749  ");

    // The next roll from the current number, by the Right arrow; a declined answer stores nothing.
    TFInv_Stup w("0001", "115/12/15", "AB12345678");
    // Answers are used up in order: 2 declines the first Right arrow and 1 accepts the second. The
    // declined one leaves the row as it was, empties the number field and keeps the window open.
    dlg.conAnswers = {2, 1};
    open(w);
    EXPECT_EQ(w.ED_WORD->text(), "AB");
    key(w, Qt::Key_Right);
    EXPECT_EQ(row("12"), "AB NN AB12345678 AB12345749  ");
    EXPECT_EQ(w.ED_Inv_NO->text(), "");
    EXPECT_TRUE(w.isVisible());
    key(w, Qt::Key_Right);
    // The block after the one holding 12345678 starts at 12345750 and ends 249 later at 12345999.
    // It replaces the numbers in the row of month 12.
    EXPECT_EQ(row("12"), "AB NN AB12345750 AB12345999  ");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(InvStupTest, AMonthWithoutARollIsToldOverTheWholeWindowWhichStaysUsable)
{
    // What the window looks like on the screen while the message is shown.
    struct Watching : ScriptedDialogs {
        TInvStupBase* w = nullptr;
        QStringList seen;
        void msgBox(const QString& t) override
        {
            // The base class still records the text and supplies the scripted behaviour; the
            // override just adds an observation.
            ScriptedDialogs::msgBox(t);
            const QWindow* h = w->windowHandle();
            seen << QStringLiteral("%1 %2x%3 %4").arg(h && h->isVisible() ? "shown" : "not shown")
                        .arg(h ? h->width() : 0)
                        .arg(h ? h->height() : 0)
                        .arg(w->ED_WORD->isVisible() && w->ED_Inv_NO->isVisible() ? "fields" : "no fields");
        }
    } watching;
    setDialogs(&watching);
    QWidget screen;  // the sale screen the window belongs to
    screen.show();
    QSize whole;
    {
        // Month 11 has a roll, so this first window opens without a message and gives the full
        // size that the second one is measured against.
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, USE_KEY, INV_USE, INV_NOE) VALUES "
             "('115', '11', 'XY', 'NN', 'XY00000100', 'XY00000249')");
        TFInv_Stup withRoll("0001", "115/11/15", "XY00000100", &screen);
        open(withRoll);
        // windowHandle is null until the window has been shown, so the size is read after open.
        whole = withRoll.windowHandle()->size();
        EXPECT_TRUE(watching.seen.isEmpty());
    }
    // Guards the comparison below: two windows that were both collapsed would also have equal
    // sizes.
    EXPECT_GT(whole.width(), 300);
    EXPECT_GT(whole.height(), 200);
    TFInv_Stup w("0001", "115/12/15", "error", &screen);
    // Set between construction and open: the message is expected while the window is being shown,
    // not from its constructor.
    watching.w = &w;
    open(w);
    EXPECT_EQ(watching.texts(), QStringList({QStringLiteral("當月之發票基本資料未建立... \r\r請按 [Enter] 鍵繼續.")}));
    EXPECT_EQ(watching.seen, QStringList({QStringLiteral("shown %1x%2 fields").arg(whole.width()).arg(whole.height())}));
    EXPECT_EQ(w.windowHandle()->size(), whole);
    EXPECT_EQ(QApplication::focusWidget(), w.ED_YY);
    // A roll can be set up in it.
    w.ED_WORD->setText("AB");
    // setText skips the key handling of the fields, so the number field is given the focus by hand
    // for Enter to reach it. 12345000 starts a block, which ends at 12345249.
    w.ED_Inv_NO->setText("12345000");
    w.ED_Inv_NO->setFocus();
    key(w, Qt::Key_Return);
    EXPECT_EQ(row("12"), "AB NN AB12345000 AB12345249  ");
    // watching is a local of this test, so the fixture's own dialogs are put back before it goes
    // out of scope.
    setDialogs(&dlg);
}

TEST_F(InvStupTest, TwoPartRollOnTheNumberAndLetterPads)
{
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, USE_KEY, INV_USE, INV_NOE) VALUES "
         "('115', '11', 'XY', 'NN', 'XY00000100', 'XY00000249')");
    TFInv_Stup w("0001", "115/12/15", "XY00000100");
    open(w);
    // sPubNum_14 does the work of Enter on the pad. Here the month step leads straight to the
    // number field, where the first test landed on the word.
    click(w, "sPubNum_14");  // year -> month
    click(w, "sPubNum_14");  // month: lookup, then the number field
    EXPECT_EQ(QApplication::focusWidget(), w.ED_Inv_NO);
    // The number field has the focus, yet the letter keys fill the word field.
    click(w, "sPubNum_C");
    click(w, "sPubNum_D");
    EXPECT_EQ(w.ED_WORD->text(), "CD");
    click(w, "sPubNum_E");  // a letter after a whole word starts a new one
    EXPECT_EQ(w.ED_WORD->text(), "E");
    // Empties the word first. With the E still there, C would complete "EC" and T would start over
    // as "T" instead of giving "CT".
    click(w, "sPubNum_AC");
    click(w, "sPubNum_C");
    click(w, "sPubNum_T");
    dlg.shown.clear();
    // The two-digit button names each enter one digit, so 02 00 00 00 00 05 00 00 makes 20000500.
    // No Enter follows.
    for (const char* d : {"02", "00", "00", "00", "00", "05", "00", "00"})
        click(w, (QByteArray("sPubNum_") + d).constData());  // the eighth digit accepts
    // One message is enough here: 20000500 is a multiple of 250, so the notice about an unusual
    // start does not appear.
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("\r\n< 資料是否正確 > !!"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(row("12"), "CT NN CT20000500 CT20000749  ");
    // Storing the new roll turned the row of month 11 from NN to UU and left its numbers alone.
    EXPECT_EQ(row("11"), "XY UU XY00000100 XY00000249  ");
}

TEST_F(InvStupTest, ElectronicRangeOfThePeriodAndItsRefusal)
{
    // The range is filed under month 11 while the window is opened for December, so it is found
    // just when the month is first taken back to the start of its two-month period.
    exec("INSERT INTO EINVOICE_WORD (EYY, EMM, EWORD, BG_NUM, ED_NUM) VALUES ('115', '11', 'CT', '20000000', '20000499')");
    {
        TFInv_Stup3 w("0001", "115/12/15", "error");
        open(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("三聯式發票設定"));
        EXPECT_EQ(w.ED_MM->text(), "11");  // the period's first month
        EXPECT_EQ(w.ED_WORD->text(), "CT");
        EXPECT_EQ(w.ED_Inv_NO->text(), "20000000");
        EXPECT_EQ(w.ED_INV_NO_END->text(), "20000499");
        EXPECT_TRUE(dlg.shown.isEmpty());
        shot(w, "invoice-range-setup.png");
        // A number outside the range is refused and the window stays.
        w.ED_Inv_NO->setText("20000500");
        w.ED_Inv_NO->setFocus();
        key(w, Qt::Key_Return);
        EXPECT_EQ(dlg.texts().last(), QStringLiteral("非正常發票之起始號碼... \r\r請按 [Enter] 鍵繼續."));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(row("11"), "");
        w.ED_Inv_NO->setText("20000100");
        w.ED_Inv_NO->setFocus();
        key(w, Qt::Key_Return);
        EXPECT_FALSE(w.isVisible());
    }
    // The roll runs to the end of the range, 20000499, not to the end of a block of 250, and the
    // last two columns keep both limits of the range.
    EXPECT_EQ(row("11"), "CT NN CT20000100 CT20000499 20000000 20000499");

    // No range for the period: told; F2 looks again.
    TFInv_Stup3 w("0001", "115/09/01", "CT20000100");
    dlg.shown.clear();
    open(w);
    EXPECT_EQ(dlg.texts(), QStringList({QStringLiteral("當月之發票基本資料未建立... \r\r請按 [Enter] 鍵繼續.")}));
    // setText alone starts no lookup, so the fields change when F2 is pressed and not before.
    w.ED_MM->setText("11");
    key(w, Qt::Key_F2);
    EXPECT_EQ(w.ED_INV_NO_INI->text(), "20000000");
    EXPECT_EQ(QApplication::focusWidget(), w.ED_Inv_NO);
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}
