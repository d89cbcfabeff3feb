// The card terminal's records byte by byte: requests of the three layouts, the frame and its
// check byte, replies read field by field, and what the link hands on in the result globals.
#include "checkout/EdcRecords.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

namespace {

// The day, hour, minute and second are below ten on purpose of the zero padding: they must come
// out as 261205 and 090407, six characters each, or every later field would shift.
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 4, 7));

// The data characters from position pos (from 1), width characters.
QString at(const QByteArray& data, int pos, int width) { return QString::fromLatin1(data.mid(pos - 1, width)); }

// A reply frame: STX, the data with the given fields placed, ETX, a check byte.
QByteArray replyFrame(int length, const std::vector<std::pair<int, QString>>& fields)
{
    // length counts only the data, so 400 gives a frame of 403 bytes. A value overwrites as many
    // blanks as it has characters, which keeps the length as long as it fits; fields not listed
    // stay blank, as if the terminal had left them empty.
    QByteArray data(length, ' ');
    for (const auto& [pos, value] : fields)
        data.replace(pos - 1, value.size(), value.toLatin1());
    return edc::frame(data);
}

TEST(EdcRequest, Layout2SaleForTwoHundredFiftyPositionByPosition)
{
    // The amount goes in as whole units and out in hundredths: 250 becomes 25000, right-aligned in
    // twelve characters. A zero amount is three zeros behind nine blanks, not twelve blanks.
    const QByteArray data = edc::encode(2, edc::saleRequest(250, QStringLiteral("AB12345678"), kNow));
    ASSERT_EQ(data.size(), 400);
    struct Case {
        int pos, width;
        QString expected;
    };
    // The rows join without a gap, each position plus its width giving the next one, from 1 to 213
    // + 188 - 1 = 400. Keep it so when a field changes, because a hole would leave those
    // characters untested.
    const Case cases[] = {
        {1, 1, "I"},
        {2, 7, "       "},
        {9, 2, "01"},
        {11, 1, "N"},
        {12, 31, QString(31, ' ')},
        {43, 12, "       25000"},
        {55, 6, "261205"},
        {61, 6, "090407"},
        {67, 37, QString(37, ' ')},
        {104, 12, "         000"},
        {116, 18, "AB12345678        "},
        {134, 1, " "},
        {135, 12, "         000"},
        {147, 8, "00000000"},
        {155, 8, "00000000"},
        {163, 12, "         000"},
        {175, 2, "00"},
        {177, 12, "         000"},
        {189, 12, "         000"},
        {201, 12, "         000"},
        {213, 188, QString(188, ' ')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(data, c.pos, c.width), c.expected) << "position " << c.pos;

    // The data sits at indexes 1 to 400 between the STX at 0 and the ETX at 401; the check byte is
    // last, at 402.
    const QByteArray f = edc::frame(data);
    ASSERT_EQ(f.size(), 403);
    EXPECT_EQ(f.front(), edc::STX);
    EXPECT_EQ(f.at(401), edc::ETX);
    // The check byte makes the exclusive-or of everything after the STX zero.
    char x = 0;
    // Starting at 1 leaves out the STX, and running to the end takes in the check byte itself,
    // which cancels the exclusive-or of the data and the ETX.
    for (int i = 1; i < f.size(); ++i)
        x = static_cast<char>(x ^ f.at(i));
    EXPECT_EQ(x, 0);
}

TEST(EdcRequest, Layouts1And3CarryTypeAmountAndInvoiceOnly)
{
    struct Case {
        int layout;
        qint64 amount;
        int invoicePos, invoiceWidth;
        QString amountField;
    };
    // Layout 3 starts the invoice number one position earlier than layout 1 and gives it 16
    // characters instead of 10, so the ten characters of the number are followed by six blanks.
    const Case cases[] = {
        {1, 100, 116, 10, "       10000"},
        {3, 100, 115, 16, "       10000"},
        {1, 0, 116, 10, "         000"},
        {3, 0, 115, 16, "         000"},
    };
    for (const Case& c : cases) {
        const QByteArray data = edc::encode(c.layout, edc::saleRequest(c.amount, QStringLiteral("AB12345678"), kNow));
        ASSERT_EQ(data.size(), 144) << c.layout;
        EXPECT_EQ(at(data, 1, 2), "01");
        EXPECT_EQ(at(data, 34, 12), c.amountField) << c.layout << " " << c.amount;
        EXPECT_EQ(at(data, c.invoicePos, c.invoiceWidth),
                  QStringLiteral("AB12345678").leftJustified(c.invoiceWidth, ' '));
        // No indicator, date or time: everything else is blank.
        QByteArray rest = data;
        // Each replacement is as long as what it replaces, so the later offsets still hold. Ten
        // characters are enough for the invoice number in both layouts, since the rest of layout
        // 3's wider field is already blank.
        rest.replace(0, 2, "  ").replace(33, 12, QByteArray(12, ' ')).replace(c.invoicePos - 1, 10, QByteArray(10, ' '));
        EXPECT_EQ(rest, QByteArray(144, ' ')) << c.layout;
        EXPECT_EQ(edc::frame(data).size(), 147);
    }
}

TEST(EdcRequest, InvoiceNumberAndRefusedRecords)
{
    // Only two letters and eight digits are an invoice number; anything else goes out as blanks.
    const std::pair<QString, QString> ids[] = {
        {"AB12345678", "AB12345678"}, {"", ""}, {"AB1234567", ""}, {"12AB345678", ""}, {"AB12345678X", ""},
        {"發票12345678", ""},
    };
    // Length alone does not decide: "12AB345678" and the number with two Chinese characters in
    // front both have ten characters and are still turned into an empty text.
    for (const auto& [in, out] : ids)
        EXPECT_EQ(edc::storeIdFor(in), out) << in.toStdString();

    const TEDCFormat r = edc::saleRequest(250, QString(), kNow);
    // A layout outside 1 to 3 gives empty data, which a caller can tell from a real request
    // because those have 144 or 400 characters.
    EXPECT_TRUE(edc::encode(0, r).isEmpty());
    EXPECT_TRUE(edc::encode(4, r).isEmpty());
    // An amount wider than its ten digits is not cut into another amount.
    EXPECT_TRUE(edc::encode(2, edc::saleRequest(100000000000LL, QString(), kNow)).isEmpty());
    // The largest amount that fits: ten digits and the two zeros of the hundredths fill the twelve
    // characters with no blank left. The refused amount above has twelve digits before the
    // hundredths are added.
    EXPECT_EQ(at(edc::encode(2, edc::saleRequest(9999999999LL, QString(), kNow)), 43, 12), "999999999900");
}

TEST(EdcRequest, CheckByteZeroIsStillSent)
{
    // Find a real layout-1 request whose data and ETX exclusive-or to zero.
    for (qint64 amount = 1; amount < 100000; ++amount) {
        // Changing the amount changes digits in the data and with them the check byte, so counting
        // up reaches a zero without a hand-made record. A frame handled as zero-terminated text
        // would lose this last byte and come out one short of 147.
        const QByteArray data = edc::encode(1, edc::saleRequest(amount, QString(), kNow));
        if (edc::checkByte(data) != 0)
            continue;
        const QByteArray f = edc::frame(data);
        ASSERT_EQ(f.size(), 147);
        EXPECT_EQ(f.back(), '\0');
        return;
    }
    // Reached only when no amount below 100000 gives a zero check byte, so the test cannot pass
    // without having looked at such a frame.
    FAIL() << "no request with a zero check byte";
}

TEST(EdcReply, Layout2FieldByField)
{
    // The positions also fix the widths: the card number starts at 20 and the expiry date at 39,
    // so the card field is 19 wide and its 16 digits are followed by three blanks.
    const QByteArray reply = replyFrame(400, {{1, "I"},
                                              {2, "201501"},
                                              {8, "A"},
                                              {9, "01"},
                                              {11, "N"},
                                              {12, "03"},
                                              {14, "000123"},
                                              {20, "4311950012345678"},
                                              {39, "2812"},
                                              {43, "       25000"},
                                              {55, "261205"},
                                              {61, "090410"},
                                              {67, "AP1234"},
                                              {76, "W"},
                                              {77, "0000"},
                                              {81, "MERCHANT0000001"},
                                              {96, "TERM0001"},
                                              {104, "         500"},
                                              {116, "AB12345678"},
                                              {213, "VI"},
                                              {215, "000042"}});
    TEDCFormat rec;
    QStringList trace;
    // The parser is given the whole frame with its STX, not the bare data, and fills the record
    // and the trace in one pass.
    edc::parseReply(2, reply, &rec, &trace);
    EXPECT_EQ(rec.ECR_Indicator, "I");
    EXPECT_EQ(rec.ECR_Version_Date, "201501");
    EXPECT_EQ(rec.Trans_Type_Indicator, "A");
    EXPECT_EQ(rec.Trans_Type, "01");
    EXPECT_EQ(rec.CUP_Indicator, "N");
    EXPECT_EQ(rec.Host_ID, "03");
    EXPECT_EQ(rec.Receipt_No, "000123");
    // Text fields are kept at full width with their trailing blanks, so code that compares or
    // shows them has to trim. The approval number below likewise keeps three blanks after its six
    // characters.
    EXPECT_EQ(rec.Card_No, "4311950012345678   ");
    EXPECT_EQ(rec.Card_Expire_Date, "2812");
    EXPECT_EQ(rec.Trans_Amount, 25000);
    EXPECT_EQ(rec.Trans_Date, "261205");
    EXPECT_EQ(rec.Trans_Time, "090410");
    EXPECT_EQ(rec.Approval_No, "AP1234   ");
    EXPECT_EQ(rec.Wave_Card, "W");
    EXPECT_EQ(rec.ECR_Response_Code, "0000");
    EXPECT_EQ(rec.Merchant_ID, "MERCHANT0000001");
    EXPECT_EQ(rec.Terminal_ID, "TERM0001");
    EXPECT_EQ(rec.Card_Type, "VI");
    EXPECT_EQ(rec.Batch_No, "000042");
    // Read for the trace, not kept.
    EXPECT_EQ(rec.Exp_Amount, 0);
    EXPECT_TRUE(rec.Store_Id.isEmpty());
    // Thirty lines come out although only 21 fields are placed above, so the trace is not limited
    // to the fields that hold something.
    EXPECT_EQ(trace.size(), 30);
    EXPECT_TRUE(trace.contains("EDCFormat.Trans_Type=01"));
    EXPECT_TRUE(trace.contains("EDCFormat.Store_Id=AB12345678        "));
    EXPECT_TRUE(trace.contains("EDCFormat.Card_No=************5678   "));
    EXPECT_TRUE(trace.contains("EDCFormat.Card_Expire_Date=****"));
    // The lines are joined before the search, so the full card number is looked for in the whole
    // trace and not just in its own line.
    EXPECT_FALSE(trace.join('\n').contains("4311950012345678"));

    edc::copyResults(rec);
    EXPECT_EQ(eTrans_Amount, "250");
    EXPECT_EQ(eCard_No, "4311950012345678   ");  // the results keep what the terminal sent
    EXPECT_EQ(eECR_Response_Code, "0000");
    EXPECT_EQ(eECR_Terminal_ID, "TERM0001");
}

TEST(EdcReply, Layouts1And3FieldByField)
{
    // These fourteen fields stand at the same positions in layouts 1 and 3. The layouts part at
    // 115, right after the twelve characters that start at 103.
    const std::vector<std::pair<int, QString>> fields = {
        {1, "01"},           {3, "07"},           {5, "000321"},      {11, "5500000000001234"},
        {30, "2901"},        {34, "     1234550"}, {46, "261205"},     {52, "101112"},
        {58, "OK7788"},      {67, "WV3WV3WV3WV3"}, {79, "0003"},       {83, "T0000002"},
        {91, "WV4WV4WV4WV4"}, {103, "WV5WV5WV5WV5"},
    };
    for (int layout : {1, 3}) {
        // A fresh copy for each layout keeps the tail of layout 1 out of the reply for layout 3.
        // Both tails end exactly at 144: layout 1 with eight characters from 137, layout 3 with
        // two from 143.
        auto all = fields;
        if (layout == 1) {
            all.insert(all.end(), {{115, "WV6WV6WV6WV6WV6WV6"}, {133, "W1"}, {135, "MC"}, {137, "WV2WV2WV"}});
        } else {
            all.insert(all.end(), {{115, "WV6WV6WV6WV6WV6W"}, {131, "WV1WV1WV1WV1"}, {143, "MC"}});
        }
        TEDCFormat rec;
        QStringList trace;
        edc::parseReply(layout, replyFrame(144, all), &rec, &trace);
        EXPECT_EQ(rec.Trans_Type, "01") << layout;
        EXPECT_EQ(rec.Host_ID, "07");
        EXPECT_EQ(rec.Receipt_No, "000321");
        EXPECT_EQ(rec.Card_No, "5500000000001234   ");
        EXPECT_EQ(rec.Card_Expire_Date, "2901");
        EXPECT_EQ(rec.Trans_Amount, 1234550);
        EXPECT_EQ(rec.Trans_Date, "261205");
        EXPECT_EQ(rec.Trans_Time, "101112");
        EXPECT_EQ(rec.Approval_No, "OK7788   ");
        EXPECT_EQ(rec.WV_DATA3, "WV3WV3WV3WV3");
        EXPECT_EQ(rec.ECR_Response_Code, "0003");
        EXPECT_EQ(rec.Terminal_ID, "T0000002");
        if (layout == 1) {
            EXPECT_EQ(rec.WV_DATA4, "WV4WV4WV4WV4");
            EXPECT_EQ(rec.WV_DATA5, "WV5WV5WV5WV5");
            EXPECT_EQ(rec.WV_DATA6, "WV6WV6WV6WV6WV6WV6");
            EXPECT_EQ(rec.WV_DATA1, "W1");
            EXPECT_EQ(rec.Card_Type, "MC");
            EXPECT_EQ(rec.WV_DATA2, "WV2WV2WV");
            // One line per field: the fourteen shared ones and the four of this tail make 18.
            // Layout 3 has a tail of three and so gives 17.
            EXPECT_EQ(trace.size(), 18);
        } else {
            // Layout 3 traces its tail but keeps none of it.
            EXPECT_TRUE(rec.WV_DATA4.isEmpty());
            EXPECT_TRUE(rec.WV_DATA6.isEmpty());
            EXPECT_TRUE(rec.Card_Type.isEmpty());
            EXPECT_EQ(trace.size(), 17);
            EXPECT_TRUE(trace.contains("EDCFormat.Card_Type=MC"));
        }
        EXPECT_FALSE(trace.join('\n').contains("5500000000001234"));

        // The raw reply text for the trace hides the same two fields.
        const QString raw = edc::maskedReplyText(layout, replyFrame(144, all));
        EXPECT_FALSE(raw.contains("5500000000001234"));
        // No other field placed here contains 2901, so finding it anywhere would mean that the
        // expiry date had got through unmasked.
        EXPECT_FALSE(raw.contains("2901"));
        EXPECT_TRUE(raw.contains("************1234"));
        EXPECT_TRUE(raw.contains("OK7788"));

        edc::copyResults(rec);
        EXPECT_EQ(eTrans_Amount, "12345");  // hundredths cut off, never carried
        EXPECT_EQ(eECR_Response_Code, "0003");
    }
}

TEST(EdcReply, AmountsAndResults)
{
    struct Case {
        QString field;
        qint64 value;
        QString units;
    };
    // An amount below one unit, such as 99, has no whole units and gives an empty text, not "0".
    // Text with letters inside, such as 12AB34, reads as 0 as a whole; its leading 12 is not
    // taken.
    const Case cases[] = {
        {"     1234550", 1234550, "12345"}, {"       25000", 25000, "250"}, {"          99", 99, ""},
        {"         000", 0, ""},            {"  12AB34    ", 0, ""},         {"            ", 0, ""},
        {"         100", 100, "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(edc::readAmount(c.field), c.value) << c.field.toStdString();
        EXPECT_EQ(edc::wholeUnitsText(edc::readAmount(c.field)), c.units) << c.field.toStdString();
    }

    // A non-numeric amount in a reply reads 0 and the rest still reads.
    TEDCFormat rec;
    // The trace may be left out with a null pointer. The response code stands behind the spoiled
    // amount, so reading it correctly shows that the parser went on.
    edc::parseReply(1, replyFrame(144, {{34, "ABCDEFGHIJKL"}, {79, "0000"}}), &rec, nullptr);
    EXPECT_EQ(rec.Trans_Amount, 0);
    EXPECT_EQ(rec.ECR_Response_Code, "0000");

    // Results: every exchange empties them; the three slots no layout fills are left alone.
    eRebate_Point = QStringLiteral("keep");
    eCard_No = QStringLiteral("old");
    edc::emptyResults();
    EXPECT_TRUE(eCard_No.isEmpty());
    EXPECT_EQ(eRebate_Point, "keep");
    // The globals outlive the test, so the marker is taken out again before another test can see
    // it.
    eRebate_Point.clear();
    // An exchange that parsed nothing hands on the request's own values and no response code.
    edc::copyResults(edc::saleRequest(250, QString(), kNow));
    EXPECT_EQ(eTrans_Type, "01");
    // The same copy turns a parsed 25000 into 250, so a request record also counts its amount in
    // hundredths.
    EXPECT_EQ(eTrans_Amount, "250");
    EXPECT_EQ(eTrans_Date, "261205");
    EXPECT_TRUE(eECR_Response_Code.isEmpty());
}

TEST(EdcReply, ResponseCodesAndMasks)
{
    // 0006 is the last code with a text of its own. 0007, letters and the empty code left by an
    // exchange without a parsed reply share the text for an undefined error.
    const std::pair<QString, QString> codes[] = {
        {"0000", "EDC連線OK,交易完成"},
        {"0001", "EDC_交易失敗(Error(主機拒絕或是卡片拒絕))"},
        {"0002", "EDC_請連絡銀行(Call Bank)"},
        {"0003", "EDC_交易逾時(Timeout)"},
        {"0004", "EDC_操作錯誤(交易流程有誤)"},
        {"0005", "EDC_通訊失敗(Communication Error)"},
        {"0006", "EDC_使用者終止交易(User Terminate)"},
        {"0007", "EDC交易失敗(未定義之錯誤)"},
        {"ABCD", "EDC交易失敗(未定義之錯誤)"},
        {"", "EDC交易失敗(未定義之錯誤)"},
    };
    for (const auto& [code, text] : codes)
        EXPECT_EQ(edc::responseText(code), text) << code.toStdString();

    // The last four digits are counted before the trailing blanks: 16 digits become twelve stars
    // and 5678, and the three blanks keep the width at 19. A number of four digits or fewer has
    // nothing to hide and comes back unchanged.
    EXPECT_EQ(edc::maskCardNo("4311950012345678   "), "************5678   ");
    EXPECT_EQ(edc::maskCardNo("1234"), "1234");
    EXPECT_EQ(edc::maskCardNo(""), "");
    EXPECT_EQ(edc::maskExpiry("2812"), "****");
}

}  // namespace
