#pragma once
// The totals of the open sale from its lines: sales amount, surcharge, lines and pieces,
// points, the member's level discount, the amount due and the buy-five-get-one allowance.
#include "sale/PosLine.h"

#include <QString>
#include <optional>
#include <vector>

namespace SaleTotals {

// An eco-cup or own-cup option row of a line (Loc_Mast_ADD).
struct CupOption {
    QString ordNo;
    QString pdcNo;
    QString name;   // "環保杯" or "自帶杯"
    QString price;  // U_PRICE
};

// A band of the member level discount table for the member's class.
struct LevelBand {
    QString lo, hi, discount;
};

struct Input {
    std::vector<CupOption> cupOptions;  // the sale's option rows, read once per computation
    int pointMult = 1;                  // POINT_COUNT of the point promotion in force, 1 without
    QString po2 = QStringLiteral("1");  // currency units per point
    QString cpt = QStringLiteral("1");  // base of the member discount
    int a25 = 1;                        // 1: the member discount is rounded, else cut
    QString classId;                    // the member's class (Ed_CLASS_ID)
    std::vector<LevelBand> bands;       // level bands of that class, in table order
    QString percent;                    // the member discount percent in force (Edit15)
    qint64 allowanceShown = 0;          // Ed_DisTTT when the computation starts
};

struct Result {
    qint64 total = 0;      // T: sum of the lines' Amt
    qint64 surcharge = 0;  // H
    int lines = 0;
    qint64 pieces = 0;
    qint64 cups = 0;        // C
    qint64 pointBase = 0;   // P
    qint64 points = 0;      // Point_Amt
    qint64 discountBase = 0;
    std::optional<QString> bandPercent;  // the band's I_DISCOUNT when one matches
    QString percentUsed;                 // the percent the discount was computed with
    qint64 discount = 0;                 // Ed_DisCount
    qint64 due = 0;                      // Ed_AccTOT
    qint64 bandPrice = 0;                // b
    qint64 freeCups = 0;                 // f
    qint64 allowance = 0;                // DisTTT_Amt
    QString panel0, panel1, label65, label67, labelTot, labelSend;
};

Result compute(const std::vector<PosLine>& lines, const Input& in);

// The band price of a rounded average cup price: 10..89 brought down to 0 or 5, else 0.
qint64 bandPrice(qint64 rounded);

}  // namespace SaleTotals
