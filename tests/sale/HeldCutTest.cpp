// A held order is on the disk when "掛單..完畢." shows: a station process (this test program run
// again) on a disk that keeps only what was flushed holds a one-item sale with Shift+F1, and the
// power is cut as soon as the words show, on a whole-invoice station and on a line-by-line one
// whose paper has nothing of the sale on it yet. The next start on the same folder lists the
// order, and the next hold takes the number after it.
#include "output/InvoiceOnLine.h"
#include "platform/StationSettings.h"
#include "sale/UPos_Shet.h"
#include "tests/sale/ChildStation.h"
#include "tests/sale/EntryFixture.h"
#include "tests/support/CutDisk.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kCutHomeVar = "POS_HELD_CUT_HOME";
const char* const kCutStepVar = "POS_HELD_CUT_STEP";

void tellParent(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The numbers on the held-order buttons, in button order.
QString heldButtons(const TFPos_Shet* w)
{
    QStringList shown;
    for (int b = 1; b <= 7; ++b)
        if (!w->OrderInq[b]->text().isEmpty())
            shown << w->OrderInq[b]->text();
    return shown.join(QLatin1Char(','));
}

// A one-item sale held as the cashier holds it: its words and the held-order buttons after.
QString holdOneItem(TFPos_Shet* w)
{
    w->Ed_ID->setFocus();
    w->Ed_ID->setText(QStringLiteral("4710001000011"));
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    const bool itemsOnPaper = Inv_OnLine_Items_On_Paper();
    QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
    return QStringLiteral("HELD %1 %2 %3")
        .arg(itemsOnPaper ? QStringLiteral("items-on-paper") : QStringLiteral("nothing-on-paper"), w->Ed_Mess->text(),
             heldButtons(w));
}

struct StationKind {
    const char* name;
    const char* prnMode;  // PRN: "1" line by line, "0" whole invoices
};

class HeldCut : public EntryFixture, public ::testing::WithParamInterface<StationKind> {
protected:
    // Runs the station step in a child on the cut disk's folder, its engine's locks off the disk.
    bool startChild(QProcess& child, const QString& home, const char* step)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kCutHomeVar, home);
        env.insert(kCutStepVar, QString::fromLatin1(step));
        return startStationChild(child, env, file(QStringLiteral("lock-") + QLatin1String(step)),
                                 QStringLiteral("HeldCutStation.Step"));
    }
    // The child's output up to a whole line starting with `word` (or its end), bounded.
    static QString readUntil(QProcess& child, const QString& word)
    {
        QByteArray out;
        const auto seen = [&] {
            const qsizetype at = out.indexOf(word.toUtf8());
            return at >= 0 && out.indexOf('\n', at) > 0;
        };
        for (const QDeadlineTimer t(90000); !seen() && !t.hasExpired() && child.state() == QProcess::Running;)
            if (child.waitForReadyRead(100))
                out += child.readAllStandardOutput();
        out += child.readAllStandardOutput();
        return QString::fromUtf8(out);
    }
};

}  // namespace

// One station process on the folder: step "hold" holds a sale and then waits, running nothing,
// for the parent to cut the power; step "start" starts on what the disk kept and holds again.
TEST(HeldCutStation, Step)
{
    const QString home = qEnvironmentVariable(kCutHomeVar);
    if (home.isEmpty())
        GTEST_SKIP() << "run as a child of HeldCut";
    ChildStation station(home);
    ASSERT_TRUE(station.loaded) << qPrintable(DM->lastError());
    TFPos_Shet::Shet_ShowModal = [](QDialog*) { return 0; };
    Tab_Main = Sign_Tab_Main = QStringLiteral("Loc_Main");
    Tab_Mast = Sign_Tab_Mast = QStringLiteral("Loc_Mast");
    auto* w = new TFPos_Shet();
    FPos_Shet = w;
    w->Timer_Open->stop();
    w->show();
    if (qEnvironmentVariable(kCutStepVar) == QLatin1String("hold")) {
        tellParent(holdOneItem(w));
        // The power goes now: no event runs (a print timer's flush would save the order by
        // chance) until the parent kills this process; its end closes the input too.
        std::getchar();
        std::_Exit(0);
    }
    tellParent(QStringLiteral("LISTED ") + heldButtons(w));
    tellParent(holdOneItem(w));
    delete w;
    FPos_Shet = nullptr;
    TFPos_Shet::Shet_ShowModal = nullptr;
}

