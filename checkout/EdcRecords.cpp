/*
 * Turns a sale into the fixed-width characters a terminal expects and a reply back into a record,
 * driven by tables of fields. saleRequest() fills a TEDCFormat, encode() lays it out by the
 * request table of the layout, and frame() adds the control bytes. For a reply, parseReply() walks
 * the reply table and copyResults() passes the record on to the global results. The tables hold
 * positions counted from 1, so a wrong position or width shifts data without any error. Card
 * numbers and expiries are masked on their way into trace text.
 */
#include "checkout/EdcRecords.h"

#include "core/Globals.h"

#include <QRegularExpression>

namespace edc {
namespace {

using R = TEDCFormat;

// Sets the text member and leaves the number member null; amount() and count() do the reverse.
// Code that follows a member pointer must therefore look at kind first.
constexpr Field text(int pos, int width, const char* name, QString R::* m, bool kept = true)
{
    return {pos, width, Kind::Text, name, m, nullptr, kept};
}
constexpr Field amount(int pos, const char* name, qint64 R::* m, bool kept = true)
{
    return {pos, 12, Kind::Amount, name, nullptr, m, kept};
}
constexpr Field count(int pos, int width, const char* name, qint64 R::* m, bool kept = true)
{
    return {pos, width, Kind::Count, name, nullptr, m, kept};
}

// Layout 2: request and reply share the positions; the reply is read up to Batch_No.
const std::vector<Field> kLayout2 = {
    text(1, 1, "ECR_Indicator", &R::ECR_Indicator),
    text(2, 6, "ECR_Version_Date", &R::ECR_Version_Date),
    text(8, 1, "Trans_Type_Indicator", &R::Trans_Type_Indicator),
    text(9, 2, "Trans_Type", &R::Trans_Type),
    text(11, 1, "CUP_Indicator", &R::CUP_Indicator),
    text(12, 2, "Host_ID", &R::Host_ID),
    text(14, 6, "Receipt_No", &R::Receipt_No),
    text(20, 19, "Card_No", &R::Card_No),
    text(39, 4, "Card_Expire_Date", &R::Card_Expire_Date),
    amount(43, "Trans_Amount", &R::Trans_Amount),
    text(55, 6, "Trans_Date", &R::Trans_Date),
    text(61, 6, "Trans_Time", &R::Trans_Time),
    text(67, 9, "Approval_No", &R::Approval_No),
    text(76, 1, "Wave_Card", &R::Wave_Card),
    text(77, 4, "ECR_Response_Code", &R::ECR_Response_Code),
    text(81, 15, "Merchant_ID", &R::Merchant_ID),
    text(96, 8, "Terminal_ID", &R::Terminal_ID),
    amount(104, "Exp_Amount", &R::Exp_Amount, false),
    text(116, 18, "Store_Id", &R::Store_Id, false),
    text(134, 1, "Installment_Redeem_Indicator", &R::Installment_Redeem_Indicator, false),
    amount(135, "RDM_Paid_Amt", &R::RDM_Paid_Amt, false),
    count(147, 8, "RDM_Point", &R::RDM_Point, false),
    count(155, 8, "Points_of_Balance", &R::Points_of_Balance, false),
    amount(163, "Redeem_Amt", &R::Redeem_Amt, false),
    count(175, 2, "Installment_Period", &R::Installment_Period, false),
    amount(177, "Down_Payment_Amount", &R::Down_Payment_Amount, false),
    amount(189, "Installment_Payment_Amount", &R::Installment_Payment_Amount, false),
    amount(201, "Formality_Fee", &R::Formality_Fee, false),
    text(213, 2, "Card_Type", &R::Card_Type),
    text(215, 6, "Batch_No", &R::Batch_No),
};

// Layouts 1 and 3 send the type, the amount and the invoice number; the rest is blank.
const std::vector<Field> kRequest1 = {
    text(1, 2, "Trans_Type", &R::Trans_Type),
    amount(34, "Trans_Amount", &R::Trans_Amount),
    text(116, 10, "Store_Id", &R::Store_Id),
};
// The invoice field starts one character earlier than in layout 1 and is wider: a ten-character
// number fills 115-124 and blanks follow up to 130, where layout 1 has it exactly at 116-125.
const std::vector<Field> kRequest3 = {
    text(1, 2, "Trans_Type", &R::Trans_Type),
    amount(34, "Trans_Amount", &R::Trans_Amount),
    text(115, 16, "Store_Id", &R::Store_Id),
};

// The reply fields both layouts share (positions 1-90), then each layout's tail.
std::vector<Field> reply13(bool layout1)
{
    // The fields follow each other without a gap, and both tails end at position 144, the data
    // length of these layouts. When a width changes, the positions behind it must move too.
    std::vector<Field> f = {
        text(1, 2, "Trans_Type", &R::Trans_Type),
        text(3, 2, "Host_ID", &R::Host_ID),
        text(5, 6, "Receipt_No", &R::Receipt_No),
        text(11, 19, "Card_No", &R::Card_No),
        text(30, 4, "Card_Expire_Date", &R::Card_Expire_Date),
        amount(34, "Trans_Amount", &R::Trans_Amount),
        text(46, 6, "Trans_Date", &R::Trans_Date),
        text(52, 6, "Trans_Time", &R::Trans_Time),
        text(58, 9, "Approval_No", &R::Approval_No),
        text(67, 12, "WV_DATA3", &R::WV_DATA3),
        text(79, 4, "ECR_Response_Code", &R::ECR_Response_Code),
        text(83, 8, "Terminal_ID", &R::Terminal_ID),
        text(91, 12, "WV_DATA4", &R::WV_DATA4, layout1),
        text(103, 12, "WV_DATA5", &R::WV_DATA5, layout1),
    };
    if (layout1) {
        f.push_back(text(115, 18, "WV_DATA6", &R::WV_DATA6));
        f.push_back(text(133, 2, "WV_DATA1", &R::WV_DATA1));
        f.push_back(text(135, 2, "Card_Type", &R::Card_Type));
        f.push_back(text(137, 8, "WV_DATA2", &R::WV_DATA2));
    } else {
        // In layout 3 these fields appear in the trace but are not stored, so the record's
        // Card_Type stays as it was.
        f.push_back(text(115, 16, "WV_DATA6", &R::WV_DATA6, false));
        f.push_back(text(131, 12, "WV_DATA1", &R::WV_DATA1, false));
        f.push_back(text(143, 2, "Card_Type", &R::Card_Type, false));
    }
    return f;
}
const std::vector<Field> kReply1 = reply13(true);
const std::vector<Field> kReply3 = reply13(false);
// Returned for an unknown layout, so that loops over the fields simply do nothing.
const std::vector<Field> kNone;

QString fieldText(const Field& f, const TEDCFormat& rec)
{
    switch (f.kind) {
    case Kind::Text:
        // Cut or padded to exactly the width, so a text field never comes back empty; to encode(),
        // an empty result means a number that does not fit.
        return (rec.*f.text).left(f.width).leftJustified(f.width, QLatin1Char(' '));
    case Kind::Amount: {
        // Whole units right-aligned in ten, then the two implied decimals "00".
        const QString units = QString::number(rec.*f.number / 100);
        return units.size() > 10 ? QString() : units.rightJustified(10, QLatin1Char(' ')) + QStringLiteral("00");
    }
    case Kind::Count: {
        const QString digits = QString::number(rec.*f.number);
        // Counts are filled with zeros instead of blanks: 5 in a width of 8 becomes "00000005".
        return digits.size() > f.width ? QString() : digits.rightJustified(f.width, QLatin1Char('0'));
    }
    }
    return {};
}

// Control characters are refused along with everything beyond ASCII, so no STX or ETX can stand
// inside the data, and each character becomes one byte.
bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0x7e || c.unicode() < 0x20)
            return false;
    return true;
}

