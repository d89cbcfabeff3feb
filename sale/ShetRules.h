#pragma once
// Plain rules of the sale screen's creation, parameter load and new sale, kept apart from the
// window so that they can be checked alone.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace ShetRules {

// The command set of an invoice printer chosen by a parameter ("1" .. "4").
struct CommandSet {
    QByteArray init, init2, drawer, cut, page, feed, lf;
    int pageLines = 0;
};
// The first printer's set for a code; a code outside "1".."4" gives nothing (the set stays as
// it was). a07 is the lines-per-page parameter (0: the set's own count).
std::optional<CommandSet> firstPrinterSet(const QString& code, int a07);

// The second (three-part) printer: set "1".."3" only; "4" and others leave it unchanged.
struct SecondSet {
    QByteArray init, page, lf;
    int pageLines = 0;
    QStringList labels;  // six field labels; empty when the set does not give them
};
// Applies the code to the current state; false when the code leaves it unchanged.
bool applySecondPrinterSet(const QString& code, SecondSet* s);

// The six field labels of the three-part invoice given by first-printer set "3" or "4";
// an empty list for the other sets.
QStringList threePartLabels(const QString& code);

// The drawer kick with the optional line end: the parameter adds exactly one CR to the set's
// own kick, however often the parameters are loaded.
QByteArray drawerKick(const QByteArray& setKick, bool addCr);

// A one-line state file: every line is read and the last one counts (without its line end);
// an empty or missing file gives an empty text.
QString readLineFile(const QString& path);
// Replaces the file by one line with the text and CR LF; false when it cannot be written
// completely (the earlier content then stays).
bool writeLineFile(const QString& path, const QString& text);
// A counter file: a line file holding a whole number; a text that is not one, an empty file or
// a missing file give 0.
int readCounterFile(const QString& path);
bool writeCounterFile(const QString& path, int value);

// Counter code from the station's dotted IPv4 address: the number after the third dot,
// 11 "A" .. 17 "G"; anything else "B".
QString counterCodeFor(const QString& ipv4);

// ROC business date "YYY/MM/DD" as Gregorian "YYYY/MM/DD"; empty when the year is not a number.
QString rocToGregorian(const QString& roc);

// Take type of a new sale by the first character of the parameter: "1" "自取", "2" "外送",
// "3" "內用"; any other keeps the current text.
QString takeTypeFor(const QString& a89, const QString& current);

// Status text of the invoice printer for the status bar (port below 1: empty).
QString invoiceStatusText(int invPort, int invKind);

// Invoice kind and content mode names; an empty optional for a number outside the table.
std::optional<QString> invKindName(int kind);
std::optional<QString> contentModeName(int mode);
// The next kind of the cycle 0, 2, 3, 7, 8 with the invoice switch that step sets; nothing
// for a kind outside the cycle.
struct KindStep {
    int kind;
    QString invSwitch;
};
std::optional<KindStep> nextInvKind(int kind);
// Whole number of a text, 0 when it is none.
int toIntOr0(const QString& text);

}  // namespace ShetRules
