#pragma once
// The member search of the sale screen and the rules that turn a member row into the sale's
// member fields, the birthday greeting and the head-office spend and point figures. Plain code:
// no window is touched; the database is passed in.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace MemberLookup {

// One MEMBER row as the lookup reads it (NULL reads as the empty text).
struct Member {
    QString CARD_ID, MEMBER_ID, MEMBER_PHONE, MOBILE_PHONE, ID_NO, MEMBER_NAME, SERVICE_NAME, iDIS, BUSINESS_NUM,
        MEMBER_ADD, NOTE, SERVICE_ID, Tax_Code, CLASS_ID, MEMBER_BIRTHDAY, Man_Sale, VIP_OK, SHET_YN, PRICE_FLAG;
};

// The search keys in force: Vip_Inq_Mode (A26: 0 all keys, 1 card or member number, 2 card,
// telephone or mobile; any other value searches as 0), A33 partial match, and the card read's
// own lookup (Vip_Inq_Flag 999).
struct Keys {
    int mode = 0;
    bool partial = true;
    bool cardRead = false;
};

// The statement of a search: the code is bound once per column it is compared with.
struct Statement {
    QString sql;
    QVariantList binds;
};
Statement searchStatement(const QString& code, const Keys& keys);

// The members the code finds, in the order of the search. A database error throws
// std::runtime_error with the engine's message.
std::vector<Member> find(QSqlDatabase db, const QString& code, const Keys& keys);
// The first member (by MEMBER_ID) whose CARD_ID equals the card number.
std::optional<Member> byCard(QSqlDatabase db, const QString& cardId);

// --- From the row to the sale's member fields.
// The member discount percent: a value above 99, or exactly "1", becomes "0".
QString discountPercent(const QString& iDis);
// The price flag of the lines entered next: the whole number, 2 when empty or not a number.
int priceFlag(const QString& value);
// The invoice switch: Tax_Code when it is not empty, else the station's default.
QString invoiceSwitch(const QString& taxCode, const QString& stationDefault);
// While the invoice kind is "7", the first letter of the invoice switch sets the kind and its
// name: "N" "0" "不開", "U" "2" "手開二聯", "Y" "7" "簡二聯發票"; nothing for other letters.
struct InvKind {
    QString kind, name;
};
std::optional<InvKind> invoiceKindFor(const QString& invoiceSwitch);
// True when the trimmed birthday has at least 9 characters and its last five are the month
// and day ("MM/DD", characters 5 to 9) of the ROC business date.
bool isBirthday(const QString& birthday, const QString& businessDate);

// --- Head-office figures.
// The ROC business date "YYY/MM/DD" as Gregorian "YYYY/MM/DD"; empty when it is no date.
QString gregorian(const QString& rocDate);
// The last day of the spend range: the day before d, but not earlier than the start s.
QString spendEnd(const QString& d, const QString& s);

// An exact decimal (millionths), read from a head-office value: NULL and text that is no
// number count 0.
qint64 micros(const QVariant& v);
// A value in millionths as a plain decimal: no separators, no trailing zeros ("12.5", "-3").
QString plain(qint64 micros);

// The four statements of the spend figures for member m (values quoted, quotes doubled):
// sums of POS_MASTER from s to e; MEMPOINT_USED on d; BEFORE_AMT (only asked when s is
// "1911/01/01"); MEMPOINT_USED from s to d.
struct SpendQueries {
    QString sales, today, opening, used;
    bool withOpening = false;
};
SpendQueries spendQueries(const QString& memberId, const QString& d, const QString& s);

// The spend figures from the sums, in millionths: A1 sales up to yesterday, A2 today, B the
// opening amount, U points used.
struct Spend {
    QString yesterday, today, used, available;
    QString text() const;  // the caption's spend text
};
Spend spendFigures(qint64 a1, qint64 a2, qint64 b, qint64 u);

// The two statements of the point figures for member m.
struct PointQueries {
    QString opening, points;
};
PointQueries pointQueries(const QString& memberId);
// Vip_Point and Vip_Point_Cash from the opening points, the points earned and used
// (millionths) and PO6 / PO5 as stored.
struct Points {
    QString point, cash;
    QString text() const;  // the caption's point text
};
Points pointFigures(qint64 before, qint64 earned, qint64 used, const QString& po6, const QString& po5);

}  // namespace MemberLookup
