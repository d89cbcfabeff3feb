// The files an earlier version kept the line-by-line paper in, as the first start of this one
// adopts them: the record of the last version, the three-line form its sign-off wrote, and the
// one-line files of a version before that; what the start then does with the paper (ends it, or
// goes on under its head). The record is adopted once and then no longer kept.
#include "core/Globals.h"
#include "platform/ProgramFolder.h"
#include "sale/HeadFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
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
    bool found = false;
    const InvoicePaper::State s = HeadFiles::fromFiles(&found);
    EXPECT_EQ(found, !c.record.isNull() || !c.head.isNull());
    EXPECT_EQ(s.roll.headOpen, c.headDone == 1);
    EXPECT_EQ(s.lines.isEmpty(), c.itemsOn == 0);
    EXPECT_EQ(s.roll.page, c.page);
    EXPECT_EQ(s.headNo.toStdString(), c.headNo);
    if (s.roll.headOpen) {
        EXPECT_EQ(s.kept, c.kept);
    }
    EXPECT_EQ(s.roll.headOpen && (!s.lines.isEmpty() || !s.kept), c.ends);
}

INSTANTIATE_TEST_SUITE_P(EachForm, HeadFilesForms, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& i) { return std::string(i.param.name); });

// Adopted once: the state goes into the scratch database and the record file goes; the
// sign-off's one-line files stay as it writes them.
TEST(HeadFilesAdopt, TheRecordIsAdoptedOnceAndNoLongerKept)
{
    QTemporaryDir dir;
    ProgramFolder::setHomeOverride(dir.path());
    {
        QFile f(dir.filePath("Prn_HeadNo.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\r\n0\r\nAB00000100\r\n1\r\n2\r\n0\r\n");
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("adopt_test"));
    db.setDatabaseName(dir.filePath(QStringLiteral("tmp.db")));
    ASSERT_TRUE(db.open());
    {
        InvoicePaper& paper = InvoicePaper::station();
        paper.load(db);
        EXPECT_FALSE(paper.hadRow());
        QString error;
        ASSERT_TRUE(HeadFiles::adoptFiles(db, paper, &error)) << error.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("Prn_HeadNo.TXT")));
        paper.resetForTest();
        paper.load(db);
        EXPECT_TRUE(paper.hadRow());
        EXPECT_TRUE(paper.itemsOn());
        EXPECT_EQ(paper.headNo(), "AB00000100");
        EXPECT_EQ(paper.roll().page, 2);
        paper.resetForTest();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("adopt_test"));
    ProgramFolder::setHomeOverride(QString());
}
