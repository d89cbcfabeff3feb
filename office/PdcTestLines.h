#pragma once
// The result lines of the product test scan, read from the station tables: the package block
// of a package barcode, the product block with its promotion and mix-and-match lines, and the
// head-office statements for stock and cost. Database errors are thrown.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace PdcTest {

struct Lines {
    QStringList lines;
    QString searchCode;    // the product's code: the package's PROD_ID for a package barcode
    bool product = false;  // a product was found (stock and cost follow)
};

// today: "YYYY/MM/DD".
Lines test(const QString& code, const QString& today);
// The package block of a package barcode; empty when the code is none. *prodId gets its PROD_ID.
QStringList packageBlock(const QString& code, const QString& today, QString* prodId = nullptr);

// The head-office search: (caption, column) of the 27 columns, in order.
QList<QPair<QString, QString>> searchColumns();

// Whole statements for the head-office service, the code as a quoted literal.
QString stockSql(const QString& searchCode);
QString costSql(const QString& searchCode);

}  // namespace PdcTest
