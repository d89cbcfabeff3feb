// The line-by-line paper's record as the start reads it: the present form, the three-line form
// an earlier version's sign-off wrote, and the one-line files of a version before that; what the
// start then does with the paper (ends it, or goes on under its head).
#include "core/Globals.h"
#include "platform/ProgramFolder.h"
#include "sale/HeadFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct FormCase {
    const char* name;
    QByteArray record;  // Prn_HeadNo.TXT; absent when null
    QByteArray head;    // Prn_Head.TXT; absent when null
    int headDone, itemsOn, page;
    const char* headNo;
    bool kept, ends;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class HeadFilesForms : public ::testing::TestWithParam<FormCase> {
protected:
    void SetUp() override { ProgramFolder::setHomeOverride(dir.path()); }
    void TearDown() override { ProgramFolder::setHomeOverride(QString()); }
    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

const FormCase kForms[] = {
    {"ItemsOnThePaper", "1\r\n0\r\nAB00000100\r\n1\r\n2\r\n0\r\n", {}, 1, 1, 2, "AB00000100", false, true},
    {"AHeadOfADeadSale", "1\r\n0\r\nAB00000100\r\n0\r\n1\r\n0\r\n", {}, 1, 0, 1, "AB00000100", false, true},
    {"AHeadLeftByASignOff", "1\r\n0\r\nAB00000100\r\n0\r\n1\r\n1\r\n", {}, 1, 0, 1, "AB00000100", true, false},
    {"Closed", "0\r\n0\r\n\r\n0\r\n0\r\n0\r\n", {}, 0, 0, 0, "", false, false},
    {"ThreeLineFormOfASignOff", "1\r\n0\r\nAB00000100\r\n", {}, 1, 0, 1, "AB00000100", true, false},
    {"EmptiedRecord", "", "1\r\n", 0, 0, 0, "", false, false},
    {"OneLineFilesOfASignOff", "AB00000100\r\n", "1\r\n", 1, 0, 1, "AB00000100", true, false},
    {"NoFiles", {}, {}, 0, 0, 0, "", true, false},
};

}  // namespace

TEST_P(HeadFilesForms, TheStartReadsThePaperItWasLeft)
{
    const FormCase& c = GetParam();
    if (!c.record.isNull())
        write("Prn_HeadNo.TXT", c.record);
    if (!c.head.isNull()) {
        write("Prn_Head.TXT", c.head);
        write("Prn_DEL.TXT", "0\r\n");
    }
    const HeadFiles::State s = HeadFiles::load();
    EXPECT_EQ(s.headDone, c.headDone);
    EXPECT_EQ(s.itemsOn, c.itemsOn);
    EXPECT_EQ(s.page, c.page);
    EXPECT_EQ(s.headNo.toStdString(), c.headNo);
    if (s.headDone == 1) {
        EXPECT_EQ(s.kept, c.kept);
    }
    EXPECT_EQ(HeadFiles::mustEnd(s), c.ends);
}

INSTANTIATE_TEST_SUITE_P(EachForm, HeadFilesForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return std::string(i.param.name); });

// The record follows the paper and only its changes: the head, its first item, the end; a
// sign-off marks a head left alone, and the first change after it clears that mark.
TEST(HeadFilesKeep, TheRecordFollowsThePaper)
{
    QTemporaryDir dir;
    ProgramFolder::setHomeOverride(dir.path());
    const auto record = [&] {
        QFile f(dir.filePath("Prn_HeadNo.TXT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    HeadFiles::load();
    HeadFiles::keepCurrent();
    EXPECT_EQ(record(), "<none>");  // nothing changed: nothing written
    Inv_Head_Done = 1;
    Inv_Head_No = QStringLiteral("AB00000100");
    HeadFiles::keepCurrent();
    EXPECT_EQ(record(), "1\r\n0\r\nAB00000100\r\n0\r\n1\r\n0\r\n");
    ASSERT_TRUE(HeadFiles::saveAtSignOff());
    EXPECT_EQ(record(), "1\r\n0\r\nAB00000100\r\n0\r\n1\r\n1\r\n");
    HeadFiles::keepCurrent();
    EXPECT_EQ(record(), "1\r\n0\r\nAB00000100\r\n0\r\n1\r\n1\r\n");  // the paper as the sign-off left it
    Inv_OnLine_Open = 1;
    Inv_Page = 2;
    HeadFiles::keepCurrent();
    EXPECT_EQ(record(), "1\r\n0\r\nAB00000100\r\n1\r\n2\r\n0\r\n");
    Inv_Head_Done = Inv_OnLine_Open = Inv_Page = 0;
    HeadFiles::keepCurrent();
    EXPECT_EQ(record(), "0\r\n0\r\n\r\n0\r\n0\r\n0\r\n");
    Inv_Head_No.clear();
    ProgramFolder::setHomeOverride(QString());
}
