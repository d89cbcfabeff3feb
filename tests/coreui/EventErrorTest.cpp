#include "core/StationPasswords.h"
#include "core/ui/Chk_Pass.h"
#include "platform/SilentRefusal.h"
#include "tests/support/StationFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <stdexcept>

// The general error handling of events: an error that is not a silent refusal is shown in the
// error box with the engine's text as it stands, written to the error log, and ends the event.
class EventErrors : public StationFixture {
protected:
    QStringList sysTexts() const
    {
        QStringList r;
        for (const auto& s : dlg.shown)
            if (s.kind == "Sys")
                r << s.text;
        return r;
    }
    QString log() const { return QString::fromUtf8(readFile("ErrMessage.TXT")); }
};

TEST_F(EventErrors, AFailingQueryIsShownLoggedAndEndsTheEvent)
{
    QString engineText;
    bool after = false;
    const bool done = runEvent([&] {
        QSqlQuery q(db());
        if (!q.exec("SELECT NO_SUCH_COLUMN FROM LOC_PUBL")) {
            engineText = q.lastError().text();
            throw std::runtime_error(engineText.toStdString());
        }
        after = true;
    });
    EXPECT_FALSE(done);
    EXPECT_FALSE(after);
    ASSERT_FALSE(engineText.isEmpty());
    EXPECT_TRUE(engineText.contains("NO_SUCH_COLUMN")) << qPrintable(engineText);
    EXPECT_EQ(sysTexts(), QStringList{engineText});
    EXPECT_TRUE(log().contains(engineText)) << qPrintable(log());
}

TEST_F(EventErrors, SilentRefusalShowsAndLogsNothing)
{
    EXPECT_FALSE(runEvent([] { refuseSilently(); }));
    EXPECT_TRUE(dlg.shown.isEmpty());
    EXPECT_EQ(log(), QString());
}

TEST_F(EventErrors, AnErrorLogThatCannotBeWrittenStillShowsTheError)
{
    // A folder where the log file should be: the log fails, the cashier still sees the error.
    ASSERT_TRUE(QDir(home()).mkpath("ErrMessage.TXT"));
    EXPECT_FALSE(runEvent([] { throw std::runtime_error("engine says no"); }));
    EXPECT_EQ(sysTexts(), QStringList{"engine says no"});
}

TEST_F(EventErrors, FailingLookUpInThePasswordDialogIsShownAndTheDialogStaysUsable)
{
    exec("DROP TABLE LOC_PERS");
    StationPasswords::set("Master_Pass", "4321");
    TFChk_Pass w;
    w.show();
    QTest::keyClicks(w.Edit1, "001");
    QTest::keyClick(w.Edit1, Qt::Key_Return);
    ASSERT_EQ(sysTexts().size(), 1);
    EXPECT_TRUE(sysTexts()[0].contains("LOC_PERS")) << qPrintable(sysTexts()[0]);
    EXPECT_TRUE(log().contains(sysTexts()[0]));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Edit2->text(), "");
    // The keypad's look-up meets the same error and the same handling.
    const int before = sysTexts().size();
    QTest::mouseClick(w.findChild<QWidget*>("sPubNum_14"), Qt::LeftButton);
    EXPECT_EQ(sysTexts().size(), before + 1);
    EXPECT_TRUE(w.isVisible());
    // Still usable: the master password passes.
    QTest::keyClicks(w.EdKeyIn, "4321");
    QTest::keyClick(w.EdKeyIn, Qt::Key_Return);
    EXPECT_EQ(w.result(), "OK");
    EXPECT_FALSE(w.isVisible());
}
