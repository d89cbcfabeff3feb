// Writes N days of stored sales into a station folder's database (created when missing), for
// the report and start-up figures.
// Run: build/bench/bench_GenerateSales --home DIR --days 365 --per-day 274 [--lines 5] [--last 2026-12-15]
#include "bench/support/SaleGenerator.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Runs in one pass: the options are read and checked, the home folder is set, the data module
// loads, and the generator fills its database. A bad command line exits 2 before the station
// folder is named; a failed load or fill exits 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"home", "station folder", "DIR"});
    p.addOption({"days", "days of sales", "N", "30"});
    p.addOption({"per-day", "sales a day", "N", "100"});
    p.addOption({"lines", "lines a sale", "N", "5"});
    p.addOption({"last", "last business day (yyyy-MM-dd)", "DATE", QDate::currentDate().toString(Qt::ISODate)});
    // Ends the program itself on --help or an unknown option, so what follows sees only known
    // options.
    p.process(app);
    if (!p.isSet("home")) {
        std::fprintf(stderr, "--home DIR is needed\n");
        return 2;
    }
    SaleGenOptions o;
    o.days = p.value("days").toInt();
    o.salesPerDay = p.value("per-day").toInt();
    o.linesPerSale = p.value("lines").toInt();
    o.lastDay = QDate::fromString(p.value("last"), Qt::ISODate);
    // toInt gives 0 for text that is no number, so "--days abc" is refused here, as is a date like
    // 2026-02-30, which parses as invalid.
    if (o.days < 1 || o.salesPerDay < 1 || o.salesPerDay > 99999 || o.linesPerSale < 1 || !o.lastDay.isValid()) {
        std::fprintf(stderr, "days, sales a day (1-99999), lines and the last day must be given right\n");
        return 2;
    }
    ProgramFolder::setHomeOverride(p.value("home"));
    TDM dm;
    int code = 0;
    if (!dm.Load(&code)) {
        std::fprintf(stderr, "station database: %s\n", qPrintable(dm.lastError()));
        return 1;
    }
    // Started after the load, so the printed time leaves out opening or creating the database.
    QElapsedTimer t;
    t.start();
    QString error;
    qint64 written = 0;
    const bool ok = generateSales(dm.Database1(), o, &error, &written);
    // Printed after a failed fill too; 2500 ms shows as 2.5 s.
    std::printf("%lld sales written in %.1f s\n", static_cast<long long>(written), double(t.elapsed()) / 1000);
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    dm.DataModuleDestroy();
    return ok ? 0 : 1;
}