// The trace value of a field as read, with the card number and expiry masked.
QString traced(const Field& f, const QString& value)
{
    // For amounts and counts f.text is null and matches neither member, so their values pass
    // through unchanged.
    if (f.text == &R::Card_No)
        return maskCardNo(value);
    if (f.text == &R::Card_Expire_Date)
        return maskExpiry(value);
    return value;
}

}  // namespace

bool isLayout(int layout) { return layout >= 1 && layout <= 3; }

QString layoutCaption(int layout)
{
    switch (layout) {
    case 1: return QStringLiteral("台新銀行");
    case 2: return QStringLiteral("聯合信用卡中心");
    case 3: return QStringLiteral("中國信託信用卡中心");
    default: return {};
    }
}

int dataLength(int layout) { return layout == 2 ? 400 : isLayout(layout) ? 144 : 0; }

const std::vector<Field>& requestFields(int layout)
{
    switch (layout) {
    case 1: return kRequest1;
    case 2: return kLayout2;
    case 3: return kRequest3;
    default: return kNone;
    }
}

const std::vector<Field>& replyFields(int layout)
{
    switch (layout) {
    case 1: return kReply1;
    case 2: return kLayout2;
    case 3: return kReply3;
    default: return kNone;
    }
}

// 146 covers the STX, the 144 data characters and the ETX. In layout 2 the last field read,
// Batch_No, ends at position 220, well inside the 256.
int minReplyLength(int layout) { return layout == 2 ? 256 : 146; }

