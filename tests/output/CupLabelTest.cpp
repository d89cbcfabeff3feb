// Cup labels: the commands of a label, the options split, safe text, the calorie text, and the
// job with its backup file and replay against a fake printer.
#include "output/CupLabel.h"
#include "output/LabelJob.h"
#include "platform/Text950.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using CupLabel::SaleLine;

// A printer that takes or refuses commands and answers status queries from a script.
class FakeDevice : public LabelJob::Device {
public:
    QList<QByteArray> sent;
    QList<int> answers;  // one per status query; the last repeats
    int failAfter = -1;  // sends that succeed before every further one fails
    int queries = 0;
    int closeAtQuery = -1;  // the station starts to close during this status query (1 = the first)
    void send(const QByteArray& c) override
    {
        if (failAfter >= 0 && sent.size() >= failAfter)
            throw std::runtime_error("write failed");
        sent << c;
    }
    int status() override
    {
        ++queries;
        // As the sale screen's query: a close confirmed during the wait ends it with 999.
        if (stopping())
            return 999;
        return answers.isEmpty() ? 0 : answers.size() > 1 ? answers.takeFirst() : answers.first();
    }
    bool stopping() override { return closeAtQuery > 0 && queries >= closeAtQuery; }
};

SaleLine line(const QString& code, const QString& qty, const QString& taste = {}, const QString& tagPrn = {})
{
    SaleLine l;
    l.salDate = "115/12/15";
    l.salNo = "00123";
    l.ordNo = "01";
    l.pdcNo = code;
    l.prnQty = qty;
    l.tagPrn = tagPrn;
    l.taste = taste;
    l.tempNo = QStringLiteral("少冰");
    l.uPrice = "55.00";
    l.calorieAdd = " 230 ";
    return l;
}

LabelJob::Input input(const QList<SaleLine>& lines)
{
    LabelJob::Input in;
    in.lines = lines;
    in.base.storeName = QStringLiteral("一號店");
    in.base.takeType = QStringLiteral("內用");
    in.base.storeTel = "02-1234";
    in.base.date = "115/12/15";
    in.base.time = "10:20";
    in.invName = [](const SaleLine& l) { return l.pdcNo == "P2" ? QStringLiteral("中杯綠茶") : QStringLiteral("紅茶"); };
    in.pickup = [](const SaleLine& l) { return l.salNo.right(4); };
    return in;
}

QString b5(const QByteArray& b) { return Text950::decode(b); }

// The TEXT commands at y of what was sent.
QStringList textsAt(const QList<QByteArray>& sent, int y)
{
    QStringList out;
    const QByteArray head = "TEXT  7," + QByteArray::number(y) + ",";
    for (const QByteArray& c : sent)
        if (c.startsWith(head))
            out << b5(c.mid(c.indexOf(",\"", head.size() + 12) + 2).chopped(1));
    return out;
}

// The count lines of the labels sent, in order, as one text.
std::string printed(const QList<QByteArray>& sent) { return textsAt(sent, 42).join(" | ").toStdString(); }
std::string printed(const QStringList& countLines) { return countLines.join(" | ").toStdString(); }
// The count line of a label of sale 000<sale> at 10:20: "12/15 10:20 2/1牌號:0001".
QString countLine(const char* label, const char* sale)
{
    return QStringLiteral("12/15 10:20 %1牌號:000%2").arg(QLatin1String(label), QLatin1String(sale));
}

// The bytes of a file; empty when it is missing.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

SaleLine ofSale(const char* salNo, const char* qty)
{
    SaleLine l = line("P1", qty);
    l.salNo = salNo;
    return l;
}

// A silent printer leaves the two labels of sale 0001 in a new file; returns what it holds.
QByteArray fileTwoLabelsOfSaleOne(const QString& bk)
{
    QFile::remove(bk);
    FakeDevice silent;
    silent.answers = {999};
    LabelJob::printSale(silent, input({ofSale("00001", "2")}), bk);
    return contentOf(bk);
}

}  // namespace

