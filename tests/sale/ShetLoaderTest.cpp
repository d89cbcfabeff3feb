/*
 * Checks what the sale window takes from the station's parameter rows when it loads: fields,
 * button states, printer command sets, status panels and serial ports. Each test writes its rows
 * first and then creates the window, since the load reads them at that moment. Cases in a loop
 * remove the rows of the case before and delete the window, so each starts from a fresh load.
 * Several tests call Ini_Data again on the same window, because a second load may keep, replace or
 * ignore what the first one set.
 */
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "office/UStr_Publ.h"
#include "platform/StationSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>

#include <optional>

using ShetLoader = ShetFixture;

namespace {
// Stands for a row that does not exist, as opposed to QString(""), a row whose value is empty. The
// loader treats the two differently.
std::optional<QString> none() { return std::nullopt; }
}  // namespace

TEST_F(ShetLoader, InvoiceFlagMissingVersusEmptyRows)
{
    // (A08 row, A06 row) -> the invoice flag of the new sale in Edit3.
    struct Case {
        std::optional<QString> a08, a06;
        QString flag;
    };
    // With A08 at 1 the flag is the A06 value as it stands, even when empty, and "Y" only if the
    // A06 row is missing. With A08 missing or 0 the flag is "N", although A06 says "Y".
    const Case cases[] = {
        {QString("1"), none(), "Y"},       {QString("1"), QString(""), ""}, {QString("1"), QString("U"), "U"},
        {none(), QString("Y"), "N"},       {QString("0"), QString("Y"), "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.a08.value_or("-") + "/" + c.a06.value_or("-")));
        // Rows left by the fixture or by the case before would make a missing row look present, so
        // both are removed and only those the case names are written.
        exec("DELETE FROM LOC_PUBL WHERE ID_NO IN ('A08', 'A06')");
        if (c.a08)
            param("A08", *c.a08);
        if (c.a06)
            param("A06", *c.a06);
        create();
        EXPECT_EQ(w->Edit3->text(), c.flag);
        delete w;
        w = nullptr;
    }
}

TEST_F(ShetLoader, TemporaryKeyFromTpThenTmp)
{
    struct Case {
        std::optional<QString> tp, tmp;
        bool on;
    };
    // A TMP row decides whenever it exists, whatever TP holds: N with Y is on, Y with N is off. An
    // empty TMP row counts as off, while with both rows missing the key is on.
    const Case cases[] = {{QString("N"), QString("Y"), true},
                          {QString("Y"), QString("N"), false},
                          {QString("Y"), none(), true},
                          {none(), none(), true},
                          {none(), QString(""), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.tp.value_or("-") + "/" + c.tmp.value_or("-")));
        exec("DELETE FROM LOC_PUBL WHERE ID_NO IN ('TP', 'TMP')");
        if (c.tp)
            param("TP", *c.tp);
        if (c.tmp)
            param("TMP", *c.tmp);
        create();
        EXPECT_EQ(Tmp_Key_On == "Y", c.on);
        // The button has to agree with the global flag, so a key that is off cannot be pressed
        // either.
        EXPECT_EQ(w->sFunNum_2999->isEnabled(), c.on);
        delete w;
        w = nullptr;
    }
}

TEST_F(ShetLoader, KeyFlagsSwitchButtonsOffForTheRun)
{
    param("K07", "N");
    param("K25", "y");  // only exactly "Y" keeps a button on
    param("K10", "Y");
    param("K26", "Y");
    create();
    EXPECT_FALSE(w->sFunNum_2010->isEnabled());
    // A button switched off loses its caption as well.
    EXPECT_EQ(w->sFunNum_2010->text(), "");
    EXPECT_FALSE(w->sFunNum_4003->isEnabled());
    EXPECT_TRUE(w->sFunNum_4004->isEnabled());
    EXPECT_TRUE(w->sFunNum_2009->isEnabled());
    EXPECT_EQ(w->sFunNum_2009->text(), "折讓");
    // Setting the flag back and loading again leaves the button off.
    param("K25", "Y");
    w->Ini_Data();
    EXPECT_FALSE(w->sFunNum_4003->isEnabled());
}