// "AB12345678" is carried as it is; "AB-12345678" gives an empty text, and the sale goes out with
// a blank field instead of being stopped.
QString storeIdFor(const QString& invoiceNo)
{
    static const QRegularExpression kInvoice(QStringLiteral("^[A-Za-z]{2}[0-9]{8}$"));
    return kInvoice.match(invoiceNo).hasMatch() ? invoiceNo : QString();
}

TEDCFormat saleRequest(qint64 amountUnits, const QString& invoiceNo, const QDateTime& now)
{
    TEDCFormat r;
    r.ECR_Indicator = QStringLiteral("I");
    r.Trans_Type = QStringLiteral("01");
    r.CUP_Indicator = QStringLiteral("N");
    // The record counts in hundredths, so 1250 units are stored as 125000. fieldText() divides by
    // 100 again, and the two must stay in step.
    r.Trans_Amount = amountUnits * 100;
    r.Trans_Date = now.toString(QStringLiteral("yyMMdd"));
    r.Trans_Time = now.toString(QStringLiteral("HHmmss"));
    r.Store_Id = storeIdFor(invoiceNo);
    return r;
}

QByteArray encode(int layout, const TEDCFormat& rec)
{
    const int length = dataLength(layout);
    if (length == 0)
        return {};
    QString data(length, QLatin1Char(' '));
    for (const Field& f : requestFields(layout)) {
        const QString value = fieldText(f, rec);
        // One unusable field rejects the whole request, so a partly filled record is never
        // returned.
        if (value.isEmpty() || !isAscii(value))
            return {};
        // Each value is exactly as wide as its field, so the replacement keeps the data length and
        // the later positions stay valid.
        data.replace(f.pos - 1, f.width, value);
    }
    return data.toLatin1();
}

char checkByte(const QByteArray& data)
{
    // Starting from ETX counts that byte in, although it is not part of data. For "AB" the result
    // is 03 ^ 41 ^ 42 = 00, so the frame must be handled by its size and not as a zero-terminated
    // string.
    char x = ETX;
    for (char c : data)
        x = static_cast<char>(x ^ c);
    return x;
}

QByteArray frame(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size() + 3);
    out.append(STX).append(data).append(ETX).append(checkByte(data));
    return out;
}

