// The settings window: its field table, load, reset, the checked save in one transaction and
// the label printer's port.
#include "core/StationParams.h"
#include "office/StrPublFields.h"
#include "office/StrPublForm.h"
#include "office/UStr_Publ.h"
#include "platform/RawPrinter.h"
#include "platform/Sound.h"
#include "platform/StationSettings.h"
#include "tests/support/PtyPair.h"
#include "tests/support/StationFixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QPushButton>
#include <QSerialPort>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// Each test seeds LOC_PUBL through put(), shows the window with open(), works its fields by name,
// presses a button and compares the rows read back by publ() or sdata(). SetUp empties the table
// first, so a code that a test does not seed has no row when the window loads. The window and the
// fixture share one serial port object, which lets a test see whether the label port was opened.
// Messages are answered and recorded by the base fixture's dlg, and its clock fixes the time stamp
// written into MEMO.
class StrPublTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        exec("DELETE FROM LOC_PUBL");
        w = std::make_unique<TFStr_Publ>();
        // The window holds only a pointer to the fixture's port, so the port must outlive the
        // window.
        w->labelPort = &label;
    }
    void TearDown() override
    {
        // The window is destroyed ahead of the base fixture's own teardown, while what that
        // fixture provides is still there.
        w.reset();
        StationFixture::TearDown();
    }
    // Every row as "ID_NO=sData|Memo|sName".
    QStringList publ()
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec("SELECT ID_NO, SDATA, MEMO, SNAME FROM LOC_PUBL ORDER BY ID_NO");
        // A NULL column turns into an empty string here, so publ() cannot tell NULL from ''.
        while (q.next())
            r << q.value(0).toString().trimmed() + '=' + q.value(1).toString() + '|' + q.value(2).toString() + '|' +
                     q.value(3).toString();
        return r;
    }
    QString sdata(const char* code) { return scalar("SELECT SDATA FROM LOC_PUBL WHERE ID_NO = ?", {code}).toString(); }
    // MATCHING (ID_NO) makes a second put() of the same code replace its row. SNAME is set to
    // 'old' so that a test can see whether a save rewrote the name.
    void put(const char* code, const QString& value, const QString& memo = QString())
    {
        exec("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, 'old') MATCHING (ID_NO)",
             {code, value, memo});
    }
    // Only a hidden window reloads here: show() on a visible one does nothing. A completed save
    // hides the window, so open() can follow ok() directly.
    void open()
    {
        w->show();  // loads
    }
    void ok() { QTest::mouseClick(w->findChild<QPushButton*>("BtnOk"), Qt::LeftButton); }
    QSerialPort label;
    std::unique_ptr<TFStr_Publ> w;
};

TEST_F(StrPublTest, EveryCodeOnceInTheCatalogueWithAFieldOfTheWindow)
{
    QSet<QString> codes;
    for (const StrPubl::Field& f : StrPubl::fields()) {
        const QString code = QString::fromLatin1(f.code);
        SCOPED_TRACE(f.code);
        // Checked before the insert, because a set swallows duplicates silently.
        EXPECT_FALSE(codes.contains(code));
        codes.insert(code);
        EXPECT_NE(findStationParam(code), nullptr);
        EXPECT_NE(w->field(QString::fromLatin1(f.field)), nullptr);
        // Such a field is stored as its value's position in the list, so a default missing from
        // the list would have no valid number to save.
        if (f.storage == StrPubl::Storage::ItemNumber) {
            EXPECT_TRUE(StrPubl::valuesOf(f).contains(QString::fromUtf8(f.screenDefault)));
        }
    }
    EXPECT_EQ(codes.size(), 227);
    // Codes the screen does not show are never written by it.
    for (const char* c : {"C98", "C99", "P04", "P05"})
        EXPECT_FALSE(codes.contains(c));
    // The parameter load reads these lists by item number: their order is the stored format.
    EXPECT_EQ(w->ComboBaudrate->itemText(12), "br115200");
    EXPECT_EQ(w->ScanPortNum->count(), 5);
    EXPECT_EQ(w->ComboParity->itemText(4), "paSpace");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("發票機設定"));
    EXPECT_EQ(w->size(), QSize(637, 511));
}

