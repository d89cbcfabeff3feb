// The print-choice dialog: counts, the QTY.ini it writes, Escape and the window frame.
#include "checkout/InPutPRN.h"
#include "core/ui/GradBtn.h"
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The dialog takes its folder from ProgramFolder, so the override makes it write QTY.ini into a
// temporary folder that each test owns; clearing it in TearDown keeps the path from outliving the
// folder.
class PrintChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { ProgramFolder::setHomeOverride(dir.path()); }
    void TearDown() override { ProgramFolder::setHomeOverride(QString()); }
    // A file that cannot be opened reads as empty, which never equals a counts() text, so a dialog
    // that wrote nothing fails the comparison.
    QByteArray qty() const
    {
        QFile f(dir.filePath("QTY.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray counts(int a, int b, int c)
    {
        return QStringLiteral("[Seek]\r\nsDate1=%1\r\nsDate2=%2\r\nsDate3=%3\r\n").arg(a).arg(b).arg(c).toLatin1();
    }
    // Stale counts and a second section make the later comparison strict: a dialog that only
    // updated the three keys would leave keep=1 behind and fail.
    void previousSale() const
    {
        QFile f(dir.filePath("QTY.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(counts(5, 0, 5) + "[Other]\r\nkeep=1\r\n");
    }
    QTemporaryDir dir;
};

TEST_F(PrintChoiceTest, ClicksWriteTheCountsWhole)
{
    struct Case {
        const char* name;
        // Pointers to members let the table name buttons before a dialog exists; d.*b picks the
        // button of the current case's dialog.
        QList<TGradBtn* TFInputPRN::*> clicks;
        QByteArray expected;
    };
    // The first count starts at 1, so two clicks on GradBtn1 give 3. Each list ends with the
    // button that closes the dialog.
    const Case cases[] = {
        {"print at once", {&TFInputPRN::GradBtn6}, counts(1, 0, 0)},
        {"two more detailed, one tag",
         {&TFInputPRN::GradBtn1, &TFInputPRN::GradBtn1, &TFInputPRN::GradBtn3, &TFInputPRN::GradBtn6},
         counts(3, 0, 1)},
        {"zero then print", {&TFInputPRN::GradBtn4, &TFInputPRN::GradBtn6}, counts(0, 0, 0)},
        {"no print", {&TFInputPRN::GradBtn1, &TFInputPRN::GradBtn5}, counts(0, 0, 0)},
        {"simple is disabled", {&TFInputPRN::GradBtn2, &TFInputPRN::GradBtn6}, counts(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        previousSale();
        TFInputPRN d;
        d.show();
        EXPECT_EQ(d.windowTitle(), "印表控制");
        EXPECT_EQ(d.Lb_1->text(), "1");
        for (auto b : c.clicks)
            QTest::mouseClick(d.*b, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(qty(), c.expected);
    }
}

TEST_F(PrintChoiceTest, EscapeIsIgnoredAndTheFrameWritesNoPrint)
{
    previousSale();
    TFInputPRN d;
    d.show();
    EXPECT_EQ(d.GradBtn1->text(), "                印詳細");
    EXPECT_EQ(d.GradBtn5->text(), "        不印");
    // Raises the count from 1 to 2, so a key that reset the dialog would show.
    QTest::mouseClick(d.GradBtn1, Qt::LeftButton);
    QTest::keyClick(&d, Qt::Key_Escape);
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Lb_1->text(), "2");
    d.close();  // the window frame
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(qty(), counts(0, 0, 0));

    // Shown again for the next sale: starts at one detailed receipt.
    d.show();
    EXPECT_EQ(d.Lb_1->text(), "1");
    EXPECT_EQ(d.Lb_3->text(), "0");
}

}  // namespace