TEST(CupLabel, OneLabelReadsAsTheStoreTheCountTheProductAndTheOptions)
{
    CupLabel::Label l;
    l.storeName = QStringLiteral("一號店");
    l.takeType = QStringLiteral("外帶");
    l.storeTel = "02-1234";
    l.changedSale = true;
    l.date = "115/12/15";
    l.time = "10:20";
    l.count = 3;
    l.number = 2;
    l.pickup = "0123";
    l.invName = QStringLiteral(" 紅茶 ");
    l.uPrice = "5";
    l.tempNo = QStringLiteral("少冰");
    l.calorie = "120 Cal";
    l.taste = QStringLiteral("半糖");
    const QList<QByteArray> want{
        "CLS",
        "TEXT  7,17,\"TST24.BF2\",0,1,1,\"" + Text950::encode(QStringLiteral("一號店-外帶/改02-1234")) + "\"",
        "TEXT  7,42,\"TST24.BF2\",0,1,1,\"" + Text950::encode(QStringLiteral("12/15 10:20 3/2牌號:0123")) + "\"",
        "TEXT  7,67,\"TST24.BF2\",0,1,2,\"" + Text950::encode(QStringLiteral("紅茶$5  ")) + "\"",
        "TEXT  7,113,\"TST24.BF2\",0,1,1,\"" + Text950::encode(QStringLiteral("少冰 120 Cal")) + "\"",
        "TEXT  7,139,\"TST24.BF2\",0,1,1,\"" + Text950::encode(QStringLiteral("半糖")) + "\"",
        "PRINT 1,1"};
    EXPECT_EQ(CupLabel::commands(l), want);
}

TEST(CupLabel, OptionsSplitAtByteTwentyFourKeepingACharacterWhole)
{
    struct Case {
        QString taste, first, rest;
    } cases[] = {
        {QStringLiteral("一二三四五六七八九十壹貳參肆伍"), QStringLiteral("一二三四五六七八九十壹貳"), QStringLiteral("參肆伍")},
        {QStringLiteral("一二三四五六七八九十壹貳"), QStringLiteral("一二三四五六七八九十壹貳"), QString()},
        {QStringLiteral("a一二三四五六七八九十壹貳參"), QStringLiteral("a一二三四五六七八九十壹"), QStringLiteral("貳參")},
    };
    for (const Case& c : cases) {
        const CupLabel::Split s = CupLabel::splitOptions(c.taste);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.rest, c.rest);
    }
    CupLabel::Label l;
    l.taste = cases[0].taste;
    EXPECT_EQ(textsAt(CupLabel::commands(l), 166), QStringList{QStringLiteral("參肆伍")});
    l.taste = cases[1].taste;
    EXPECT_TRUE(textsAt(CupLabel::commands(l), 166).isEmpty());
}

TEST(CupLabel, TextStaysInsideItsQuotes)
{
    EXPECT_EQ(CupLabel::safeText(QStringLiteral("A\"B\r\nC\tD\x1b")), QStringLiteral("A\\[\"]BCD"));
    const QByteArray c = CupLabel::textCommand(17, QStringLiteral("x\"\rPRINT 9"));
    EXPECT_EQ(c, QByteArray("TEXT  7,17,\"TST24.BF2\",0,1,1,\"x\\[\"]PRINT 9\""));
    EXPECT_FALSE(c.contains('\r'));
}

TEST(CupLabel, CalorieTextTakesOffTheTemperatureOptionsOfASugarFreeLine)
{
    auto options = [](int each) { return [each](const QString&) { return each; }; };
    EXPECT_EQ(CupLabel::calorieText("01A", QStringLiteral("紅茶"), " 230 ", options(0)), "230 Cal");
    EXPECT_EQ(CupLabel::calorieText("01A", QStringLiteral("紅茶"), "230", options(10)), "180 Cal");
    EXPECT_EQ(CupLabel::calorieText("04A", QStringLiteral("紅茶"), "230", options(10)), "230 Cal");
    EXPECT_EQ(CupLabel::calorieText("07A", QStringLiteral("紅茶"), "230", options(10)), "230 Cal");
    EXPECT_EQ(CupLabel::calorieText("01A", QStringLiteral("中杯紅茶"), "230", options(10)), "");
}

