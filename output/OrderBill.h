#pragma once
// The bill ("結帳單") of a reloaded order: one raw receipt-printer job with the pickup number,
// the order's header, its item lines, the totals of its saved header and its member.
#include <QByteArray>
#include <QList>
#include <QString>

namespace OrderBill {

struct Line {
    QString pdcNo, name;  // name: INV_NAME, "Not Found" when the product is missing
    QString salQty, uPrice, amt, salCode, tempNo, taste;
};

// The order's saved header (LOC_MAIN); found false when there is none.
struct Header {
    bool found = false;
    QString disTTT, give, disCount, relRcv, change, cstNo;
};

struct Member {
    bool found = false;
    QString name, phone, mobile, serviceId, address, note;
};

struct Input {
    QString pickupNo;  // the shared number; empty when none
    QString salSeq;    // Edit2
    QString takeType;
    QString chgSalNo;  // the reloaded sale's number
    QString a31;       // digits of the pickup number (0 standard, 2-5)
    QString mchNo;     // Edit6
    QString date;      // Edit1
    QString time;      // Edit7
    QString storeName;
    QString cashierName;  // Edit5
    QString reason;       // Ed_REASON
    QString orgDate, orgNo;  // of the current line
    QList<Line> lines;
    Header header;
    Member member;
};

// The pickup text of A31 2-5: the register's letter and the last digits of the sequence.
QByteArray pickupLetterDigits(const QString& mchNo, const QString& seq, int digits);
// The job's bytes; empty when no item line would be printed (no job is sent then).
QByteArray compose(const Input& in);

}  // namespace OrderBill