TEST_F(StrPublTest, EmptyTableShowsScreenDefaultsAndSavesAll227Rows)
{
    // A fixed clock makes the MEMO stamp predictable: 2026/03/04 09:07.
    clock.set(QDateTime(QDate(2026, 3, 4), QTime(9, 7)));
    open();
    EXPECT_EQ(w->fieldText("ComboBaudrate"), "br9600");
    EXPECT_EQ(w->fieldText("ED_MchPort2"), "7");  // a default outside its own list
    EXPECT_EQ(w->fieldText("Ed_NO_IP"), "");      // no built-in host
    EXPECT_EQ(w->fieldText("ED_Prom_TYP"), "##");
    ok();
    // The label printer's default port COM3 has no device here: warned, and the save goes on.
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[1].text, "Can't open specified port (COM3).");
    EXPECT_EQ(dlg.shown[0].kind, "Con_Form");
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("\r\n< 資料是否正確 > !!"));
    const QStringList rows = publ();
    ASSERT_EQ(rows.size(), 227);
    for (const StrPubl::Field& f : StrPubl::fields()) {
        const QString code = QString::fromLatin1(f.code);
        SCOPED_TRACE(f.code);
        QString value = QString::fromUtf8(f.screenDefault);
        // The expected value is the position, not the text: br9600 is item 6 of its list, so CO3
        // holds 6.
        if (f.storage == StrPubl::Storage::ItemNumber)
            value = QString::number(StrPubl::valuesOf(f).indexOf(value));
        // A11 and A16 are both written from Ed_Path, so A11 is expected to hold the path shown
        // there.
        if (code == "A11")
            value = QStringLiteral("C:\\Prog\\Data\\");
        // Two-valued rows use MEMO for their second value instead of the time stamp, and their
        // SNAME stays blank.
        const QString memo = f.storage == StrPubl::Storage::TwoValued ? QString() : QStringLiteral("2026/03/04 09:07");
        const QString name =
            f.storage == StrPubl::Storage::TwoValued ? QString() : QString::fromUtf8(findStationParam(code)->description);
        EXPECT_TRUE(rows.contains(code + '=' + value + '|' + memo + '|' + name));
    }
    // These rows are spelled out, so a wrong default or list order in the catalogue cannot slip
    // through by also shaping the expected value, as it could in the loop.
    EXPECT_TRUE(rows.contains(QStringLiteral("CO3=6|2026/03/04 09:07|") + findStationParam("CO3")->description));
    EXPECT_TRUE(rows.contains(QStringLiteral("A11=C:\\Prog\\Data\\|2026/03/04 09:07|主機路徑")));
    EXPECT_TRUE(rows.contains(QStringLiteral("A16=C:\\Prog\\Data\\|2026/03/04 09:07|資料路徑")));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(StrPublTest, LoadShowsStoredValuesAndSaveWritesWhatIsShown)
{
    put("CO3", "6");
    // The two paths differ on purpose: the window has one path field, and A16 is the one it shows
    // when both are stored.
    put("A11", "/host/");
    put("A16", "/data/");
    put("A33", "N");
    put("DS2", QStringLiteral("蛋糕卷.B"), "35");
    put("A69", "06789");
    open();
    EXPECT_EQ(w->fieldText("ComboBaudrate"), "br9600");
    EXPECT_EQ(w->fieldText("Ed_Path"), "/data/");
    EXPECT_EQ(w->fieldText("ED_Vip_InquSmart"), "N");
    EXPECT_EQ(w->fieldText("Ed02_2"), QStringLiteral("蛋糕卷.B"));
    EXPECT_EQ(w->fieldText("Ed02_1"), "35");
    // Characters two to four of the stored 06789 appear between two # signs. With nothing stored
    // only ## is left.
    EXPECT_EQ(w->fieldText("ED_Prom_TYP"), "#678#");

    w->ComboBaudrate->setCurrentText("br115200");
    w->setFieldText("ED_MchPort2", "7");
    w->setFieldText("ED_Tit1", QStringLiteral("台北店"));
    ok();
    EXPECT_EQ(sdata("CO3"), "12");
    EXPECT_EQ(sdata("A11"), "/data/");
    EXPECT_EQ(sdata("A16"), "/data/");
    EXPECT_EQ(sdata("A33"), "N");
    EXPECT_EQ(sdata("A45"), "7");
    EXPECT_EQ(sdata("A01"), QStringLiteral("台北店"));
    // The seeded name 'old' is gone after the save. COALESCE is needed because joining a NULL name
    // would make the whole result NULL.
    EXPECT_EQ(scalar("SELECT MEMO || '/' || COALESCE(SNAME, '') FROM LOC_PUBL WHERE ID_NO = 'DS2'").toString(), "35/");
    // Six rows were seeded; the save inserts the others as well as updating these.
    EXPECT_EQ(publ().size(), 227);
}