TEST(LabelJob, LabelsAreNumberedAgainstTheSaleCountAndSkippedLinesStillCount)
{
    QTemporaryDir dir;
    FakeDevice dev;
    SaleLine done = line("P1", "5");
    done.prnOk = "OK";
    const QList<SaleLine> lines{line("P1", "2"), line("P2", "1"), line("P3", "2", {}, "N"), line("0801", "3"), done};
    const LabelJob::Report r = LabelJob::printSale(dev, input(lines), dir.filePath("Prn_BK.TXT"));
    // The line of "N" counts but prints nothing; "08" and printed lines neither count nor print.
    EXPECT_EQ(r.labels, 3);
    EXPECT_EQ(r.sent, 3);
    const QStringList counts = textsAt(dev.sent, 42);
    ASSERT_EQ(counts.size(), 3);
    EXPECT_TRUE(counts[0].contains(" 5/1")) << counts[0].toStdString();
    EXPECT_TRUE(counts[1].contains(" 5/2"));
    EXPECT_TRUE(counts[2].contains(" 5/3"));
    // "中" in the name: no calories.
    EXPECT_EQ(textsAt(dev.sent, 113).at(2), QStringLiteral("少冰 "));
    EXPECT_EQ(textsAt(dev.sent, 113).at(0), QStringLiteral("少冰 230 Cal"));
    EXPECT_EQ(dev.sent.mid(0, 10), CupLabel::setup());
    EXPECT_EQ(dev.sent.last(), "FEED 180");
    EXPECT_FALSE(r.fault);
    EXPECT_FALSE(QFile::exists(dir.filePath("Prn_BK.TXT")));
}

