/*
 * Builds the SQL that looks members up and runs it, and turns member texts and head-office sums
 * into the values a sale needs. The database is touched only through find and byCard, which both
 * pass through run and rowOf; the other functions work on their arguments alone. The head-office
 * functions hand back SQL text for the caller to execute. Amounts and points are counted in whole
 * millionths: micros reads a value into that unit, spendFigures and pointFigures calculate in it,
 * and plain writes it out.
 */
#include "sale/MemberLookup.h"

#include "core/FrmDataModHttp.h"
#include "core/Money.h"
#include "core/SqlExec.h"

#include <QDate>
#include <QSqlRecord>

namespace MemberLookup {

namespace {

// rowOf reads these columns by position, so a column added, removed or moved here needs the same
// change there.
const char* const kColumns =
    "CARD_ID, MEMBER_ID, MEMBER_PHONE, MOBILE_PHONE, ID_NO, MEMBER_NAME, SERVICE_NAME, IDIS, BUSINESS_NUM, "
    "MEMBER_ADD, NOTE, SERVICE_ID, TAX_CODE, CLASS_ID, MEMBER_BIRTHDAY, MAN_SALE, VIP_OK, SHET_YN, PRICE_FLAG";

constexpr qint64 kMicro = 1000000;

Member rowOf(const QSqlQuery& q)
{
    // NULL ends up as an empty text, so later isEmpty tests treat NULL and empty alike.
    const auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    Member m;
    m.CARD_ID = t(0);
    m.MEMBER_ID = t(1);
    m.MEMBER_PHONE = t(2);
    m.MOBILE_PHONE = t(3);
    m.ID_NO = t(4);
    m.MEMBER_NAME = t(5);
    m.SERVICE_NAME = t(6);
    m.iDIS = t(7);
    m.BUSINESS_NUM = t(8);
    m.MEMBER_ADD = t(9);
    m.NOTE = t(10);
    m.SERVICE_ID = t(11);
    m.Tax_Code = t(12);
    m.CLASS_ID = t(13);
    m.MEMBER_BIRTHDAY = t(14);
    m.Man_Sale = t(15);
    m.VIP_OK = t(16);
    m.SHET_YN = t(17);
    m.PRICE_FLAG = t(18);
    return m;
}

// The rows are copied out before the query ends with this call. An empty result means that nothing
// matched; a database error throws instead.
std::vector<Member> run(QSqlDatabase db, const Statement& st)
{
    QSqlQuery q = execBoundOrThrow(db, st.sql, st.binds);
    std::vector<Member> out;
    while (q.next())
        out.push_back(rowOf(q));
    return out;
}

}  // namespace

// Picks columns, row limit and order from the keys, then joins one comparison per column with OR.
// In mode 2 the code "0912" is compared as CAST(? AS VARCHAR(4)) with three columns and bound
// three times. An empty code is still cast to length 1, since VARCHAR needs a positive length.
Statement searchStatement(const QString& code, const Keys& keys)
{
    // The code travels as a bound value, cast to its own length so that a code longer than a
    // column compares (and finds nothing) instead of failing.
    const QString param = QStringLiteral("CAST(? AS VARCHAR(%1))").arg(qMax<qsizetype>(code.size(), 1));
    QStringList cols;
    bool first = false;
    QString order = QStringLiteral("MEMBER_ID");
    bool contains = false;
    // cardRead and partial count only in the default branch; modes 1 and 2 compare for equality
    // whatever those two say.
    switch (keys.mode) {
    case 1:
        cols = {"CARD_ID", "MEMBER_ID"};
        // At most one row is wanted. If the code is one member's card and another's number, the
        // lower MEMBER_ID wins, not the card match.
        first = true;
        break;
    case 2:
        cols = {"CARD_ID", "MEMBER_PHONE", "MOBILE_PHONE"};
        break;
    default:
        if (keys.cardRead) {
            cols = {"CARD_ID", "MEMBER_ID", "MEMBER_PHONE", "MOBILE_PHONE"};
            first = true;
        } else {
            cols = {"CARD_ID", "MEMBER_ID", "MEMBER_PHONE", "ID_NO", "MOBILE_PHONE"};
            // A typed search can list several members, so they are sorted by name, and MEMBER_ID
            // settles the order of equal names.
            order = QStringLiteral("MEMBER_NAME, MEMBER_ID");
            contains = keys.partial;
        }
    }
    Statement st;
    QStringList conds;
    for (const QString& c : cols) {
        // "Contains" is a substring test: the typed text is never a LIKE pattern.
        conds << (contains ? QStringLiteral("POSITION(%1 IN %2) > 0").arg(param, c) : c + " = " + param);
        // Each condition holds its own question mark, so the binds must grow in step with the
        // conditions.
        st.binds << code;
    }
    st.sql = QStringLiteral("SELECT %1%2 FROM MEMBER WHERE %3 ORDER BY %4")
                 .arg(first ? QStringLiteral("FIRST 1 ") : QString(), QString::fromLatin1(kColumns),
                      conds.join(QStringLiteral(" OR ")), order);
    return st;
}

std::vector<Member> find(QSqlDatabase db, const QString& code, const Keys& keys)
{
    return run(db, searchStatement(code, keys));
}

std::optional<Member> byCard(QSqlDatabase db, const QString& cardId)
{
    const QString param = QStringLiteral("CAST(? AS VARCHAR(%1))").arg(qMax<qsizetype>(cardId.size(), 1));
    const std::vector<Member> rows =
        run(db, {QStringLiteral("SELECT FIRST 1 %1 FROM MEMBER WHERE CARD_ID = %2 ORDER BY MEMBER_ID")
                     .arg(QString::fromLatin1(kColumns), param),
                 {cardId}});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// The test for "1" is on the text, so "1.0" passes through unchanged. "99" stays and "99.5"
// becomes "0"; the comparison multiplies instead of dividing, so the fraction is not lost. Text
// that is no number comes back as it was, untrimmed.
QString discountPercent(const QString& iDis)
{
    const QString t = iDis.trimmed();
    if (t == QLatin1String("1"))
        return QStringLiteral("0");
    bool ok = false;
    const Money::Frac f = Money::parse(t, &ok);
    if (ok && f.num > 99 * f.den)
        return QStringLiteral("0");
    return iDis;
}

// "0" is a valid flag and stays 0; "2.5" or a number too large for an int falls back to 2.
int priceFlag(const QString& value)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    return ok ? v : 2;
}

QString invoiceSwitch(const QString& taxCode, const QString& stationDefault)
{
    return taxCode.isEmpty() ? stationDefault : taxCode;
}

// The condition on the current invoice kind is not tested here, so the caller must check it. Only
// an upper-case first letter counts, and an empty switch gives nothing.
std::optional<InvKind> invoiceKindFor(const QString& invoiceSwitch)
{
    const QString c = invoiceSwitch.left(1);
    if (c == QLatin1String("N"))
        return InvKind{QStringLiteral("0"), QStringLiteral("不開")};
    if (c == QLatin1String("U"))
        return InvKind{QStringLiteral("2"), QStringLiteral("手開二聯")};
    if (c == QLatin1String("Y"))
        return InvKind{QStringLiteral("7"), QStringLiteral("簡二聯發票")};
    return std::nullopt;
}

// For the business date "113/05/20" the compared part is "05/20". The birthday is read from its
// end, so "075/05/20" and "1986/05/20" both match.
bool isBirthday(const QString& birthday, const QString& businessDate)
{
    const QString b = birthday.trimmed();
    return b.size() >= 9 && businessDate.size() >= 9 && b.right(5) == businessDate.mid(4, 5);
}

// "113/05/20" gives 113 + 1911 = 2024 and then "/05/20". Only the year digits and the length are
// checked; month and day are copied as they stand.
QString gregorian(const QString& rocDate)
{
    bool ok = false;
    const int year = rocDate.left(3).toInt(&ok);
    if (!ok || rocDate.size() < 9)
        return QString();
    return QStringLiteral("%1").arg(year + 1911, 4, 10, QChar('0')) + rocDate.mid(3, 6);
}

// Dates written yyyy/MM/dd sort as text in date order, so plain string comparison works. With d
// "2024/03/01" and s "2024/01/01" the end is "2024/02/29"; with s equal to d it is s. A d that
// cannot be read as a date is used unchanged.
QString spendEnd(const QString& d, const QString& s)
{
    const QDate day = QDate::fromString(d, QStringLiteral("yyyy/MM/dd"));
    const QString e = day.isValid() ? day.addDays(-1).toString(QStringLiteral("yyyy/MM/dd")) : d;
    return e < s ? s : e;
}

qint64 micros(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    QString t;
    // A floating value is first written with six fixed decimals, which drops binary noise and
    // avoids exponent notation. Other types are parsed from their own text.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        t = QString::number(v.toDouble(), 'f', 6);
        break;
    default:
        t = v.toString().trimmed();
    }
    bool ok = false;
    const Money::Frac f = Money::parse(t, &ok);
    if (!ok)
        return 0;
    // The product is formed in 128 bits, so scaling to millionths cannot overflow before the
    // division.
    return Money::roundHalfEven(__int128(f.num) * kMicro, f.den);
}

