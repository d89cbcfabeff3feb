#pragma once
// Fills a station database with stored sales for the speed figures: N days of sales written
// through the save's own row builder (header, lines and, for every fourth sale, a card row),
// one transaction per day.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

struct SaleGenOptions {
    QDate lastDay;         // the last business day written; the days before it come first
    int days = 1;
    int salesPerDay = 100;
    int linesPerSale = 5;
    int cardEvery = 4;     // every n-th sale of a day is paid by a terminal card (0: none)
    QString mchNo = QStringLiteral("0001");
};

// The ROC business date of a day ("115/12/15").
QString rocDate(const QDate& d);

// Writes the sales; false + *error when a row cannot be stored (that day is rolled back).
bool generateSales(QSqlDatabase db, const SaleGenOptions& o, QString* error, qint64* written = nullptr);