TEST_F(ShetLoader, CommandSetsLinesAndHeaderLines)
{
    struct Case {
        std::optional<QString> a12, a07, a34;
        QByteArray drawer, lf;
        int lines;
    };
    // The line count in A07 is used by set 2, where 20 gives 20, but 0 under set 1 falls back to
    // 14. Set 3 stays at 12 despite the 20, and set 4 has 12 with an A07 that is no number.
    const Case cases[] = {
        {none(), none(), none(), QByteArray("\x1b\x70\x30\x32\xfa", 5), "\x0a", 14},  // built-in set 1
        {QString("1"), QString("0"), none(), QByteArray("\x1b\x70\x30\x32\xfa", 5), "\x0a", 14},
        {QString("2"), QString("20"), QString("Y"), QByteArray("\x1b\x47\x0d"), "\x0d", 20},
        {QString("3"), QString("20"), none(), QByteArray("\x1b\x70\x30\x96\x96", 5), "\x0a", 12},
        {QString("4"), QString("x"), QString("Y"), QByteArray("\x0d\x0d"), "\x0d\x0a", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.a12.value_or("-") + "/" + c.a07.value_or("-")));
        exec("DELETE FROM LOC_PUBL WHERE ID_NO IN ('A12', 'A07', 'A34')");
        if (c.a12)
            param("A12", *c.a12);
        if (c.a07)
            param("A07", *c.a07);
        if (c.a34)
            param("A34", *c.a34);
        create();
        EXPECT_EQ(Prn_Drawer, c.drawer);
        EXPECT_EQ(Prn_LF, c.lf);
        EXPECT_EQ(Prn_Page_Lines, c.lines);
        // Loading again never adds a second line end to the drawer kick.
        w->Ini_Data();
        EXPECT_EQ(Prn_Drawer, c.drawer);
        delete w;
        w = nullptr;
    }

    // Sets 3 and 4 join the header lines 2+3 and 4+5; an empty A12 keeps the set as it was.
    exec("DELETE FROM LOC_PUBL WHERE ID_NO IN ('A12', 'A07', 'A34')");
    param("A02", "甲");
    param("A03", "乙");
    param("A04", "丙");
    param("A05", "丁");
    // Under set 4 the second header line becomes 甲乙 and the third is left empty; the fourth and
    // fifth are joined in the same way.
    param("A12", "4");
    create();
    EXPECT_EQ(Inv_Title2, "甲乙");
    EXPECT_EQ(Inv_Title3, "");
    EXPECT_EQ(Inv_Title4, "丙丁");
    EXPECT_EQ(Inv_Title5, "");
    EXPECT_EQ(Inv_Fld_Lab[1], "買受人:");
    param("A12", "");
    // This load follows one with set 4, so the line end and the 12 lines checked below are that
    // set's values, still in place.
    w->Ini_Data();
    EXPECT_EQ(Prn_LF, QByteArray("\x0d\x0a"));
    EXPECT_EQ(Prn_Page_Lines, 12);
}

TEST_F(ShetLoader, ThreePartLinesPerFormFollowTheSetAtEveryLoad)
{
    // Set 3 at the first load, then sets 2 and 1 at later loads (a sign-on after the settings
    // changed), then 3 again; an unknown set keeps what the last load gave.
    param("A46", "3");
    create();
    EXPECT_EQ(Prn3_Page_Lines, 12);
    // The order matters, as each load starts from the value of the one before: the 14 expected for
    // the unknown set 5 is what set 1 just gave.
    for (const auto& [set, lines] : {std::pair{"2", 14}, {"3", 12}, {"1", 14}, {"5", 14}}) {
        SCOPED_TRACE(set);
        param("A46", QString::fromLatin1(set));
        w->Ini_Data();
        EXPECT_EQ(Prn3_Page_Lines, lines);
    }
}

