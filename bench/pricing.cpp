// Speed of one line change with its repricing run: an embedded station database with 100,000
// products and 500 promotion rows of every kind, a 60-line sale with mix-and-match groups,
// threshold lines, item discounts and a member. Timed: one line's quantity changed and written,
// which reprices the whole sale. The sale is put back outside the timed part.
#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "sale/UPos_Shet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariantList>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs one statement with its values bound in order. A failure ends the whole program with status
// 1, so callers need no check and no time is reported for a half-filled station.
void run(QSqlDatabase db, const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(sql));
        std::exit(1);
    }
}

// Fills the station in a single transaction. The codes and dates here are tied to enterSale() and
// to the fixed clock in main, so change them together.
void fillStation(QSqlDatabase db)
{
    db.transaction();
    QSqlQuery p(db);
    p.prepare("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PDC_NAME, INV_NAME, GEN_PRICE, STD_PRICE) VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < 100000; ++i) {
        const QString code = QStringLiteral("P%1").arg(i, 6, 10, QChar('0'));
        // Binding starts again at the first placeholder after each exec, so the statement is
        // prepared once and reused.
        p.addBindValue(code);
        p.addBindValue(code);
        p.addBindValue(QStringLiteral("商品%1").arg(i));
        p.addBindValue(QStringLiteral("商品%1").arg(i));
        p.addBindValue(30 + i % 70);
        p.addBindValue(30 + i % 70);
        if (!p.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(p.lastError().text()));
            std::exit(1);
        }
    }
    // 500 promotion rows: thresholds, timed prices, N-for-price and others, on the sale's
    // codes and elsewhere; 100 mix-and-match bills; point promotions; member level bands.
    const char* flags[] = {"5", "B", "2", "1", "3"};
    for (int i = 0; i < 500; ++i) {
        // 37 shares no factor with 1000, so the 500 rows get 500 different codes below P001000.
        // Row 5 gets 185, row 28 gets 36 (1036 % 1000).
        const QString code = QStringLiteral("P%1").arg((i * 37) % 1000, 6, 10, QChar('0'));
        // Each flag falls on 100 rows. The amount cycles through 0, 100, 200 and 300: row 5 has
        // flag "5" and 100. Both start dates lie before the clock's 2026/12/15, and its 12:00 lies
        // between 08:00 and 22:00.
        run(db,
            "INSERT INTO PROMOTION (MASTERBILLID, TEMPPRODID, INI_DATE, INI_TIME, END_DATE, END_TIME, PSALE_FLAG, "
            "PSALE_PRICE, VIP_PRICE, OVER_AMT, SEC_DIS, REASON, POINT_YN, PLIMIT_QTY, G_PROD_ID) "
            "VALUES (?, ?, ?, '08:00', '2026/12/31', '22:00', ?, 25, 22, ?, 'Y', 'DEMO', 'Y', 0, '')",
            {QStringLiteral("PR%1").arg(i), code, i % 2 ? "2026/12/01" : "2026/11/01", flags[i % 5],
             (i % 4) * 100});
    }
    // One bill for each of P000000 to P000099; the sale uses the first five.
    for (int i = 0; i < 100; ++i)
        run(db, "INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE, PTSALE_QTY, PTSALE_PRICE, "
                "PTVIP_PRICE) VALUES (?, ?, '2026/12/01', '2026/12/31', 3, 100, 90)",
            {QStringLiteral("MM%1").arg(i), QStringLiteral("P%1").arg(i, 6, 10, QChar('0'))});
    run(db, "INSERT INTO POINT_PROMOTION (MASTERBILLID, INI_DATE, INI_TIME, END_DATE, END_TIME, POINT_COUNT) "
            "VALUES ('PP1', '2026/12/01', '08:00', '2026/12/31', '22:00', 2)");
    // Two adjoining bands for class A, the class enterSale() gives the member: 95 up to 2000 and
    // 90 from 2001.
    run(db, "INSERT INTO MEMDIS_LEVEL (CLASS_ID, LO_AMT, HI_AMT, I_DISCOUNT) VALUES ('A', 0, 2000, 95)");
    run(db, "INSERT INTO MEMDIS_LEVEL (CLASS_ID, LO_AMT, HI_AMT, I_DISCOUNT) VALUES ('A', 2001, 99999, 90)");
    db.commit();
}

