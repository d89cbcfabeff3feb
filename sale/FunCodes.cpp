/*
 * Decides whether a function code may run in the present state of the sale, and which routine
 * family then acts on it. A code is looked up with find(), and refusal() walks the entry's checks
 * in order while holds() judges each one against the State. The guard of the check that failed can
 * then go to printedLineWord() for a message. The rules sit in one constant table, and no state
 * passes between calls.
 */
#include "sale/FunCodes.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

namespace FunCodes {

namespace {

using G = Guard;
using F = Family;

constexpr Check kSale{G::SaleOpen};
constexpr Check kLines{G::Lines};
constexpr Check kExOff{G::ExchangeOff};
constexpr Check kNoCard{G::NoCard};
constexpr Check kLbl{G::LineByLineOff};
constexpr Check kUnprinted{G::OpenLineNotPrinted};
// Only the pointer is stored, so the name must outlive the table, as a string literal does.
constexpr Check P(const char* code) { return {G::Param, code}; }

// One row per code, since find() stops at the first match. The order of the checks decides which
// refusal is reported, and with it whether a message appears: 1009 with no sale open fails at
// kSale and stays silent, even if the line is printed. A row has room for five checks, and unused
// places default to Guard::None, which holds.
const Entry kTable[] = {
    {1001, {kSale, kLines}, F::Held},
    {1002, {}, F::Held},
    {1003, {kSale, kExOff}, F::Tender},
    {1004, {kSale, kExOff}, F::Tender},
    {1005, {kSale, kExOff}, F::Tender},
    {1006, {kSale, kExOff}, F::Tender},
    {1007, {kSale, kExOff}, F::Tender},
    {1008, {kSale, kExOff}, F::Tender},
    {1009, {kSale, kExOff, kLines, P("K11"), kUnprinted}, F::Line},
    {1011, {kSale, kExOff, kLines, {G::NotLinkedGift}, kUnprinted}, F::Line},
    {1012, {}, F::Drawer},
    {2001, {{G::ContentKind}}, F::ContentMode},
    {2002, {kSale}, F::Tender},
    {2003, {P("K02"), kLines}, F::Tender},
    {2004, {}, F::Tender},
    {2005, {P("K16"), kLines}, F::Tender},
    {2006, {P("K01"), kLines}, F::Tender},
    {2007, {kSale}, F::Tender},
    {2008, {kSale, kUnprinted}, F::Line},
    {2009, {kSale, P("K10"), {G::AllowanceLineNotPrinted}}, F::Line},
    {2010, {kSale, P("K07"), {G::NothingOnPaper}}, F::Line},
    {2011, {P("K09")}, F::OrderInquiry},
    {2012, {P("K08"), {G::SecondPrinter}}, F::InvoiceKind},
    {2999, {}, F::TemporaryItem},
    {3001, {kNoCard, P("K03")}, F::Mode},
    {3002, {P("K04")}, F::Card},
    {3003, {P("K06")}, F::Card},
    {3004, {P("K05")}, F::Card},
    {3005, {P("K12"), kSale}, F::Tender},
    {3006, {}, F::Nothing},
    {3007, {P("K15")}, F::Mode},
    {3008, {kLines, {G::MemberPoints}}, F::Tender},
    {3009, {kSale}, F::Tender},
    {3010, {kNoCard}, F::Card},
    {3011, {}, F::Mode},
    {3012, {}, F::Mode},
    {4001, {}, F::ProductTest},
    {4002, {kNoCard}, F::Member},
    {4003, {kSale, {G::LineNotPrinted}, kLines, P("K25")}, F::Line},
    {4004, {kSale, kLines, P("K26")}, F::Void},
    {4005, {}, F::ClearEntry},
    {4006, {}, F::Mode},
    {4007, {}, F::Mode},
    {4008, {}, F::Mode},
    {4009, {{G::Never}}, F::Nothing},
    {400901, {P("K24")}, F::Line},
    {4010, {kSale, kLines}, F::Tender},
    {4011, {}, F::SignOff},
    {4012, {{G::NotSaved29}, kLines, kUnprinted}, F::Line},
    {4021, {kSale, P("K21"), kUnprinted}, F::Line},
    {4022, {kSale, P("K22"), kUnprinted}, F::Line},
    {4023, {kSale, P("K23"), kUnprinted}, F::Line},
    {4024, {kSale, kLbl}, F::Line},
    {4025, {kSale, kLbl}, F::Line},
    {4026, {kSale, {G::NothingOnPaper}}, F::Line},
    {4027, {kSale, kLbl}, F::Line},
};

// A whole number of a text, or nothing.
bool toNumber(const QString& text, double* out)
{
    // On failure *out is left alone; pointsEnough relies on this for an unreadable PO5, which then
    // counts as 0.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok)
        *out = v;
    return ok;
}

}  // namespace

bool changesLinesOrMember(int code)
{
    // The list is independent of the families in kTable, so a code added there counts as changing
    // nothing until it is entered here too.
    static const int kCodes[] = {1009, 1011, 2008, 2009, 2010, 3002, 3004, 3007,
                                 3010, 4002, 4003, 4012, 4021, 4022, 4023, 4026};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

const Entry* find(int code)
{
    for (const Entry& e : kTable)
        if (e.code == code)
            return &e;
    return nullptr;
}

bool pointsEnough(const QString& points, const QString& po2, const QString& po5)
{
    double p = 0, rate = 0, least = 0;
    if (!toNumber(points, &p) || p <= 0)
        return false;
    // A rate that is no positive number would divide by nothing: the built-in 100 stands.
    if (!toNumber(po2, &rate) || rate <= 0)
        rate = 100;
    toNumber(po5, &least);
    // The cast drops the fraction before the comparison: at a rate of 100, 250 points give 2 and
    // fail a PO5 of 3, while 300 points pass.
    return static_cast<qint64>(p / rate) >= least;
}

bool holds(const Check& c, const State& s)
{
    switch (c.guard) {
    case G::None: return true;
    case G::SaleOpen: return s.saleOpen;
    case G::Lines: return s.lines;
    case G::ExchangeOff: return s.chgMode != 1;
    case G::Param: return s.param && s.param(QString::fromLatin1(c.param)) == QLatin1String("Y");
    case G::NoCard: return !s.cardRead;
    case G::LineByLineOff: return s.prnMode != 1;
    case G::LineNotPrinted: return s.linePrnCode != QLatin1String("Y");
    // Passes with no sale open, which matters for 4012, whose row has no kSale check.
    case G::OpenLineNotPrinted: return !s.saleOpen || s.linePrnCode != QLatin1String("Y");
    case G::AllowanceLineNotPrinted:
        return !s.param || s.param(QStringLiteral("K13")) != QLatin1String("2") || s.linePrnCode != QLatin1String("Y");
    case G::NothingOnPaper: return !s.linesOnPaper;
    // Refuses only when both are true, a non-blank Send_Ord_No and the gift code; a gift that
    // stands alone passes.
    case G::NotLinkedGift: return s.lineSendOrdNo.trimmed().isEmpty() || s.lineSalCode != QStringLiteral("贈");
    case G::ContentKind: return s.invKind == QLatin1String("8");
    case G::SecondPrinter: return s.secondPort != 0;
    case G::MemberPoints:
        return s.param && pointsEnough(s.points, s.param(QStringLiteral("PO2")), s.param(QStringLiteral("PO5")));
    case G::NotSaved29: return s.saleOpen || !s.linePdcNo.startsWith(QLatin1String("29"));
    case G::Never: return false;
    }
    return false;
}

const Check* refusal(const Entry& e, const State& s)
{
    // The result points into e, so it is valid only as long as e is; entries from find() last for
    // the whole run.
    for (const Check& c : e.checks)
        if (!holds(c, s))
            return &c;
    return nullptr;
}

bool allowed(const Entry& e, const State& s) { return refusal(e, s) == nullptr; }

QString printedLineWord(int code, Guard refused)
{
    if (refused == G::AllowanceLineNotPrinted)
        return QStringLiteral("<已印發票品項>不可單品折讓....");
    // The keys kept off a printed line (gift, sale or return, stamp price, delete, amount,
    // quantity) are refused with a word of their own too.
    if (refused == G::LineNotPrinted || refused == G::OpenLineNotPrinted)
        return QStringLiteral("<已印發票品項>不可變更....");
    // Past this point only NothingOnPaper is left; a further code given that guard is refused
    // without a message until it has a branch below.
    if (refused != G::NothingOnPaper)
        return {};
    if (code == 2010)
        return QStringLiteral("<已印發票品項>不可5折....");
    if (code == 4026)
        return QStringLiteral("<已印發票品項>不可改卡價....");
    return {};
}

}  // namespace FunCodes
