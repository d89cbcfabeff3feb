#pragma once
#include "office/SignOnLogic.h"

#include <optional>

// The sale-mode dialog of the start screen: behind the master password the cashier types
// "1" sale, "2" return or "3" training and confirms it. On a completed choice the sale-table pair
// is set, RTN.TXT rewritten and the chosen mode returned; a wrong or empty password, an empty
// entry or the answer "取消" leave everything as it was (nullopt).
std::optional<SignOn::SaleMode> Sale_Mode_Dialog();
