// The line-by-line paper's state as the one row of the scratch table Inv_Paper: a JSON text
// with a layout version. The table is the paper's own: the start never renews it, and a row that
// does not read is told, never dropped silently.
#include "output/InvoicePaper.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The number Paper_State_Bytes writes and Paper_State_Read demands exactly. Raise it when a key
// changes its meaning; rows with the old number are then refused. A row with no layout key reads
// as 0 and is refused too.
constexpr int kLayout = 1;

QJsonObject lineJson(const InvoicePaper::PrintedLine& l)
{
    return QJsonObject{{"ord", l.ordNo},  {"bar", l.barCode}, {"tax", l.taxKind},
                       {"qty", l.qty},    {"shown", l.shown},  {"amt", l.amt}};
}

// False for a missing key as well, since an absent value is not a number, so the callers can tell
// a lost amount from a real 0.
bool readWhole(const QJsonValue& v, qint64* out)
{
    if (!v.isDouble())
        return false;
    *out = v.toInteger();
    return true;
}

// A false return may leave l half filled, so the caller must drop it. The order number must not be
// empty and the three amounts must be numbers; a missing bar code or tax kind just reads as empty.
bool readLine(const QJsonValue& v, InvoicePaper::PrintedLine* l)
{
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    l->ordNo = o.value("ord").toString();
    l->barCode = o.value("bar").toString();
    l->taxKind = o.value("tax").toString();
    return !l->ordNo.isEmpty() && readWhole(o.value("qty"), &l->qty) && readWhole(o.value("shown"), &l->shown) &&
           readWhole(o.value("amt"), &l->amt);
}

}  // namespace

// The keys here and in lineJson must match those read by Paper_State_Read and readLine. Only some
// are checked there: a misspelt flag or text key would come back as false or empty with no failure
// told.
QByteArray Paper_State_Bytes(const InvoicePaper::State& s)
{
    QJsonArray lines;
    for (const InvoicePaper::PrintedLine& l : s.lines)
        lines << lineJson(l);
    const RollState& r = s.roll;
    const QJsonObject o{{"layout", kLayout},
                        {"head", r.headOpen},
                        {"page", r.page},
                        {"lineCount", r.lineCount},
                        {"coName", r.coName},
                        {"nextTaken", r.nextTaken},
                        {"taxed", r.taxed},
                        {"free", r.free},
                        {"health", r.health},
                        {"headNo", s.headNo},
                        {"aheadNo", s.aheadNo},
                        {"givenBack", s.givenBack},
                        {"kept", s.kept},
                        {"saleDate", s.saleDate},
                        {"saleNo", s.saleNo},
                        {"lines", lines},
                        {"intent", s.intent},
                        {"intentNo", s.intentNo},
                        {"due", s.due}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// All or nothing: the state is built in a local and copied to out only at the end, so load keeps
// its fresh State when this returns false. The head flag, the numbers and the line list are
// required; other flags and texts may be missing.
bool Paper_State_Read(const QByteArray& bytes, InvoicePaper::State* out)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(bytes, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject())
        return false;
    const QJsonObject o = d.object();
    if (o.value("layout").toInt() != kLayout)
        return false;
    InvoicePaper::State s;
    RollState& r = s.roll;
    qint64 page = 0, count = 0;
    if (!o.value("head").isBool() || !readWhole(o.value("page"), &page) || !readWhole(o.value("lineCount"), &count) ||
        !readWhole(o.value("taxed"), &r.taxed) || !readWhole(o.value("free"), &r.free) ||
        !readWhole(o.value("health"), &r.health) || !o.value("lines").isArray())
        return false;
    r.headOpen = o.value("head").toBool();
    r.page = int(page);
    r.lineCount = int(count);
    r.coName = o.value("coName").toString();
    r.nextTaken = o.value("nextTaken").toBool();
    s.headNo = o.value("headNo").toString();
    s.aheadNo = o.value("aheadNo").toString();
    s.givenBack = o.value("givenBack").toBool();
    s.kept = o.value("kept").toBool();
    s.saleDate = o.value("saleDate").toString();
    s.saleNo = o.value("saleNo").toString();
    for (const QJsonValue& v : o.value("lines").toArray()) {
        InvoicePaper::PrintedLine l;
        // One bad line refuses the whole state, so a paper never comes back with an item silently
        // gone.
        if (!readLine(v, &l))
            return false;
        s.lines << l;
    }
    s.intent = o.value("intent").toString();
    s.intentNo = o.value("intentNo").toString();
    // finishAtStart handles whatever is not "back" as a number being taken, so an unknown word has
    // to be stopped here.
    if (!s.intent.isEmpty() && s.intent != QLatin1String("take") && s.intent != QLatin1String("ahead") &&
        s.intent != QLatin1String("back"))
        return false;
    s.due = o.value("due").toObject();
    *out = s;
    return true;
}
