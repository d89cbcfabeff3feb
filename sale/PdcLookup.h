#pragma once
// Product, package and class-discount lookups of item entry, on the station database. Every
// value travels as a bound parameter; "begins with" is STARTING WITH, so a "%" or "_" in a
// code is an ordinary character. A code longer than the columns is simply not found.
// The statements are prepared once and kept; each lookup (or a batch of them) runs in a short
// read-only read-committed transaction of its own, so a product added or repriced while the sale
// screen is open is found at the next scan. The object must not outlive its connection.
#include "core/KeptReads.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

// The columns of LOC_PDC that item entry reads. Prices are the columns' texts ("35", "35.5";
// empty for NULL); whole numbers are read from them by the caller.
struct ProductRow {
    QString barCode, pdcNo, prodId, prodId2, pdcName, invName, stopCode, pPu, pPu2, memDiscount, pointYn;
    QString heaTax, freeTax, stdPrice, vipPrice, crPrice, genPrice, pPrice, pPrice2, nPrice;
    QString pdClassId, pdcType, calorie, taxKind;
};

// One row of PROD_SALE: a package sold by its own barcode.
struct PackageRow {
    QString salBarcode, prodId, salName, salUnitName, packQty, salPrice, vipPrice, salePrice, pPrice, pPrice2;
};

// What a product lookup matches on.
struct ProductQuery {
    QString key;        // exact on Bar_Code, PROD_ID, PROD_ID2
    QString entryText;  // the entry text the prefix and check-digit rules read
    bool a39 = false;   // an 8 or 13 character entry also matches Bar_Code = entry without its last character
};

class PdcLookup {
public:
    explicit PdcLookup(QSqlDatabase db);
    ~PdcLookup();

    // The product: rows matching, first by Bar_Code = key, then PROD_ID = key, PROD_ID2 = key,
    // Bar_Code beginning with the entry text (entry of 7 or 12 characters), Bar_Code = entry
    // without its last character (A39), and among equals by PDC_NO. false + *error on a
    // database error; *row empty when nothing matches.
    bool findProduct(const ProductQuery& q, std::optional<ProductRow>* row, QString* error);
    // True when some product has the code as Bar_Code, PROD_ID or PROD_ID2.
    bool productHolds(const QString& code, bool* holds, QString* error);
    bool findPackage(const QString& barcode, std::optional<PackageRow>* row, QString* error);
    // DISCOUNT of MEMLEVEL_PDCLASS_DIS for the member class and product class (text of the
    // column; empty when NULL).
    bool classDiscount(const QString& memClass, const QString& pdClass, std::optional<QString>* discount,
                       QString* error);
    // SDATA of the LOC_PUBL row with that ID_NO (text of the column; empty when NULL).
    bool publData(const QString& idNo, std::optional<QString>* sdata, QString* error);

    // Lookups that share one read transaction, ended by end() or at the end of the scope.
    KeptReads::Batch batch() { return KeptReads::Batch(m_reads); }

private:
    bool firstRow(const char* sql, const QVariantList& binds, QVariantList* row, bool* found, QString* error);
    bool firstText(const char* sql, const QVariantList& binds, std::optional<QString>* text, QString* error);
    KeptReads m_reads;
};

// The text of a column value: a whole DOUBLE as its integer digits ("1000000", never "1e+06"),
// other numbers in plain decimals, NULL as the empty text.
QString columnText(const QVariant& v);