TEST_F(ShetLoader, StatusPanelsAndExchangeRatio)
{
    exec("INSERT INTO POINT_SET (MASTERBILLID, INI_DATE, SAL_AMT, CHG_POINT) VALUES ('1', '2013/01/01', 100, 1)");
    exec("INSERT INTO POINT_SET (MASTERBILLID, INI_DATE, SAL_AMT, CHG_POINT) VALUES ('2', '2013/05/01', 50, 2)");
    exec("INSERT INTO POINT_SET (MASTERBILLID, INI_DATE, SAL_AMT, CHG_POINT) VALUES ('3', '2013/05/02', 10, 3)");
    // Year 102 of the station's calendar is 2013, so the business date is 2013/05/01. The second
    // row starts on that very day and applies, the first is older, and the third starts a day
    // later and is not used yet. This gives the ratio 50 : 2.
    Sign_Date = "102/05/01";
    param("A08", "1");
    param("A10", "2");
    param("CO1", "3");
    create();
    EXPECT_EQ(panel(2), "(2.印三聯發票發票機/錢櫃/兌換比> 50 : 2");
    EXPECT_EQ(Point_Set_Amt, 50);
    EXPECT_EQ(Point_Set_Point, 2);
    EXPECT_TRUE(w->Timer_Prin->isActive());
    delete w;
    w = nullptr;

    // No printer, no display, no business date: no ratio.
    Sign_Date.clear();
    param("A08", "0");
    param("CO1", "0");
    create();
    EXPECT_EQ(panel(2), "兌換比> 0 : 0");
    // The print timer runs even on a station without a printer.
    EXPECT_TRUE(w->Timer_Prin->isActive());
}

TEST_F(ShetLoader, FunctionPageFieldsAndLabels)
{
    param("B04", "3000");
    param("B06", "備註A");
    // The blanks around the 2 do not matter: the second box is checked and the first is not.
    param("B08", " 2 ");
    param("B09", "1");
    param("C99", "2026/12/01 10:00");
    param("A60", "N");
    param("N91", "Y");
    param("A99", "A");
    create();
    EXPECT_EQ(w->Ed_Money->text(), "3000");
    EXPECT_EQ(w->Ed_Note1->text(), "備註A");
    EXPECT_FALSE(w->ED_PPP1->isChecked());
    EXPECT_TRUE(w->ed_PPP2->isChecked());
    EXPECT_TRUE(w->ED_PPP6->isChecked());
    EXPECT_EQ(w->Lab_Update->text(), "2026/12/01 10:00");
    EXPECT_FALSE(w->Edit18->isHidden());
    EXPECT_FALSE(w->Label63->isHidden());
}

TEST_F(ShetLoader, DisplayAndScannerPorts)
{
    // A pseudo terminal plays the scanner's device, and the station setting maps COM2 to it, so
    // the port can really be opened without hardware.
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    StationSettings::setValue("Ports/COM2", pty.a());
    param("CO1", "1");
    param("CO2", "3");
    param("CO3", "8");  // br19200
    param("SC2", "2");
    param("SC3", "1");  // the scanner stays at 9600 whatever the list holds
    param("SC5", "2");
    param("SC7", "N");
    create();
    EXPECT_EQ(Disp_Type, 1);
    EXPECT_EQ(Disp_Port, 3);
    EXPECT_EQ(w->portNumber(w->Disp_Com_GE), 3);
    EXPECT_EQ(w->Disp_Com_GE->baudRate(), 19200);
    // The display's port is only configured by the load, not opened.
    EXPECT_FALSE(w->Disp_Com_GE->isOpen());
    // The list shows the stop bits chosen by SC5, but the open scanner port still runs with one
    // stop bit, as checked below.
    EXPECT_EQ(FStr_Publ->ScanStopbits->currentText(), "sb2");
    ASSERT_TRUE(w->ScanCom->isOpen());
    EXPECT_EQ(w->portNumber(w->ScanCom), 2);
    EXPECT_EQ(w->ScanCom->baudRate(), 9600);
    EXPECT_EQ(w->ScanCom->dataBits(), QSerialPort::Data8);
    EXPECT_EQ(w->ScanCom->parity(), QSerialPort::NoParity);
    EXPECT_EQ(w->ScanCom->stopBits(), QSerialPort::OneStop);
    EXPECT_FALSE(w->ScanCom_UpdateDCB);
    delete w;
    w = nullptr;

    // A scanner port that cannot be opened warns and the load goes on.
    StationSettings::setValue("Ports/COM2", home() + "/missing-tty");
    param("CO2", "99");  // an index outside the list selects the first entry
    create();
    EXPECT_FALSE(w->ScanCom->isOpen());
    EXPECT_EQ(dlg.texts().count("Can't open specified port (COM2)."), 1);
    EXPECT_EQ(Disp_Port, 0);
    // The business date in Edit1 shows that the load carried on past the failed port; year 115 is
    // 2026.
    EXPECT_EQ(w->Edit1->text(), "115/12/15");
}
