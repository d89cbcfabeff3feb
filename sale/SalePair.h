#pragma once
// The sale-table pair a sale goes back to after the voucher page or a touch press.
#include <QString>

namespace SalePair {

struct Pair {
    QString main, mast;
};

// Points exchange (chgMode 1) and institution sale (instSale 1) keep their own pairs while
// on; otherwise the pair of the mode chosen at sign-on.
Pair backToSale(int chgMode, int instSale, const Pair& signOn);

}  // namespace SalePair
