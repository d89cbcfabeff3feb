#pragma once
// The text rules of item entry and of the scanner's routes, as plain functions. Lengths and
// positions count bytes of code page 950 text (a Chinese character takes two), as the codes
// were printed and scanned on the station's devices.
#include <QString>

#include <optional>

namespace EntryRules {

// The parameters that switch the clean-up of an entered code.
struct CleanParams {
    bool a42 = false;  // 8 characters beginning "0": keep characters 2 to 7
    bool ln2 = false;  // 12 characters beginning "0": one more "0" in front
    bool ln7 = false;  // 7 characters not beginning "0": a "0" in front
    int upa = 0;       // 1: a code beginning "00" or "#" loses its first character (not "0000")
};

struct Cleaned {
    QString text;
    bool memberCard = false;  // "WL" + 7 characters, or "@" + 7 characters
};

// The clean-up rules of item entry, each applied to what the previous ones left.
Cleaned cleanUp(const QString& code, const CleanParams& p);

// True for the two member-card shapes.
bool isMemberCard(const QString& code);
// The member code of a card: the seven characters after "WL" or "@".
QString memberCode(const QString& card);

// Byte length of the text in code page 950.
int byteLength(const QString& text);

// "12!2999": the amount prefix "12" and the code "2999". A "!" at the start or none: no prefix
// and the code unchanged.
struct AmountPrefix {
    bool present = false;
    QString prefix;  // the characters before the first "!"
    QString code;
};
AmountPrefix splitAmountPrefix(const QString& text);

// A whole number: optional sign and decimal digits, within qint64. Anything else: nothing.
std::optional<qint64> wholeNumber(const QString& text);
// A whole number, or 0 for a text that is none (the columns read "as whole numbers").
qint64 wholeOr0(const QString& text);

// A 13-character price barcode: the code to look up and the price text (characters 9 to 12;
// character 13 is a check digit and not used). a49 == 6: the code is characters 3 to 8,
// otherwise characters 1 to 8.
struct PriceBarcode {
    QString lookup;
    QString priceText;
};
PriceBarcode splitPriceBarcode(const QString& code, int a49);

// A50: an 8-character code becomes "00000" + its first 7 characters; others unchanged.
QString a50Code(const QString& code);

// The clean-up lists of the scanner's routes (each its own, not item entry's).
// Route 1, the product test window.
QString scanProductTest(const QString& code, int upa);
// Route 2, the member inquiry: "#" removed; characters 3 to 10 equal to an issuer code (an
// empty one never matches) keep characters 3 to 18.
QString scanMember(const QString& code, const QString& issuer1, const QString& issuer2);
// Route 3, an open input dialog.
QString scanInput(const QString& code);

}  // namespace EntryRules