TEST(LabelJob, ASilentPrinterGetsOneFaultAndEveryLabelIsFiledThenReplayed)
{
    QTemporaryDir dir;
    const QString bk = dir.filePath("Prn_BK.TXT");
    FakeDevice dev;
    dev.answers = {999};
    QList<int> faults;
    LabelJob::Input in = input({line("P1", "2"), line("P2", "1", QStringLiteral("一二三四五六七八九十壹貳參"))});
    in.onFault = [&](int s) { faults << s; };
    const LabelJob::Report r = LabelJob::printSale(dev, in, bk);
    EXPECT_EQ(faults, QList<int>{999});
    EXPECT_TRUE(r.fault);
    EXPECT_EQ(r.filed, 3);
    EXPECT_EQ(r.sent, 0);
    // Set-up and feed still go to the port; the labels wait in the file.
    EXPECT_EQ(dev.sent, CupLabel::setup() + QList<QByteArray>{"FEED 180"});
    QFile f(bk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray filed = f.readAll();
    f.close();
    EXPECT_EQ(filed.count("CLS\r\n"), 3);
    EXPECT_EQ(filed.count("PRINT 1,1\r\n"), 3);

    // A second faulty job adds behind the first.
    LabelJob::printSale(dev, input({line("P1", "1")}), bk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("CLS\r\n"), 4);
    f.close();

    // Still faulty: nothing is sent, the file stays.
    dev.sent.clear();
    EXPECT_EQ(LabelJob::replay(dev, bk), LabelJob::Replay::Fault);
    EXPECT_TRUE(dev.sent.isEmpty());
    // Ready, but faulty again after the replay: the file stays for the next one.
    dev.answers = {0, 1};
    EXPECT_EQ(LabelJob::replay(dev, bk), LabelJob::Replay::Fault);
    EXPECT_TRUE(QFile::exists(bk));
    // Ready: set-up, the four labels in order, the feed; the file goes.
    dev.sent.clear();
    dev.answers = {0};
    EXPECT_EQ(LabelJob::replay(dev, bk), LabelJob::Replay::Replayed);
    EXPECT_FALSE(QFile::exists(bk));
    ASSERT_EQ(dev.sent.mid(0, 10), CupLabel::setup());
    EXPECT_EQ(dev.sent.last(), "FEED 180");
    EXPECT_EQ(dev.sent.count("CLS"), 4);
    EXPECT_EQ(textsAt(dev.sent, 166), QStringList{QStringLiteral("參")});
    EXPECT_EQ(textsAt(dev.sent, 42).last(), QStringLiteral("12/15 10:20 1/1牌號:0123"));
    EXPECT_EQ(LabelJob::replay(dev, bk), LabelJob::Replay::Nothing);
}

TEST(LabelJob, APrinterThatFailsMidJobFilesTheLabelsNotPrinted)
{
    QTemporaryDir dir;
    const QString bk = dir.filePath("Prn_BK.TXT");
    FakeDevice dev;
    dev.failAfter = 10 + 7 + 2;  // set-up, the first label, two commands of the second
    const LabelJob::Report r = LabelJob::printSale(dev, input({line("P1", "3")}), bk);
    EXPECT_TRUE(r.fault);
    EXPECT_FALSE(r.jobError.isEmpty());
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(r.filed, 2);
    QFile f(bk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray filed = f.readAll();
    EXPECT_EQ(filed.count("CLS\r\n"), 2);
    EXPECT_TRUE(filed.contains(Text950::encode(QStringLiteral("3/2牌號"))));
}

TEST(LabelJob, LabelsFiledEarlierReachAReadyPrinterBeforeTheNewSalesOwn)
{
    QTemporaryDir dir;
    const QString bk = dir.filePath("Prn_BK.TXT");
    FakeDevice dev;
    // The first sale meets a silent printer; the second finds it ready before the recovery ran.
    dev.answers = {999};
    SaleLine first = line("P1", "1");
    first.salNo = "00001";
    LabelJob::printSale(dev, input({first}), bk);
    dev.sent.clear();
    dev.answers = {0};
    SaleLine second = line("P1", "2");
    second.salNo = "00002";
    const LabelJob::Report r = LabelJob::printSale(dev, input({second}), bk);
    EXPECT_EQ(r.sent, 2);
    EXPECT_FALSE(r.fault);
    EXPECT_EQ(textsAt(dev.sent, 42),
              QStringList({QStringLiteral("12/15 10:20 1/1牌號:0001"), QStringLiteral("12/15 10:20 2/1牌號:0002"),
                           QStringLiteral("12/15 10:20 2/2牌號:0002")}));
    EXPECT_EQ(dev.sent.mid(0, 10), CupLabel::setup());
    EXPECT_EQ(dev.sent.count("FEED 180"), 1);
    EXPECT_FALSE(QFile::exists(bk));

    // A printer that fails while it takes the filed labels: they stay, the new ones behind.
    dev.answers = {999};
    LabelJob::printSale(dev, input({first}), bk);
    dev.answers = {0};
    dev.sent.clear();
    dev.failAfter = 10 + 2;
    LabelJob::printSale(dev, input({second}), bk);
    QFile f(bk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray filed = f.readAll();
    EXPECT_EQ(filed.count("CLS\r\n"), 3);
    EXPECT_LT(filed.indexOf(Text950::encode(QStringLiteral("1/1牌號:0001"))),
              filed.indexOf(Text950::encode(QStringLiteral("2/1牌號:0002"))));
}

// A filed label leaves the file once its PRINT has been sent, so a port that fails later (while
// the job sends the filed labels first, or while the recovery replays them) leaves only what
// was not sent: two filed labels and one new cup print three labels in all, not four.
TEST(LabelJob, AFiledLabelLeavesTheFileOnceItsPrintIsSent)
{
    QTemporaryDir dir;
    const QString bk = dir.filePath("Prn_BK.TXT");
    SaleLine first = line("P1", "2");
    first.salNo = "00001";
    SaleLine second = line("P1", "1");
    second.salNo = "00002";
    const int setupSize = int(CupLabel::setup().size());
    int labelSize = 0;
    {
        FakeDevice dev;
        LabelJob::printSale(dev, input({second}), dir.filePath("measure.TXT"));
        labelSize = int(dev.sent.size()) - setupSize - 1;
    }
    ASSERT_GT(labelSize, 3);
    const QStringList notSent{QStringLiteral("12/15 10:20 2/2牌號:0001"), QStringLiteral("12/15 10:20 1/1牌號:0002")};
    struct Case {
        const char* name;
        int failAfter;  // sends of the second sale's job that succeed
    } cases[] = {{"after the first filed label", setupSize + labelSize},
                 {"part-way through the second filed label", setupSize + labelSize + 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bk);
        FakeDevice dev;
        dev.answers = {999};
        LabelJob::printSale(dev, input({first}), bk);
        dev.sent.clear();
        dev.answers = {0};
        dev.failAfter = c.failAfter;
        const LabelJob::Report r = LabelJob::printSale(dev, input({second}), bk);
        EXPECT_TRUE(r.fault);
        EXPECT_EQ(dev.sent.count("PRINT 1,1"), 1);
        // The recovery prints the second filed label (whole) and the new one.
        FakeDevice recovery;
        EXPECT_EQ(LabelJob::replay(recovery, bk), LabelJob::Replay::Replayed);
        EXPECT_EQ(recovery.sent.count("PRINT 1,1"), 2);
        EXPECT_EQ(recovery.sent.count("CLS"), 2);
        EXPECT_EQ(textsAt(recovery.sent, 42).join(" | ").toStdString(), notSent.join(" | ").toStdString());
        EXPECT_FALSE(QFile::exists(bk));
    }

    // The recovery itself meets a port that fails after the first label: the next recovery
    // sends the other one only.
    FakeDevice dev;
    dev.answers = {999};
    LabelJob::printSale(dev, input({first}), bk);
    FakeDevice recovery;
    recovery.failAfter = setupSize + labelSize + 2;
    EXPECT_THROW(LabelJob::replay(recovery, bk), std::runtime_error);
    EXPECT_EQ(recovery.sent.count("PRINT 1,1"), 1);
    FakeDevice again;
    EXPECT_EQ(LabelJob::replay(again, bk), LabelJob::Replay::Replayed);
    EXPECT_EQ(textsAt(again.sent, 42).join(" | ").toStdString(), notSent.first().toStdString());
    EXPECT_FALSE(QFile::exists(bk));
}

// A label the disk refuses to file is in no file: it is not counted as filed, and once the disk
// and the printer are back nothing of it prints by itself (the cashier was told to reprint it);
// the next sale prints its own label once.
TEST(LabelJob, ALabelTheDiskRefusesToFileIsNotCountedFiled)
{
    QTemporaryDir dir;
    const QString bk = dir.filePath("Prn_BK.TXT");
    FakeDevice silent;
    silent.answers = {999};
    LabelJob::Report r;
    {
        FileSizeLimit full(0);
        r = LabelJob::printSale(silent, input({ofSale("00001", "2")}), bk);
    }
    EXPECT_TRUE(r.fault);
    EXPECT_EQ(r.filed, 0);
    EXPECT_EQ(r.unfiled, 2);
    EXPECT_TRUE(r.fileError.startsWith(bk + ": ")) << r.fileError.toStdString();
    EXPECT_EQ(contentOf(bk), QByteArray());

    FakeDevice back;
    LabelJob::replay(back, bk);
    const LabelJob::Report next = LabelJob::printSale(back, input({ofSale("00002", "1")}), bk);
    EXPECT_EQ(next.sent, 1);
    EXPECT_EQ(printed(back.sent), printed({countLine("1/1", "2")}));
    EXPECT_FALSE(QFile::exists(bk));
}

// Two labels of sale 0001 are filed; sale 0002 finds the printer ready on a full disk. The disk
// refuses the rest of the file once the first filed label is sent: the file stays as it was and
// the job goes on sending. When the port fails at the second filed label the whole earlier file
// stays for the recovery (its first label prints again) and sale 0002's own label, neither
// printed nor filed, is counted for the cashier; when the port holds, all three print and the
// file goes. Either way the next sale prints its own label only.
TEST(LabelJob, ADiskThatRefusesTheRestOfTheFileKeepsItWholeWhileTheJobGoesOn)
{
    QTemporaryDir dir;
    const QString bk = dir.filePath("Prn_BK.TXT");
    const QString a1 = countLine("2/1", "1"), a2 = countLine("2/2", "1"), b1 = countLine("1/1", "2");
    struct Case {
        const char* name;
        int failAfter;  // sends of sale 0002's job that succeed
        QStringList byJob;
        int unfiled;
        bool fileKept;
        QStringList byRecovery;
    } cases[] = {
        {"the port fails at the second filed label", int(CupLabel::setup().size()) + 7 + 2, {a1}, 1, true, {a1, a2}},
        {"the port holds", -1, {a1, a2, b1}, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray filed = fileTwoLabelsOfSaleOne(bk);
        ASSERT_EQ(filed.count("PRINT 1,1"), 2);

        FakeDevice dev;
        dev.failAfter = c.failAfter;
        LabelJob::Report r;
        {
            FileSizeLimit full(0);
            r = LabelJob::printSale(dev, input({ofSale("00002", "1")}), bk);
        }
        EXPECT_EQ(printed(dev.sent), printed(c.byJob));
        EXPECT_EQ(r.unfiled, c.unfiled);
        EXPECT_EQ(r.filed, 0);
        EXPECT_FALSE(r.fileError.isEmpty());
        EXPECT_EQ(contentOf(bk), c.fileKept ? filed : QByteArray());

        // Disk and printer back: the recovery prints what the file kept, in sale order.
        FakeDevice recovery;
        EXPECT_EQ(LabelJob::replay(recovery, bk), c.fileKept ? LabelJob::Replay::Replayed : LabelJob::Replay::Nothing);
        EXPECT_EQ(printed(recovery.sent), printed(c.byRecovery));
        EXPECT_FALSE(QFile::exists(bk));
        FakeDevice next;
        LabelJob::printSale(next, input({ofSale("00003", "1")}), bk);
        EXPECT_EQ(printed(next.sent), printed({countLine("1/1", "3")}));
    }
}

// The recovery's last status look. A close confirmed there ends the look with 999 after every
// filed label was sent: the recovery is done, the file goes and the next start's job sends its
// own label only. A fault the printer reports there keeps the file whole, and the next start's
// job sends the filed labels again before its own.
TEST(LabelJob, ACloseDuringTheRecoverysLastLookEndsItAsDone)
{
    QTemporaryDir dir;
    const QString bk = dir.filePath("Prn_BK.TXT");
    const QString a1 = countLine("2/1", "1"), a2 = countLine("2/2", "1"), b1 = countLine("1/1", "2");
    struct Case {
        const char* name;
        int closeAtQuery;
        QList<int> answers;
        LabelJob::Replay result;
        bool fileKept;
        QStringList nextStart;
    } cases[] = {
        {"a close", 2, {0}, LabelJob::Replay::Replayed, false, {b1}},
        {"a printer fault", -1, {0, 1}, LabelJob::Replay::Fault, true, {a1, a2, b1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray filed = fileTwoLabelsOfSaleOne(bk);

        FakeDevice recovery;
        recovery.answers = c.answers;
        recovery.closeAtQuery = c.closeAtQuery;
        EXPECT_EQ(LabelJob::replay(recovery, bk), c.result);
        EXPECT_EQ(recovery.queries, 2);
        EXPECT_EQ(printed(recovery.sent), printed({a1, a2}));
        EXPECT_EQ(contentOf(bk), c.fileKept ? filed : QByteArray());

        FakeDevice next;
        LabelJob::printSale(next, input({ofSale("00002", "1")}), bk);
        EXPECT_EQ(printed(next.sent), printed(c.nextStart));
        EXPECT_FALSE(QFile::exists(bk));
    }
}