QString plain(qint64 m)
{
    const bool neg = m < 0;
    // The lowest qint64 has no positive counterpart, so one is added before the negation and added
    // back in unsigned arithmetic.
    const quint64 a = neg ? quint64(-(m + 1)) + 1 : quint64(m);
    QString out = QString::number(a / kMicro);
    // The remainder is padded to six digits to keep its leading zeros: 12050000 splits into 12 and
    // "050000", which is trimmed to "12.05".
    QString frac = QStringLiteral("%1").arg(a % kMicro, 6, 10, QChar('0'));
    while (frac.endsWith('0'))
        frac.chop(1);
    if (!frac.isEmpty())
        out += '.' + frac;
    return neg && a ? '-' + out : out;
}

// The sales range ends at spendEnd, while the used range runs up to d itself. Points used on d
// therefore already reduce the available figure, but the separate sum for d does not raise it.
SpendQueries spendQueries(const QString& memberId, const QString& d, const QString& s)
{
    using RemoteSql::quoted;
    const QString m = quoted(memberId);
    const QString e = spendEnd(d, s);
    SpendQueries q;
    q.sales = QStringLiteral("SELECT SUM(sal_amt) AS A1, SUM(i_point) AS P1 FROM POS_MASTER WHERE member_id = %1 "
                             "AND sal_date >= %2 AND sal_date <= %3")
                  .arg(m, quoted(s), quoted(e));
    q.today = QStringLiteral("SELECT SUM(sal_amt) AS A2 FROM MEMPOINT_USED WHERE member_id = %1 AND sal_date = %2")
                  .arg(m, quoted(d));
    // The opening statement is always filled in; this flag tells the caller whether to run it.
    q.withOpening = s == QLatin1String("1911/01/01");
    q.opening = QStringLiteral("SELECT BEFORE_AMT FROM MEMBER WHERE member_id = %1").arg(m);
    q.used = QStringLiteral("SELECT SUM(U_point) AS U FROM MEMPOINT_USED WHERE member_id = %1 AND sal_date >= %2 "
                            "AND sal_date <= %3")
                 .arg(m, quoted(s), quoted(d));
    return q;
}

