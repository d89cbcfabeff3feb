#pragma once
// The card terminal's records: one request or reply in memory (TEDCFormat), the three
// fixed-width layouts the acquirers' terminals speak, the frame around them, and the reading
// of a reply into the card-terminal result globals. Plain code: the terminal window drives it.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// One request or reply. Amounts hold the wire value: hundredths of a currency unit (the
// terminal's two implied decimals), as whole numbers; counts are whole numbers.
struct TEDCFormat {
    QString ECR_Indicator;
    QString ECR_Version_Date;
    QString Trans_Type_Indicator;
    QString Trans_Type;
    QString CUP_Indicator;
    QString Host_ID;
    QString Receipt_No;
    QString Card_No;
    QString Card_Expire_Date;
    qint64 Trans_Amount = 0;
    QString Trans_Date;
    QString Trans_Time;
    QString Approval_No;
    QString Wave_Card;
    QString ECR_Response_Code;
    QString Merchant_ID;
    QString Terminal_ID;
    qint64 Exp_Amount = 0;
    QString Store_Id;
    QString Installment_Redeem_Indicator;
    qint64 RDM_Paid_Amt = 0;
    qint64 RDM_Point = 0;
    qint64 Points_of_Balance = 0;
    qint64 Redeem_Amt = 0;
    qint64 Installment_Period = 0;
    qint64 Down_Payment_Amount = 0;
    qint64 Installment_Payment_Amount = 0;
    qint64 Formality_Fee = 0;
    QString Card_Type;
    QString Batch_No;
    std::array<QString, 8> Reserved;  // the last eight fields of layout 2, never filled
    QString WV_DATA3;
    QString WV_DATA4;
    QString WV_DATA5;
    QString WV_DATA6;
    QString WV_DATA1;
    QString WV_DATA2;
};

namespace edc {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

enum class Kind { Text, Amount, Count };

// One field of a layout: its place in the data characters (from 1), width and kind, the record
// member it is read from or into (text or number, by kind), and whether a reply keeps it.
struct Field {
    int pos;
    int width;
    Kind kind;
    const char* name;
    QString TEDCFormat::* text;
    qint64 TEDCFormat::* number;
    bool kept;
};

// Layouts 1 ("台新銀行"), 2 ("聯合信用卡中心") and 3 ("中國信託信用卡中心").
bool isLayout(int layout);
QString layoutCaption(int layout);  // empty for any other number
int dataLength(int layout);         // 144 or 400 (0 for any other number)
// The fields a request carries (positions not listed are blank) and the fields a reply is read
// from (all traced, the `kept` ones stored). Empty for any other layout number.
const std::vector<Field>& requestFields(int layout);
const std::vector<Field>& replyFields(int layout);

// Characters a reply must hold, counted from its STX: 256 in layout 2, 146 in layouts 1 and 3.
int minReplyLength(int layout);

// The invoice number a request carries: two letters and eight digits, else empty (blanks).
QString storeIdFor(const QString& invoiceNo);

// The sale request of one card payment: transaction type "01", the amount in whole units, the
// invoice number and the station clock's date and time (sent by layout 2 only).
TEDCFormat saleRequest(qint64 amountUnits, const QString& invoiceNo, const QDateTime& now);

// The data characters of a record in a layout. Empty when the layout is unknown or a number
// does not fit its field (nothing is sent then).
QByteArray encode(int layout, const TEDCFormat& rec);
// STX, data, ETX and the check byte: the exclusive-or of every byte after STX up to and
// including ETX (a 00 check byte is part of the frame).
QByteArray frame(const QByteArray& data);
char checkByte(const QByteArray& data);

// A 12-character amount field read as a number (hundredths); a text that is no number is 0.
qint64 readAmount(const QString& field);
// The amount of an amount field in whole units for eTrans_Amount: the plain digits less the
// last two, empty under one unit.
QString wholeUnitsText(qint64 hundredths);

// Reads a reply (starting with its STX, which is dropped unchecked) into rec: the kept fields
// of the layout. Appends one trace line per field read ("EDCFormat.<name>=<value>"), the card
// number and expiry masked. The caller has checked the length.
void parseReply(int layout, const QByteArray& reply, TEDCFormat* rec, QStringList* trace);

// The status line for a response code read as a number ("0000" approves).
QString responseText(const QString& code);

// Card number with every digit but the last four as "*"; an expiry as "****" (empty stays empty).
QString maskCardNo(const QString& cardNo);
QString maskExpiry(const QString& expiry);
// A reply's raw text for the trace with its card number and expiry masked.
QString maskedReplyText(int layout, const QByteArray& reply);

// The eleven results the link hands on, from a record: eTrans_Type ... eECR_Terminal_ID.
void emptyResults();
void copyResults(const TEDCFormat& rec);

}  // namespace edc
