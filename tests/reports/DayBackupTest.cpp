// The day backup: the four files read back with the client dataset reader equal the business
// date's rows of their tables, column by column; names, replacing, and a folder that cannot be made.
#include "core/ClientDataSet.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "reports/DayBackup.h"
#include "reports/FrmBackupCds.h"
#include "sale/ListConnection.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/StationFixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

namespace {

// One row as comparable text: every column by name, a null apart from any text.
QString rowText(const QStringList& names, const std::function<QVariant(int)>& value)
{
    QStringList parts;
    for (int i = 0; i < names.size(); ++i) {
        const QVariant v = value(i);
        QString t;
        if (!v.isValid() || v.isNull())
            t = QStringLiteral("<null>");
        else if (v.typeId() == QMetaType::Double)
            t = QString::number(v.toDouble(), 'g', 17);
        else
            t = QLatin1Char('"') + v.toString() + QLatin1Char('"');
        parts << names[i] + QLatin1Char('=') + t;
    }
    return parts.join(QLatin1Char(' '));
}

class DayBackupTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        ReportSales::load(db());
    }

    QString backupFile(const QString& name) const { return file(QStringLiteral("backup_CDS/") + name); }

    // Runs the window as the sign-off does, up to its timer's tick; true when it closed itself.
    bool runBackup(const QString& salDate)
    {
        TFormDataCSD w;
        EXPECT_EQ(w.salDate, Sign_Date);
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_EQ(w.Timer1->interval(), 100);
        w.salDate = salDate;
        w.show();
        w.Timer1Timer();
        memo = w.Memo1->toPlainText();
        return !w.isVisible();
    }

    int count(const QString& table, const QString& salDate)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SAL_DATE = ?").arg(table), {salDate}).toInt();
    }

    // The file read back has the table's columns, in order, and exactly the date's rows.
    void expectSameAsTable(const QString& path, const QString& table, const QString& salDate)
    {
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ClientDataSet ds;
        QString why;
        ASSERT_TRUE(ds.loadFromXml(f.readAll(), &why)) << qPrintable(why);

        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare(QStringLiteral("SELECT * FROM %1 WHERE SAL_DATE = ?").arg(table)));
        q.addBindValue(salDate);
        ASSERT_TRUE(q.exec());
        const QSqlRecord rec = q.record();
        QStringList names;
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        EXPECT_EQ(ds.fieldNames(), names);
        QStringList source, backup;
        while (q.next())
            source << rowText(names, [&](int i) { return q.value(i); });
        for (int r = 0; r < ds.RecordCount(); ++r)
            backup << rowText(names, [&](int i) { return ds.value(r, i); });
        std::sort(source.begin(), source.end());
        std::sort(backup.begin(), backup.end());
        EXPECT_EQ(backup, source);
    }

    // The four files of the day, and nothing else in the folder (no temporary file left).
    void expectDay(const QDate& today, const QString& salDate)
    {
        for (const QString& t : DayBackup::tables())
            expectSameAsTable(backupFile(DayBackup::fileName(today, t)), t, salDate);
        EXPECT_EQ(QDir(file("backup_CDS")).entryList(QDir::Files | QDir::Hidden).size(), 4);
    }

    QString memo;
};

TEST_F(DayBackupTest, FourFilesHoldTheBusinessDateOfTheirTables)
{
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(21, 0)));
    ASSERT_TRUE(runBackup(ReportSales::Day1));
    EXPECT_EQ(memo, "Backup...Loc_main\nBackup...Loc_mast\nBackup...Loc_maiD\nBackup...Loc_masD");
    EXPECT_TRUE(QFile::exists(backupFile("000120261215Loc_main.CDS")));
    // Day 1 has sales, lines and a voided sale; day 2's sale is not among them.
    for (const QString& t : DayBackup::tables())
        ASSERT_GT(count(t, ReportSales::Day1), 0) << qPrintable(t);
    ASSERT_GT(count("LOC_MAIN", ReportSales::Day2), 0);
    expectDay(QDate(2026, 12, 15), ReportSales::Day1);
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(DayBackupTest, FilesAreTheStationUsersOnlyAndKeepControlCharacters)
{
    // A scanned barcode with a group separator and a name with another control character.
    exec("UPDATE LOC_MAST SET BAR_CODE = ?, PDC_NAME = ? WHERE SAL_DATE = ? ROWS 1",
         {QStringLiteral("]C1\x1d" "0104710\x1d"), QStringLiteral("ctl\x01z"), ReportSales::Day1});
    ASSERT_TRUE(runBackup(ReportSales::Day1));
    expectDay(QDate(2026, 12, 15), ReportSales::Day1);
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(file("backup_CDS")), 0700);
    for (const QString& t : DayBackup::tables())
        EXPECT_EQ(mode(backupFile(DayBackup::fileName(QDate(2026, 12, 15), t))), 0600) << qPrintable(t);
}