TEST_F(StrPublTest, StoredTextsLongerThanTheirFieldsAreShownAndSavedWhole)
{
    // Head office fills the table: values longer than the fields' typing limits.
    const struct Case {
        const char* code;
        const char* field;
        QString value;
    } cases[] = {
        {"N93", "ED_NO_PATH", QStringLiteral("/srv/pos/stations/branch-0001/data/Pos_Loc.fdb")},  // 46, field 40
        {"A16", "Ed_Path", QStringLiteral("/srv/pos/stations/branch-0001/host-files/")},        // 41, field 40
        {"A01", "ED_Tit1", QStringLiteral("台北市中山區南京東路二段一百二十三號一樓之一的飲料吧台北門分店")},  // 32, field 30
        {"A05", "ED_TIT5", QString(31, QLatin1Char('5'))},
        {"N92", "Ed_NO_IP", QStringLiteral("fd00:1234:5678::10")},  // 18, field 16
        {"A35", "ED_DISROL_Name", QStringLiteral("會員折價券A")},         // 6, field 6: fits
        {"A38", "ED_GIVE_NAME", QStringLiteral("禮  券兌換用")},          // 7, field 6
        {"PUA", "ED_PU_Amt", QStringLiteral("1234567890123456")},        // 16, field 15
    };
    for (const Case& c : cases)
        put(c.code, c.value);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A QLineEdit cuts even a text set by code at its maxLength, and the save would then write
        // the cut value back over the stored one.
        EXPECT_EQ(w->fieldText(c.field), c.value);
    }
    ok();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sdata(c.code), c.value);
    }
    EXPECT_EQ(sdata("A11"), sdata("A16"));
    // The limit still holds for typing: an emptied field takes as many characters as it did.
    auto* path = qobject_cast<QLineEdit*>(w->field("ED_NO_PATH"));
    path->clear();
    // 45 keys exceed the limit of 40 but stay below the 46 characters loaded before, so a limit
    // left widened to the loaded text would let them all in.
    QTest::keyClicks(path, QString(45, QLatin1Char('p')));
    EXPECT_EQ(path->text().size(), 40);
}

TEST_F(StrPublTest, AMissingDataPathLeavesTheHostPathShown)
{
    put("A11", "/host/");
    open();
    EXPECT_EQ(w->fieldText("Ed_Path"), "/host/");
    ok();
    EXPECT_EQ(sdata("A11"), "/host/");
    EXPECT_EQ(sdata("A16"), "/host/");
}

