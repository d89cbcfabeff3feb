#pragma once
#include <QString>
#include <optional>

// The register-number dialog of the start screen: behind the register-number password
// ("MchNo_Pass") the four-character number is typed and confirmed, then MCH_NO.TXT is rewritten.
// Returns the new number; a wrong or empty password, an empty entry or the answer "取消" change
// nothing (nullopt). A file that cannot be written is told and changes nothing either.
std::optional<QString> Mch_No_Dialog();