qint64 readAmount(const QString& field)
{
    bool ok = false;
    // A padded "      125000" reads as 125000; a blank field or one with a decimal point reads as
    // 0.
    const qint64 v = field.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

QString wholeUnitsText(qint64 hundredths)
{
    QString digits = QString::number(hundredths);
    // 125000 becomes "1250". 50 and 0 both become empty, so a zero amount is an empty text and not
    // "0"; -50 leaves only the sign, which is dropped as well.
    digits.chop(2);
    return digits == QLatin1String("-") ? QString() : digits;
}

void parseReply(int layout, const QByteArray& reply, TEDCFormat* rec, QStringList* trace)
{
    // Latin-1 gives one character per byte, so the table positions hold even when the reply
    // contains bytes beyond ASCII.
    const QString data = QString::fromLatin1(reply.mid(1));
    for (const Field& f : replyFields(layout)) {
        const QString value = data.mid(f.pos - 1, f.width);
        if (trace)
            trace->append(QStringLiteral("EDCFormat.%1=%2").arg(QLatin1String(f.name), traced(f, value)));
        // A skipped field leaves what rec already held; in layout 2, Store_Id thus still has the
        // invoice number of the request.
        if (!f.kept)
            continue;
        // The text is stored with its padding blanks, so code that compares or converts it has to
        // trim first.
        if (f.kind == Kind::Text)
            rec->*f.text = value;
        else
            rec->*f.number = readAmount(value);  // amounts and counts alike: no number reads 0
    }
}

QString responseText(const QString& code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (ok) {
        switch (n) {
        case 0: return QStringLiteral("EDC連線OK,交易完成");
        case 1: return QStringLiteral("EDC_交易失敗(Error(主機拒絕或是卡片拒絕))");
        case 2: return QStringLiteral("EDC_請連絡銀行(Call Bank)");
        case 3: return QStringLiteral("EDC_交易逾時(Timeout)");
        case 4: return QStringLiteral("EDC_操作錯誤(交易流程有誤)");
        case 5: return QStringLiteral("EDC_通訊失敗(Communication Error)");
        case 6: return QStringLiteral("EDC_使用者終止交易(User Terminate)");
        default: break;
        }
    }
    // A blank or non-numeric code and a number outside 0-6 all end here.
    return QStringLiteral("EDC交易失敗(未定義之錯誤)");
}

QString maskCardNo(const QString& cardNo)
{
    QString out = cardNo;
    int keep = 4;
    // Going from the right keeps the last four digits, and the blanks padding the field do not use
    // up that count: "1234567890123456   " becomes "************3456   ".
    for (int i = out.size() - 1; i >= 0; --i) {
        if (!out[i].isDigit())
            continue;
        if (keep > 0)
            --keep;
        else
            out[i] = QLatin1Char('*');
    }
    return out;
}

// The mask has a fixed length, so it shows nothing of what was read, not even its width.
QString maskExpiry(const QString& expiry) { return expiry.isEmpty() ? QString() : QStringLiteral("****"); }

QString maskedReplyText(int layout, const QByteArray& reply)
{
    QString text = QString::fromLatin1(reply);
    for (const Field& f : replyFields(layout)) {
        if (f.text != &R::Card_No && f.text != &R::Card_Expire_Date)
            continue;
        // Positions count from the character after the STX.
        const int at = f.pos;
        // judgeReply() traces the text before it checks the length, so a short reply may end
        // before this field.
        if (at >= text.size())
            continue;
        const QString value = text.mid(at, f.width);
        // The masked value is brought back to the length it replaces, which keeps the positions of
        // the following fields. An expiry cut off after two characters becomes "**".
        text.replace(at, value.size(), traced(f, value).left(value.size()).leftJustified(value.size(), QLatin1Char('*')));
    }
    return text;
}

void emptyResults()
{
    // The same eleven globals are written in copyResults(); a result added to one must be added to
    // the other, or a value from an earlier sale can remain.
    for (QString* r : {&eTrans_Type, &eHost_ID, &eReceipt_No, &eCard_No, &eCard_Expire_Date, &eTrans_Amount,
                       &eTrans_Date, &eTrans_Time, &eApproval_No, &eECR_Response_Code, &eECR_Terminal_ID})
        r->clear();
}

void copyResults(const TEDCFormat& rec)
{
    eTrans_Type = rec.Trans_Type;
    eHost_ID = rec.Host_ID;
    eReceipt_No = rec.Receipt_No;
    eCard_No = rec.Card_No;
    eCard_Expire_Date = rec.Card_Expire_Date;
    eTrans_Amount = wholeUnitsText(rec.Trans_Amount);
    eTrans_Date = rec.Trans_Date;
    eTrans_Time = rec.Trans_Time;
    eApproval_No = rec.Approval_No;
    eECR_Response_Code = rec.ECR_Response_Code;
    eECR_Terminal_ID = rec.Terminal_ID;
}

}  // namespace edc