TEST_P(HeldCut, TheOrderIsListedAfterTheStartAndTheNextHoldTakesTheNextNumber)
{
    QString why;
    if (!CutDisk::available(&why))
        GTEST_SKIP() << "the cut disk cannot run here: " << why.toStdString();
    for (const auto& [code, value] : {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"A07", "14"},
                                      {"INV", "0"}, {"A59", "Y"}})
        param(QString::fromLatin1(code), QString::fromLatin1(value));
    param(QStringLiteral("PRN"), QString::fromLatin1(GetParam().prnMode));
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
         "('115', '12', 'AB', 'AB00000100', 'AB00000999', 'NN')");
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    delete DM;  // the children open the database alone
    DM = nullptr;

    // The program folder goes onto the disk's backing folder before the mount (that much is on
    // the disk); the printer's port file stays off it.
    const QString backing = file(QStringLiteral("disk")), station = file(QStringLiteral("station"));
    QDirIterator it(home(), QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(home()).relativeFilePath(it.next());
        if (rel.startsWith(QLatin1String("disk")) || rel.startsWith(QLatin1String("lock")))
            continue;
        QDir(backing).mkpath(QFileInfo(rel).path());
        ASSERT_TRUE(QFile::copy(QDir(home()).filePath(rel), QDir(backing).filePath(rel))) << qPrintable(rel);
    }
    ProgramFolder::setHomeOverride(backing);
    QString error;
    ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Ports/DocFile1"), file(QStringLiteral("LPT1_DOC.TXT")), &error))
        << qPrintable(error);
    CutDisk disk;
    if (!disk.mount(backing, station, &error))
        GTEST_SKIP() << "the cut disk was not mounted: " << error.toStdString();
    ProgramFolder::setHomeOverride(station);

    QProcess holding;
    ASSERT_TRUE(startChild(holding, station, "hold"));
    const QString held = readUntil(holding, QStringLiteral("HELD "));
    EXPECT_TRUE(held.contains(QStringLiteral("HELD nothing-on-paper 掛單..完畢. 00001\n"))) << held.toStdString();
    holding.kill();  // SIGKILL, then the cut
    ASSERT_TRUE(holding.waitForFinished(10000));
    ASSERT_TRUE(disk.cut(&error)) << error.toStdString();
    EXPECT_EQ(disk.cutsThatLostWrites(), 1) << "the cut threw nothing away";

    QProcess starting;
    ASSERT_TRUE(startChild(starting, station, "start"));
    if (!starting.waitForFinished(90000)) {
        starting.kill();
        starting.waitForFinished(5000);
        ADD_FAILURE() << "the start did not end";
    }
    const QString started = QString::fromUtf8(starting.readAllStandardOutput());
    EXPECT_TRUE(started.contains(QStringLiteral("LISTED 00001\n"))) << started.toStdString();
    EXPECT_TRUE(started.contains(QStringLiteral(" 掛單..完畢. 00001,00002\n"))) << started.toStdString();
    EXPECT_TRUE(started.contains(QStringLiteral("[  PASSED  ] 1 test"))) << started.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stations, HeldCut,
                         ::testing::Values(StationKind{"WholeInvoice", "0"}, StationKind{"LineByLine", "1"}),
                         [](const ::testing::TestParamInfo<StationKind>& i) { return std::string(i.param.name); });