// Enters the 60 lines the way item entry does.
void enterSale(TFPos_Shet* w)
{
    w->Edit13->setText("M0001");
    w->Ed_CLASS_ID->setText("A");
    w->Edit15->setText("98");
    for (int i = 0; i < 60; ++i) {
        w->clear_Sub();
        // 20 lines in 5 groups, 10 on codes with threshold rows, 10 with an item discount.
        const QString code = i < 20 ? QStringLiteral("P%1").arg(i % 5, 6, 10, QChar('0'))
                             : i < 30 ? QStringLiteral("P%1").arg(((i - 20) * 5 * 37) % 1000, 6, 10, QChar('0'))
                                      : QStringLiteral("P%1").arg(5000 + i, 6, 10, QChar('0'));
        // The middle ten repeat the formula of the promotion rows with flag "5": i = 21 gives 1 *
        // 5 * 37 = 185, the code of row 5. The last thirty, P005030 to P005059, lie above all
        // promoted codes.
        w->Ed_Pdc_No->setText(code);
        w->Ed_Bar_Code->setText(code);
        w->Ed_Pdc_Name->setText(QStringLiteral("商品"));
        w->Ed_Qty->setText(QString::number(1 + i % 3));
        const QString price = QString::number(35 + i % 20);
        w->ED_Price->setText(price);
        w->Ed_Std_Price->setText(price);
        w->Ed_Std_Price_O->setText(price);
        w->Ed_Vip_Price_O->setText(price);
        w->Ed_Sal_Code->setText(QStringLiteral("銷"));
        w->ED_POINT_YN->setText("Y");
        // Four lines share each bill, and bill and product number agree with PTSALE. Group 0 has
        // quantities 1, 3, 2 and 1, so 7 pieces against a PTSALE_QTY of 3.
        if (i < 20) {
            w->Ed_V_Code->setText("*");
            w->Ed_MMS->setText(QStringLiteral("MM%1").arg(i % 5));
        }
        if (i >= 40 && i < 50)
            w->Ed_iDis_Per->setText("90");
        // 0 for a new line; the benchmark sets 1 to change an existing one.
        Tmp_Upd = 0;
        w->App_PUB();
    }
}

TFPos_Shet* g_screen = nullptr;

// Keeps a copy of the sale in Pos_Keep and puts it back before each round, so every round changes
// one line of the same sale.
void BM_LineQuantityChange(benchmark::State& state)
{
    TFPos_Shet* w = g_screen;
    QSqlDatabase tmp = DM->Tmp_Database();
    // The function runs again for each repetition, and the table from the previous run would make
    // the CREATE fail.
    run(tmp, "DROP TABLE IF EXISTS Pos_Keep");
    run(tmp, "CREATE TABLE Pos_Keep AS SELECT * FROM Pos_Data");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run(tmp, "DELETE FROM Pos_Data");
        run(tmp, "INSERT INTO Pos_Data SELECT * FROM Pos_Keep");
        w->Pos_Locate(QStringLiteral("%1").arg(5 + n % 40, 2, 10, QChar('0')));
        // Must come before the timed part, which reads the line's quantity from Ed_Qty.
        w->Show_Pub();
        ++n;
        state.ResumeTiming();

        w->Ed_Qty->setText(QString::number(w->Ed_Qty->text().toInt() + 1));
        Tmp_Upd = 1;
        w->AMT_PUB();
        w->Tmp_App();
    }
}
BENCHMARK(BM_LineQuantityChange)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    ProgramFolder::setHomeOverride(home.path());
    ScriptedDialogs dialogsSeam;
    setDialogs(&dialogsSeam);
    // Fixes the time inside every promotion's dates and hours. With the real clock the promotions
    // that apply would depend on the day of the run.
    FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    setPosClock(&clock);
    DM = new TDM();
    int code = 0;
    if (!DM->Load(&code)) {
        std::fprintf(stderr, "station database: %s\n", qPrintable(DM->lastError()));
        return 1;
    }
    std::fprintf(stderr, "filling the station database (100,000 products) ...\n");
    fillStation(DM->Database1());
    Sign_Date = QStringLiteral("115/12/15");
    Sign_Man = QStringLiteral("001");
    Sign_Mch = QStringLiteral("0001");
    Sign_Class = QStringLiteral("1");
    // Answers at once, so that no modal window waits for a user during the run.
    TFPos_Shet::Shet_ShowModal = [](QDialog*) { return 0; };
    g_screen = new TFPos_Shet();
    FPos_Shet = g_screen;
    enterSale(g_screen);
    // Entry may have raised a message; the last one is printed as a note and the run goes on.
    if (!dialogsSeam.shown.isEmpty())
        std::fprintf(stderr, "note: %s\n", qPrintable(dialogsSeam.shown.last().text));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The screen goes before the data module, the reverse of the order in which they were made.
    delete g_screen;
    FPos_Shet = nullptr;
    delete DM;
    DM = nullptr;
    return 0;
}