TEST_F(StrPublTest, RefusedDeclinedFailingAndEscapedSavesLeaveTheTableAsItWas)
{
    put("A01", "before");
    put("B17", "2");
    // The whole table is kept, names and memos included, so a save that only restamped a row would
    // show up too.
    const QStringList before = publ();
    struct Case {
        const char* name;
        std::function<void()> act;
        QString shown;
    } cases[] = {
        {"prefix of one character",
         [&] {
             // Y in SeaTT together with a one-character SeaTT_NO is what the save refuses.
             w->setFieldText("SeaTT", "Y");
             w->setFieldText("SeaTT_NO", "2");
             ok();
         },
         QStringLiteral("生鮮碼_其他 長度至少要為二")},
        {"declined", [&] { dlg.conAnswers = {2}; ok(); }, QStringLiteral("\r\n< 資料是否正確 > !!")},
        {"escape", [&] { QTest::keyClick(w.get(), Qt::Key_Escape); }, QString()},
        {"F1", [&] { QTest::keyClick(w.get(), Qt::Key_F1); }, QString()},
        {"failing write",
         [&] {
             // The trigger refuses B17 alone, so any rows written ahead of it must be rolled back
             // for the table to match. This case has to stay last: the trigger remains in the
             // database and would make later saves fail.
             exec("CREATE EXCEPTION M26_PUBL 'parameter table refuses'");
             exec("CREATE TRIGGER M26_P FOR LOC_PUBL BEFORE INSERT OR UPDATE AS BEGIN IF (NEW.ID_NO = 'B17') "
                  "THEN EXCEPTION M26_PUBL; END");
             ok();
         },
         QStringLiteral("parameter table refuses")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.shown.clear();
        open();
        // An unsaved edit in each case: if anything leaked into the table, A01 would read "after"
        // instead of "before".
        w->setFieldText("ED_Tit1", "after");
        c.act();
        EXPECT_EQ(publ(), before);
        // An empty expected text means that no dialog may appear at all, not even the
        // confirmation.
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(dlg.shown.isEmpty());
        } else {
            EXPECT_TRUE(dlg.texts().last().contains(c.shown)) << dlg.texts().join(" / ").toStdString();
        }
        EXPECT_FALSE(label.isOpen());
        // A window left visible would turn the next open() into a no-op, and the next case would
        // start from this one's edits.
        w->hide();
    }
}

TEST_F(StrPublTest, ClearResetsOnlyTheListedFields)
{
    put("A01", "title");   // listed
    put("CO3", "12");      // listed
    put("A33", "N");       // not listed
    put("K16", "Y");       // not listed
    open();
    // Clear changes the screen only; the rows change with the ok() further down.
    QTest::mouseClick(w->findChild<QPushButton*>("BtnClear"), Qt::LeftButton);
    EXPECT_EQ(w->fieldText("ED_Tit1"), "");
    EXPECT_EQ(w->fieldText("ComboBaudrate"), "br9600");
    EXPECT_EQ(w->fieldText("ED_Vip_InquSmart"), "N");
    EXPECT_EQ(w->fieldText("Ed_Key2005"), "Y");
    ok();
    EXPECT_EQ(sdata("A01"), "");
    EXPECT_EQ(sdata("CO3"), "6");
    EXPECT_EQ(sdata("A33"), "N");
    EXPECT_EQ(sdata("K16"), "Y");
}

TEST_F(StrPublTest, SaveAndCloseReopenTheLabelPortOnItsComNumber)
{
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    // The COM number typed in the window is looked up as a Ports/COMn setting, which here leads to
    // one end of a pseudo-terminal.
    StationSettings::setValue("Ports/COM2", pty.a());
    open();
    w->setFieldText("Ed_TSC_ComPort", "2");
    QTest::mouseClick(w->findChild<QPushButton*>("BtnClose"), Qt::LeftButton);
    EXPECT_TRUE(label.isOpen());
    EXPECT_EQ(label.portName(), pty.a());
    EXPECT_TRUE(publ().isEmpty());  // closing saves nothing
    // write() only queues the byte; waiting sends it, so that the other end can read it.
    ASSERT_TRUE(label.write("x") == 1 && label.waitForBytesWritten(1000));
    EXPECT_EQ(pty.readB(1), "x");

    // A port that cannot be opened warns and the save goes on; "0" leaves it closed.
    open();
    StationSettings::setValue("Ports/COM3", home() + "/no-such-tty");
    w->setFieldText("Ed_TSC_ComPort", "3");
    ok();
    EXPECT_EQ(dlg.texts().last(), "Can't open specified port (COM3).");
    // The port was open on COM2 until now, so the failed change to COM3 must also have closed the
    // old one.
    EXPECT_FALSE(label.isOpen());
    EXPECT_EQ(sdata("B15"), "3");
    open();
    w->setFieldText("Ed_TSC_ComPort", "0");
    ok();
    EXPECT_FALSE(label.isOpen());
}

