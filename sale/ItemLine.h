#pragma once
// The new line of item entry as plain rules: the line's fields filled from the product (and
// a package) with the station's price level, member and class-discount prices, the price of
// a price barcode and of an open-price line. No window, no database: the caller looks the
// rows up and copies the line into the sale screen's fields.
#include "sale/PdcLookup.h"
#include "sale/PosLine.h"

#include <QString>

#include <functional>
#include <optional>

namespace ItemLine {

// What the rules read besides the rows.
struct Context {
    QString a96 = QStringLiteral("1");  // price level: "1" general, "2" standard, "3" N_PRICE, "4" P_PRICE
    QString cpd = QStringLiteral("N");  // member discount by product class
    QString cpm = QStringLiteral("0");  // member price mode ("0": the general price)
    QString member;                     // Edit13
    QString memberClass;                // Ed_CLASS_ID
    QString vipTaxYN = QStringLiteral("Y");
    QString enteredCode;                // the entry text kept before the price-barcode rule (TEMPPRODID)
};

// True when the class-discount table must be read for this line (CPD "Y", a member with a
// class, a product with a class).
bool needsClassDiscount(const Context& c, const ProductRow& p);

// Fills the line for a new entry of the product. line holds the fields of the line shown
// before (its DISYN_VIP is read: a class without a discount row keeps the member price).
// classDiscount is the DISCOUNT of the class-discount row when one was found.
// Returns whether the class discount applies to the line.
bool fill(PosLine& line, const ProductRow& p, const PackageRow* pkg, const Context& c,
          const std::optional<QString>& classDiscount);

// Every price of the line becomes the one price (a price barcode, an open price); the over
// amount becomes "0" (the standard price before the level keeps its own).
void setAllPrices(PosLine& line, const QString& price);

// The open-price line: P_PU or P_PU2 is "0".
bool isOpenPrice(const ProductRow& p);

// The price of an open-price line: base (the unit price, 1 when it is 0) times the amount
// prefix (when 1 or more) or else times the asked amount. Nothing when the base, the prefix or
// the product is not a whole number within qint64.
struct OpenPrice {
    bool ok = false;
    qint64 price = 0;
    QString error;  // the cashier's message when not ok
};
OpenPrice openPrice(const QString& unitPrice, const QString& prefix, bool prefixPresent,
                    const std::function<QString()>& askAmount);

}  // namespace ItemLine
