#pragma once
// A row of the promotion table and what it does to a line when it is applied.
#include "sale/PosLine.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

struct PromotionRow {
    QString MASTERBILLID, TEMPPRODID, INI_DATE, INI_TIME, END_DATE, END_TIME, PSALE_FLAG, PSALE_PRICE, VIP_PRICE,
        OVER_AMT, SEC_DIS, REASON, POINT_YN, PLIMIT_QTY, G_PROD_ID;
    static PromotionRow fromRecord(const QSqlRecord& r);
    // The columns above as a select list ("MASTERBILLID, TEMPPRODID, ..."), and a row read with
    // them in that order.
    static const QString& selectList();
    static PromotionRow fromValues(const QVariantList& values);
};

// Who pays the member price: a member is set and either the member discount does not follow
// the product class (CPD "N"), or it does and the line's class has no class discount.
struct MemberPriceRule {
    bool member = false;  // a member is set for the sale
    QString cpd = QStringLiteral("N");
    QString cpm = QStringLiteral("0");  // "0": the member pays the general price
    bool appliesTo(const PosLine& line) const;
};

namespace Promotions {
// Copies the promotion into the line: its kind (first character of the flag), seven note lines
// appended to sMemo, reason, bill id, the mark, prices (whole units), threshold, limit; the
// member price or the general price when the rule says so.
void apply(PosLine& line, const PromotionRow& row, const QString& mark, const MemberPriceRule& rule);
// The whole-number text of a stored price ("35" for 35.0; "0" for none).
QString wholeText(const QString& value);
}  // namespace Promotions
