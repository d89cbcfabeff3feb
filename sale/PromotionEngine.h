#pragma once
// One repricing run over the lines of the open sale: mix-and-match groups and the spreading of
// their discounts, threshold promotions applied and withdrawn, and the stored-value top-up
// lines. Works on the lines in memory; the caller reads the promotion rows before and writes
// the changed lines and the group rows after, so a run is all or nothing.
#include "sale/LineAmounts.h"
#include "sale/PosLine.h"
#include "sale/Promotions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace PromotionEngine {

// A mix-and-match definition (PTSALE) of a bill id.
struct GroupDef {
    QString qty;       // ptsale_qty: group size
    QString price;     // ptSale_price
    QString vipPrice;  // ptVip_Price
};

// A row of the group work table MMS_Data.
struct GroupRow {
    QString billId;
    QStringList ordNos;  // the group's lines in table order
    qint64 A_Qty = 0, B_Price = 0, C_Qty = 0, D_Amt = 0, E_Dis = 0, F_Amt = 0, G_Bas = 0, H_Price = 0, Y_Qty = 0;
    QString txtData() const;  // each line number followed by ","
};

struct Input {
    LineAmounts::Rules rules;
    MemberPriceRule member;
    bool promotionsOn = true;     // A97 "N"
    QString moment;               // "YYYY/MM/DD" followed by "HH:MM"
    QString topUpItem;            // IC4
    QString cardNo;               // IC_Card_No
    QString cardBalance;          // IC_Balance
    int instSale = 0;             // Inst_Sale before the run
    PosLine sale;                 // the sale's own columns (Sal_date, Sal_No, Co_Name, Cst_No ...)
    QHash<QString, GroupDef> groups;                     // by trimmed bill id
    QHash<QString, std::vector<PromotionRow>> thresholds;  // threshold rows ("5") by TEMPPRODID
};

struct Result {
    std::vector<GroupRow> groupRows;
    qint64 groupDiscount = 0;      // Ed_MMS_DIS
    qint64 topUp = 0;              // IC_Use_Amt
    std::vector<qint64> topUpAvail;  // the card balance after each top-up line, in order
    int instSale = 0;
    bool topUpShown = false;  // a top-up line is in the sale
    bool topUpCleared = false;  // the top-up state was given up (no top-up amount left)
    bool storedThroughWrite = false;  // a line was stored the way a line change is
};

// Runs steps on `lines` (table order). `totals` computes the totals of the lines as they stand
// and returns the amount due; it is called once before the lines are worked, once after the
// groups, and once more after the threshold re-check when the sale has threshold lines.
Result run(std::vector<PosLine>& lines, const Input& in, const std::function<qint64(const std::vector<PosLine>&)>& totals);

// The first threshold row that holds for a line at this moment with this much of the rest of
// the sale (rows ordered by INI_DATE || MASTERBILLID descending); nullptr when none.
const PromotionRow* thresholdFor(const std::vector<PromotionRow>& rows, const QString& moment, qint64 rest);

// Sets the columns a line write gives every line: the sale's own columns, the print
// quantity and the grid text.
void stampLine(PosLine& line, const PosLine& sale);

}  // namespace PromotionEngine