QString Spend::text() const
{
    return QStringLiteral("昨日點數:") + yesterday + QStringLiteral("   今日點數:") + today +
           QStringLiteral("   已兌點數:") + used + QStringLiteral("   可兌點數:") + available;
}

// With a1 = 100.5, b = 20 and u = 10.25 (as millionths), yesterday reads "120.5" and available is
// 110.25, shown as "110". Available alone is rounded to a whole number, with halves going to the
// even one.
Spend spendFigures(qint64 a1, qint64 a2, qint64 b, qint64 u)
{
    Spend s;
    s.yesterday = plain(a1 + b);
    s.today = plain(a2);
    s.used = plain(u);
    s.available = QString::number(Money::roundHalfEven(__int128(a1) + b - u, kMicro));
    return s;
}

PointQueries pointQueries(const QString& memberId)
{
    const QString m = RemoteSql::quoted(memberId);
    return {QStringLiteral("SELECT BEFORE_POINT FROM MEMBER WHERE member_id = %1").arg(m),
            QStringLiteral("SELECT I_POINT, U_POINT FROM MEMBER_POINT WHERE member_id = %1").arg(m)};
}

QString Points::text() const
{
    return QStringLiteral("本次可用點數: ") + point + QStringLiteral("     本次可用現金: ") + cash;
}

// po6 is the number of points per unit of cash. 100 opening, 50 earned and 30 used leave 120
// points; at a po6 of "40" that is 3 in cash. A po5 of "3" lets it through, while "5" turns it
// into "0".
Points pointFigures(qint64 before, qint64 earned, qint64 used, const QString& po6, const QString& po5)
{
    Points p;
    const qint64 point = before + earned - used;
    p.point = plain(point);
    p.cash = QStringLiteral("0");
    // A negative balance is still shown as points, but offers no cash.
    if (point < 0)
        return p;
    bool ok = false;
    Money::Frac rate = Money::parse(po6.trimmed(), &ok);
    // A missing, unreadable or non-positive rate counts as one point per unit, which also keeps
    // zero out of the divisor below.
    if (!ok || rate.num <= 0)
        rate = {1, 1};
    const qint64 cash = Money::cut(__int128(point) * rate.den, __int128(rate.num) * kMicro);
    // A po5 that is no number sets no minimum.
    const Money::Frac least = Money::parse(po5.trimmed(), &ok);
    // Below the smallest cash value offered, no cash is offered.
    if (ok && __int128(cash) * least.den < __int128(least.num))
        return p;
    p.cash = QString::number(cash);
    return p;
}

}  // namespace MemberLookup