TEST_F(DayBackupTest, DayWithoutVoidsStillWritesTheVoidTablesWithTheirColumns)
{
    ASSERT_TRUE(runBackup(ReportSales::Day2));
    ASSERT_EQ(count("LOC_MAID", ReportSales::Day2) + count("LOC_MASD", ReportSales::Day2), 0);
    expectDay(QDate(2026, 12, 15), ReportSales::Day2);
    QFile f(backupFile("000120261215Loc_masD.CDS"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ClientDataSet ds;
    ASSERT_TRUE(ds.loadFromXml(f.readAll()));
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_GT(ds.fieldIndex("CAN_DATE"), 0);
    EXPECT_EQ(ds.fields()[ds.fieldIndex("PDC_NAME")].width, 40);
}

TEST_F(DayBackupTest, SecondRunReplacesTheFilesAndAfterMidnightTheNameTakesTheComputersDate)
{
    ASSERT_TRUE(runBackup(ReportSales::Day1));
    exec("DELETE FROM LOC_MAST WHERE SAL_DATE = ? AND SAL_NO = '000100001'", {ReportSales::Day1});
    exec("UPDATE LOC_MAIN SET SAL_AMT = '999', CAN_DATE = NULL WHERE SAL_DATE = ?", {ReportSales::Day1});
    ASSERT_TRUE(runBackup(ReportSales::Day1));
    expectDay(QDate(2026, 12, 15), ReportSales::Day1);

    // Signed off at 00:30 on the next day: the next day's name, the business date's rows.
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(0, 30)));
    ASSERT_TRUE(runBackup(ReportSales::Day1));
    for (const QString& t : DayBackup::tables())
        expectSameAsTable(backupFile("000120261216" + t + ".CDS"), t, ReportSales::Day1);
}

TEST_F(DayBackupTest, TheFourTablesAreReadInOneSnapshot)
{
    // A void committed while the backup reads: the lines and void tables are read as they were
    // when the sale headers were, so the files agree with each other.
    const int lines = count("LOC_MAST", ReportSales::Day1);
    const int voids = count("LOC_MAID", ReportSales::Day1);
    QSqlDatabase own = ListConnection::open("BackupSnapshot");
    QList<DayBackup::Table> day;
    {
        day = DayBackup::readDay(own, ReportSales::Day1, [&](const QString& t) {
            if (t == "Loc_main") {
                exec("INSERT INTO LOC_MAID SELECT * FROM LOC_MAIN WHERE SAL_DATE = ? AND SAL_NO = '000100001'",
                     {ReportSales::Day1});
                exec("DELETE FROM LOC_MAST WHERE SAL_DATE = ? AND SAL_NO = '000100001'", {ReportSales::Day1});
            }
        });
    }
    own = QSqlDatabase();
    ListConnection::remove("BackupSnapshot");
    ASSERT_EQ(day.size(), 4);
    EXPECT_EQ(day[1].rows.RecordCount(), lines);
    EXPECT_EQ(day[2].rows.RecordCount(), voids);
    EXPECT_LT(count("LOC_MAST", ReportSales::Day1), lines);  // the change was committed
}

TEST_F(DayBackupTest, FolderThatCannotBeMadeIsToldAndTheWindowStaysOpen)
{
    writeFile("backup_CDS", "a file where the folder should be");
    EXPECT_FALSE(runBackup(ReportSales::Day1));
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[0].kind, "Sys");
    EXPECT_EQ(dlg.shown[0].text, "backup Directory creation failed with error ");
    // The first file's write fails and is reported; the backup ends there.
    EXPECT_EQ(dlg.shown[1].kind, "Sys");
    EXPECT_TRUE(dlg.shown[1].text.contains("000120261215Loc_main.CDS")) << qPrintable(dlg.shown[1].text);
    EXPECT_EQ(memo, "Backup...Loc_main");
    EXPECT_TRUE(readFile("ErrMessage.TXT").contains("000120261215Loc_main.CDS"));
    EXPECT_EQ(readFile("backup_CDS"), "a file where the folder should be");
}

TEST_F(DayBackupTest, SmallTablePacketMatchesItsGoldenFile)
{
    exec("CREATE TABLE BK_SMALL (SAL_DATE VARCHAR(10), SAL_NO VARCHAR(9), PDC_NAME VARCHAR(20), QTY INTEGER, "
         "AMT DOUBLE PRECISION, RATE NUMERIC(9,2), SOLD DATE, NOTE BLOB SUB_TYPE TEXT)");
    exec("INSERT INTO BK_SMALL VALUES ('115/12/15', '000100001', '珍珠奶茶 \"大\" & <冰>', 2, 90.5, 12.25, "
         "'2026-12-15', ?)",
         {QStringLiteral("少冰\r\n半糖")});
    exec("INSERT INTO BK_SMALL (SAL_DATE, SAL_NO, PDC_NAME) VALUES ('115/12/15', '000100002', '')");
    exec("INSERT INTO BK_SMALL (SAL_DATE, SAL_NO, PDC_NAME) VALUES ('115/12/16', '000100001', '別日')");
    const ClientDataSet ds = DayBackup::readTable(db(), "BK_SMALL", ReportSales::Day1);
    const QByteArray packet = ds.saveToXml();

    QFile golden(QStringLiteral(POS_SOURCE_DIR "/tests/fixtures/backup/bk_small.cds"));
    if (qEnvironmentVariableIsSet("POS_WRITE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(packet);
    } else {
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(packet), QString::fromUtf8(golden.readAll()));
    }
    ClientDataSet back;
    ASSERT_TRUE(back.loadFromXml(packet));
    ASSERT_EQ(back.RecordCount(), 2);
    EXPECT_EQ(back.value(0, back.fieldIndex("NOTE")), QVariant(QStringLiteral("少冰\r\n半糖")));
    EXPECT_EQ(back.value(0, back.fieldIndex("RATE")), QVariant(QStringLiteral("12.25")));
    EXPECT_EQ(back.value(1, back.fieldIndex("PDC_NAME")), QVariant(QString("")));
    EXPECT_FALSE(back.value(1, back.fieldIndex("QTY")).isValid());
}

}  // namespace
