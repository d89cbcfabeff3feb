#pragma once
// The day backup without its window: the business date's rows of the sale and void tables read
// in one snapshot, and each table written as a client-dataset file (the XML data packet that
// ClientDataSet reads back) under a temporary name renamed over the earlier file.
#include "core/ClientDataSet.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace DayBackup {

// The tables in the order they are backed up, named as the files name them.
const QStringList& tables();
// The folder under the program folder that holds the files.
QString folder();
// "0001" + the computer's date as yyyyMMdd + the table + ".CDS".
QString fileName(const QDate& today, const QString& table);

// Every column of the table (from the system tables, in column order) and its rows whose
// SAL_DATE is salDate, on an open connection in the transaction it is in; a database error
// is thrown as std::runtime_error.
ClientDataSet readTable(QSqlDatabase db, const QString& table, const QString& salDate);

struct Table {
    QString name;
    ClientDataSet rows;
};
// The business date's rows of the four tables, read in one snapshot transaction of db (ended
// without a change), so the files agree with each other whatever is committed meanwhile; a
// database error is thrown. afterTable, when set, runs after each table is read.
QList<Table> readDay(QSqlDatabase db, const QString& salDate,
                     const std::function<void(const QString&)>& afterTable = {});

// Writes the packet under a temporary name in the folder and renames it over path; false and
// *error (the path and the system's reason) on failure, the earlier file left as it was.
bool writeFile(const QString& path, const ClientDataSet& ds, QString* error);

}  // namespace DayBackup