TEST_F(StrPublTest, SoundFieldDoubleClickChangesThatFieldAndPlaysIt)
{
    RecordingSound rec;
    setSound(&rec);
    QString offered;
    // Takes the place of the file dialog: the returned path is the choice, and an empty string
    // means cancelled.
    TFStr_Publ::Pick_Sound_File = [&](const QString& current) {
        offered = current;
        return QStringLiteral("C:\\Media\\ding.wav");
    };
    open();
    auto* music3 = qobject_cast<QLineEdit*>(w->field("Ed_Music3"));
    QTest::mouseDClick(music3, Qt::LeftButton);
    EXPECT_EQ(music3->text(), "C:\\Media\\ding.wav");
    EXPECT_EQ(w->fieldText("Ed_Music1"), "C:\\WINDOWS\\Media\\ringin.wav");
    // Cancelled: the field's own file plays.
    TFStr_Publ::Pick_Sound_File = [](const QString&) { return QString(); };
    QTest::mouseDClick(w->field("Ed_Music1"), Qt::LeftButton);
    ASSERT_EQ(rec.played.size(), 2);
    // The player gets the located file, while the field keeps the path as it was picked.
    EXPECT_EQ(rec.played[0], SoundFiles::locate("C:\\Media\\ding.wav"));
    EXPECT_EQ(rec.played[1], SoundFiles::locate("C:\\WINDOWS\\Media\\ringin.wav"));
    // The hook is static and the recorder is a local object, so both are withdrawn before the test
    // ends; otherwise later tests would reach into a dead one.
    TFStr_Publ::Pick_Sound_File = nullptr;
    setSound(nullptr);
}

// Offers two fixed printers, Front at position 0 and the other at 1, and reports success without
// printing.
class TwoPrinters : public IRawSpooler {
public:
    QString defaultPrinter() override { return "Front"; }
    QStringList printers() override { return {"Front", QStringLiteral("點陣")}; }
    Status printRaw(const QString&, const QString&, const QByteArray&, QString*) override { return Status::Ok; }
};

TEST_F(StrPublTest, PrinterFieldsOfferTheSpoolersPrintersAndShowTheirPosition)
{
    TwoPrinters spooler;
    // The window already exists since SetUp, so its lists can hold these printers only if they are
    // filled when it opens.
    setRawSpooler(&spooler);
    put("ICP", "Gone");
    open();
    auto* stub = qobject_cast<QComboBox*>(w->field("ComboBox0"));
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->count(), 2);
    EXPECT_EQ(stub->currentText(), "Gone");  // a stored name outside the list stays shown
    stub->setCurrentIndex(1);
    EXPECT_EQ(w->fieldText("ED_0"), "1");
    stub->setEditText("Gone");
    // A name that is not among the printers has no position and shows -1.
    EXPECT_EQ(w->fieldText("ED_0"), "-1");
    w->setFieldText("Ed_CHpoint_PRN", "Front");
    EXPECT_EQ(w->fieldText("Ed_CHpoint_ED"), "0");
    ok();
    // What is stored is the printer's name, so it survives a change in the order of the spooler's
    // list.
    EXPECT_EQ(sdata("ICP"), "Gone");
    EXPECT_EQ(sdata("A94"), "Front");
    EXPECT_FALSE(scalar("SELECT ID_NO FROM LOC_PUBL WHERE ID_NO = 'ED_'").isValid());
    // The spooler is a local object and must be unregistered before it goes out of scope.
    setRawSpooler(nullptr);
}

}  // namespace
