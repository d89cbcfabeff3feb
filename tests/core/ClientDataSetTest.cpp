/*
 * Loads XML data packets into ClientDataSet and checks the values, types, nulls, cursor, sort
 * order and the packet that saveToXml writes. Packets mostly come from FakeHeadOffice::packet,
 * given a list of FIELD tags and a list of ROW tags, and are then cut, re-encoded or spliced where
 * a case needs it. A load answers through its return value, a reason text and a flag that marks a
 * packet refused for its size, shape or encoding. Several tests load one good row first, to show
 * that a failed load leaves the old data in place. Refusal texts are compared word for word, so a
 * change of wording must be made here too.
 */
#include "core/ClientDataSet.h"
#include "platform/Text950.h"
#include "tests/support/FakeHeadOffice.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// One field of each kind the tests use, 17 in all. The order matters, because tests also address
// fields by position: 0 is CODE, 1 is UNAME and 8 is FX. New fields belong at the end, and the
// expected count has to follow.
const QByteArray kAllTypes = R"(
  <FIELD attrname="CODE" fieldtype="string" WIDTH="13"/>
  <FIELD attrname="UNAME" fieldtype="string.uni" WIDTH="40"/>
  <FIELD attrname="N1" fieldtype="i1"/><FIELD attrname="N2" fieldtype="i2"/>
  <FIELD attrname="N4" fieldtype="i4"/><FIELD attrname="N8" fieldtype="i8"/>
  <FIELD attrname="U4" fieldtype="ui4"/>
  <FIELD attrname="R8" fieldtype="r8"/>
  <FIELD attrname="FX" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>
  <FIELD attrname="FF" fieldtype="fixedFMT" DECIMALS="4" WIDTH="18"/>
  <FIELD attrname="B" fieldtype="boolean"/>
  <FIELD attrname="D" fieldtype="date"/>
  <FIELD attrname="T" fieldtype="time"/>
  <FIELD attrname="DT" fieldtype="dateTime"/>
  <FIELD attrname="TS" fieldtype="SQLdateTime"/>
  <FIELD attrname="M" fieldtype="bin.hex" SUBTYPE="Text" WIDTH="1"/>
  <FIELD attrname="BL" fieldtype="bin.hex" SUBTYPE="Binary" WIDTH="1"/>)";

// The integers are picked to overflow narrower types: -70000 needs more than 16 bits, 4000000000
// more than a signed 32-bit number, and 9000000000 more than any 32-bit one. Times carry
// milliseconds as three digits straight after the seconds, so 14:07:09123 means 14:07:09.123.
TEST(ClientDataSetTest, ReadsEveryFieldTypeAndMissingAttributesAsNull)
{
    ClientDataSet ds;
    QString why;
    ASSERT_TRUE(ds.loadFromXml(
        FakeHeadOffice::packet(kAllTypes,
                               R"(<ROW CODE="4710001&amp;2" UNAME="珍珠奶茶" N1="-5" N2="300" N4="-70000" N8="9000000000"
                     U4="4000000000" R8="-12.25" FX="12345678901234.56" FF="0.1250" B="TRUE" D="20240229"
                     T="23:59:58000" DT="20240305T14:07:09123" TS="20231231T00:00:01000" M="第一行&#13;&#10;二" BL="AAEC/w=="/>
                   <ROW CODE="X"/>)"),
        &why))
        << qPrintable(why);
    // These counts stop the test when wrong, since the code below indexes rows 0 and 1 and fields
    // by number.
    ASSERT_EQ(ds.RecordCount(), 2);
    ASSERT_EQ(ds.fieldCount(), 17);
    EXPECT_EQ(ds.fields()[0].width, 13);
    EXPECT_EQ(ds.fields()[8].decimals, 2);

    // The qint64 casts are part of the expectation: integer fields of each width come out as the
    // same 64-bit type. Decimals are expected as text, which also keeps the trailing zero of
    // 0.1250.
    const struct {
        const char* field;
        CdsType type;
        QVariant value;
    } cases[] = {
        {"CODE", CdsType::String, QString("4710001&2")},
        {"UNAME", CdsType::String, QStringLiteral("珍珠奶茶")},
        {"N1", CdsType::Integer, qint64(-5)},
        {"N2", CdsType::Integer, qint64(300)},
        {"N4", CdsType::Integer, qint64(-70000)},
        {"N8", CdsType::Integer, qint64(9000000000)},
        {"U4", CdsType::Integer, qint64(4000000000)},
        {"R8", CdsType::Float, -12.25},
        {"FX", CdsType::Decimal, QString("12345678901234.56")},  // exact, no float rounding
        {"FF", CdsType::Decimal, QString("0.1250")},
        {"B", CdsType::Boolean, true},
        {"D", CdsType::Date, QDate(2024, 2, 29)},
        {"T", CdsType::Time, QTime(23, 59, 58)},
        {"DT", CdsType::DateTime, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123))},
        {"TS", CdsType::DateTime, QDateTime(QDate(2023, 12, 31), QTime(0, 0, 1))},
        {"M", CdsType::Memo, QStringLiteral("第一行\r\n二")},
        {"BL", CdsType::Blob, QByteArray("\x00\x01\x02\xff", 4)},
    };
    for (const auto& c : cases) {
        const int i = ds.fieldIndex(c.field);
        ASSERT_GE(i, 0) << c.field;
        EXPECT_EQ(ds.fields()[i].type, c.type) << c.field;
        EXPECT_EQ(ds.value(0, i), c.value) << c.field;
        // QVariant compares numbers of different types by value, so a double 300 would equal a
        // qint64 300. The type id is therefore compared on its own.
        EXPECT_EQ(ds.value(0, i).typeId(), c.value.typeId()) << c.field;
        // The second row has only CODE, so every other field of it must be null.
        if (QLatin1String(c.field) != QLatin1String("CODE")) {
            EXPECT_FALSE(ds.value(1, i).isValid()) << c.field << " missing attribute is null";
        }
    }
    EXPECT_EQ(ds.asString("code"), "4710001&2");  // names without regard to case
    // The first Next lands on the second row, where N4 is null. The second Next finds no further
    // row, and that is what sets Eof.
    ds.Next();
    EXPECT_TRUE(ds.isNull("N4"));
    // A null reads as an empty text here, so asString alone cannot tell null from empty; isNull
    // can.
    EXPECT_EQ(ds.asString("N4"), "");
    ds.Next();
    EXPECT_TRUE(ds.Eof());
}

// Loads a packet, saves it, loads the result into a second data set and compares both field by
// field. The values are awkward ones: 0.1 has no exact binary form, -0.05 has its sign before a
// zero, and the times end in 001 and 999 milliseconds. The tab, carriage return and line feed in M
// survive only as character references, because an XML reader turns literal ones in an attribute
// into spaces.
TEST(ClientDataSetTest, WrittenPacketReadsBackEveryFieldValueAndNull)
{
    // Every type, text that XML must escape, an empty text beside a null, a row of nulls.
    ClientDataSet src;
    ASSERT_TRUE(src.loadFromXml(FakeHeadOffice::packet(
        kAllTypes, R"(<ROW CODE="a&amp;b&lt;&quot;'&gt;" UNAME="" N1="-5" N2="300" N4="-70000" N8="9000000000"
                     U4="4000000000" R8="0.1" FX="-0.05" FF="0.1250" B="FALSE" D="20240229"
                     T="00:00:00001" DT="20240305T14:07:09123" TS="20231231T23:59:59999" M="第一行&#13;&#10;&#9;二" BL="AAEC/w=="/>
                   <ROW/>)")));
    const QByteArray packet = src.saveToXml();
    EXPECT_TRUE(packet.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    EXPECT_TRUE(packet.contains("<DATAPACKET Version=\"2.0\">"));
    EXPECT_TRUE(packet.contains("<PARAMS/>"));
    // The match covers the order of the attributes as well as their values, so a writer that
    // reorders them fails here.
    EXPECT_TRUE(packet.contains(R"(<FIELD attrname="CODE" fieldtype="string" WIDTH="13"/>)"));
    EXPECT_TRUE(packet.contains(R"(<FIELD attrname="FX" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"));
    EXPECT_TRUE(packet.contains("UNAME=\"\"")) << "an empty text is written";
    // The empty text and the null must be written differently, or the reader could not tell them
    // apart: one is an attribute with no characters, the other no attribute.
    EXPECT_TRUE(packet.contains("<ROW/>")) << "nulls are absent attributes";

    ClientDataSet back;
    QString why;
    ASSERT_TRUE(back.loadFromXml(packet, &why)) << qPrintable(why) << packet.constData();
    // The loop below indexes both data sets with the same numbers, so unequal field or row counts
    // have to stop the test first.
    ASSERT_EQ(back.fieldCount(), src.fieldCount());
    ASSERT_EQ(back.RecordCount(), 2);
    for (int i = 0; i < src.fieldCount(); ++i) {
        const CdsField &a = src.fields()[i], &b = back.fields()[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.type, a.type) << qPrintable(a.name);
        EXPECT_EQ(b.width, a.width) << qPrintable(a.name);
        EXPECT_EQ(b.decimals, a.decimals) << qPrintable(a.name);
        // N1, N2, N4, N8 and U4 share the type Integer, so comparing the type alone would not
        // notice one of them written back as another.
        EXPECT_EQ(b.packetType, a.packetType) << qPrintable(a.name);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(back.value(r, i), src.value(r, i)) << qPrintable(a.name) << " row " << r;
            EXPECT_EQ(back.value(r, i).isValid(), src.value(r, i).isValid()) << qPrintable(a.name) << " row " << r;
        }
    }
    // Field 1 is UNAME: empty text in row 0 and no attribute in row 1. Each must come back as what
    // it was.
    EXPECT_EQ(back.value(0, 1), QVariant(QString("")));
    EXPECT_FALSE(back.value(1, 1).isValid());
}

// XML 1.0 has no way to hold most control characters below 0x20, not even as references. The data
// set writes such a character as "%" and four hex digits and names the field in the row's
// ESCAPED_FIELDS, which tells the reader where to undo it.
TEST(ClientDataSetTest, ControlCharactersInTextsReadBackEqual)
{
    // A scanned barcode with a group separator, a text with another control character; "%"
    // beside them, and a row that needs no escaping at all.
    ClientDataSet src;
    // Fields are set up in code here instead of by a packet, so the writer also has to cope with
    // fields that no load has described. Width stays 0 for fields that are given none.
    const auto field = [](const char* name, CdsType type, int width = 0) {
        CdsField f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.width = width;
        return f;
    };
    src.setFields({field("NAME", CdsType::String, 20), field("BAR", CdsType::String, 30), field("NOTE", CdsType::Memo),
                   field("QTY", CdsType::Integer)});
    // Some literals are split because a hex escape takes every hex digit that follows: without the
    // split, the "01" after \x1d and the "e" of "end" after \x00 would become part of the escape.
    // QStringLiteral takes its length from the literal, so the null character inside the last text
    // does not end it.
    const QString values[][3] = {
        {QStringLiteral("ctl\x01z"), QStringLiteral("]C1\x1d" "0104710001\x1d" "10%"), QStringLiteral("50% 紅茶")},
        {QStringLiteral("50%0001"), QStringLiteral("\x7f\t\r\n"), QStringLiteral("\x1f%\x00" "end")},
    };
    // Append makes the new row the current one, so recNo() names the row being filled.
    for (const auto& v : values) {
        src.Append();
        for (int i = 0; i < 3; ++i)
            src.setValue(src.recNo(), i, v[i]);
        src.setValue(src.recNo(), 3, qint64(7));
    }
    const QByteArray packet = src.saveToXml();
    // BAR holds two characters 0x1D, each written %001D, and its own "%" becomes %0025 so that
    // undoing the escapes is unambiguous. NOTE also has a "%" but no control character, so it is
    // written unchanged and left out of the list.
    EXPECT_TRUE(packet.contains(R"(NAME="ctl%0001z" BAR="]C1%001D0104710001%001D10%0025" NOTE="50% 紅茶" QTY="7" ESCAPED_FIELDS="NAME BAR")"))
        << packet.constData();
    // This text merely looks like an escape. Were NAME listed for this row, reading would turn
    // %0001 into a control character.
    EXPECT_TRUE(packet.contains(R"(NAME="50%0001" BAR=")")) << "a row of texts the packet holds is written as it stands";

    ClientDataSet back;
    QString why;
    ASSERT_TRUE(back.loadFromXml(packet, &why)) << qPrintable(why);
    ASSERT_EQ(back.RecordCount(), 2);
    // Compares whole strings, including what follows the null character in the last text.
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(back.value(r, i).toString(), values[r][i]) << r << "," << i;

    // Without the row's list a packet reads as it stands, "%" and all; a bad escape is refused.
    const QByteArray f = R"(<FIELD attrname="NAME" fieldtype="string" WIDTH="20"/><FIELD attrname="QTY" fieldtype="i4"/>)";
    // The same data set is loaded again and again from here on; each successful load replaces the
    // fields and rows of the one before.
    ASSERT_TRUE(back.loadFromXml(FakeHeadOffice::packet(f, R"(<ROW NAME="ctl%0001z" QTY="1"/>)")));
    EXPECT_EQ(back.asString("NAME"), "ctl%0001z");
    // The list names only QTY, so the %0025 in NAME stays as typed: the list works per field, not
    // per row.
    ASSERT_TRUE(back.loadFromXml(FakeHeadOffice::packet(f, R"(<ROW NAME="a%0025" QTY="1" ESCAPED_FIELDS="QTY"/>)")));
    EXPECT_EQ(back.asString("NAME"), "a%0025");
    // The first value ends after two digits. The second has four characters after "%", but one is
    // a plus sign, which a general number parser would accept.
    for (const char* bad : {R"(<ROW NAME="a%00" ESCAPED_FIELDS="NAME"/>)", R"(<ROW NAME="a%+001" ESCAPED_FIELDS="NAME"/>)"}) {
        EXPECT_FALSE(back.loadFromXml(FakeHeadOffice::packet(f, bad), &why)) << bad;
        EXPECT_TRUE(why.startsWith("escaped value")) << qPrintable(why);
    }
}

// One name, written five ways, must always read as the same text. The first and third packets
// declare an encoding, the others do not, so there the bytes themselves have to decide between
// UTF-8 and code page 950.
TEST(ClientDataSetTest, TextOfPacketsWithoutUtf8)
{
    // Bytes of code page 950 written as character references, and a packet in code page 950.
    QByteArray refs;
    // The loop variable is unsigned so that bytes above 127 give positive numbers: 0xA4 becomes
    // reference 164, not -92. Each byte gets its own reference, so an XML reader sees one
    // character per byte and the data set has to join them into code page 950 text again.
    for (unsigned char b : Text950::encode(QStringLiteral("紅茶")))
        refs += "&#" + QByteArray::number(b) + ";";
    const QByteArray f = R"(<FIELD attrname="PDC_NAME" fieldtype="string" WIDTH="20"/>)";
    // The mid(38) calls cut off the declaration that the fake packet begins with, which is 38
    // bytes long, so that another can take its place. If the fake's declaration changes length,
    // these packets break. The last packet begins with a UTF-8 byte-order mark.
    const QByteArray packets[] = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>" +
            FakeHeadOffice::packet(f, "<ROW PDC_NAME=\"" + refs + "\"/>").mid(38),
        FakeHeadOffice::packet(f, "<ROW PDC_NAME=\"" + Text950::encode(QStringLiteral("紅茶")) + "\"/>"),
        "<?xml version='1.0' encoding='big5'?>" +
            FakeHeadOffice::packet(f, "<ROW PDC_NAME=\"" + Text950::encode(QStringLiteral("紅茶")) + "\"/>").mid(38),
        FakeHeadOffice::packet(f, "<ROW PDC_NAME=\"" + QStringLiteral("紅茶").toUtf8() + "\"/>"),
        "\xEF\xBB\xBF" + FakeHeadOffice::packet(f, "<ROW PDC_NAME=\"" + QStringLiteral("紅茶").toUtf8() + "\"/>"),
    };
    for (const QByteArray& p : packets) {
        ClientDataSet ds;
        QString why;
        ASSERT_TRUE(ds.loadFromXml(p, &why)) << qPrintable(why) << p.constData();
        EXPECT_EQ(ds.asString("PDC_NAME"), QStringLiteral("紅茶")) << p.constData();
    }
}

// Covers replies that are no packet at all, packets cut short, values that do not fit their field,
// an unknown field type, a date with month 13 and day 99, and fields declared after rows.
TEST(ClientDataSetTest, UnreadablePacketsChangeNothing)
{
    ClientDataSet ds;
    ASSERT_TRUE(ds.loadFromXml(FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="7"/>)")));
    // The last two packets declare a field too late in different ways: one between two rows, the
    // other in a second METADATA after the row data.
    const QByteArray bad[] = {
        "",
        "OK",
        "<?xml version=\"1.0\"?><DATAPACKET><METADATA>",  // cut short
        "<?xml version=\"1.0\"?><HTML><BODY/></HTML>",
        FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="seven"/>)"),
        FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="unknown"/>)", ""),
        FakeHeadOffice::packet(R"(<FIELD attrname="D" fieldtype="date"/>)", R"(<ROW D="20241399"/>)"),
        // A field after rows: the rows read before it would hold one value too few.
        FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)",
                               R"(<ROW A="1"/><FIELD attrname="B" fieldtype="i4"/><ROW A="2" B="3"/>)"),
        FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="1"/>)")
                .replace("</DATAPACKET>", R"(<METADATA><FIELDS><FIELD attrname="B" fieldtype="i4"/></FIELDS></METADATA></DATAPACKET>)"),
    };
    // All packets are loaded over the same data set, one after another, so damage done by any of
    // them shows at once.
    for (const QByteArray& p : bad) {
        QString why;
        EXPECT_FALSE(ds.loadFromXml(p, &why)) << p.constData();
        EXPECT_FALSE(why.isEmpty());
        // Only the two packets with a late field contain this row, and both must give the same
        // reason.
        if (p.contains("<ROW A=\"1\"/>")) {
            EXPECT_EQ(why, "a field after the rows");
        }
        ASSERT_EQ(ds.RecordCount(), 1);
        EXPECT_EQ(ds.FieldByName("A"), QVariant(qint64(7)));
    }
}

// Integer fields F0, F1, ... as the packet declares them.
QByteArray intFields(int n)
{
    // With n = 0 the list stays empty, which gives a packet without fields.
    QByteArray x;
    for (int i = 0; i < n; ++i)
        x += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
    return x;
}

// A dataset of one row (A = 7) and what loading a packet over it gave.
struct LoadOverOneRow {
    // EXPECT is used because the fatal ASSERT macros return from the function, which a constructor
    // does not allow. A failed first load is still reported, and the test goes on.
    explicit LoadOverOneRow(const QByteArray& packet)
    {
        EXPECT_TRUE(ds.loadFromXml(FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="7"/>)")));
        loaded = ds.loadFromXml(packet, &why, &refused);
    }
    ClientDataSet ds;
    // Filled by the second load alone; the first is not handed it.
    QString why;
    // Tells a packet refused for its bounds or shape from one that merely failed to read.
    bool refused = false;
    bool loaded = false;
};

// Values are counted as rows times fields, whether or not a row carries any attribute, and a row
// counts as one value when there are no fields. Short tags could otherwise ask for far more memory
// than their bytes suggest.
TEST(ClientDataSetTest, APacketHoldsAtMostItsBoundOfValuesAndOfFields)
{
    const qsizetype maxValues = ClientDataSet::kMaxValues;
    const int maxFields = ClientDataSet::kMaxFields;
    // The texts take their numbers from the class constants, so the test follows when a bound
    // changes.
    const QString tooMany = QStringLiteral("回覆資料過多 (超過 %1 個值), 已中止").arg(maxValues);
    const QString tooWide = QStringLiteral("回覆欄位過多 (超過 %1 個), 已中止").arg(maxFields);
    // With 100 fields, maxValues / 100 rows stay within the bound and one row more exceeds it,
    // also when the bound is no multiple of 100. The last case has no rows, which shows that the
    // number of fields is bounded by itself.
    const struct {
        const char* name;
        int fields;
        qsizetype rows;  // empty rows: each still takes one value per field
        QString refusal;  // empty: the packet loads
    } cases[] = {
        {"empty rows up to the bound", 100, maxValues / 100, {}},
        {"one empty row past it", 100, maxValues / 100 + 1, tooMany},
        {"rows without fields count one value each", 0, maxValues + 1, tooMany},
        {"the most fields", maxFields, 2, {}},
        {"one field more", maxFields + 1, 0, tooWide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadOverOneRow r(FakeHeadOffice::packet(intFields(c.fields), QByteArray("<ROW/>").repeated(c.rows)));
        const ClientDataSet& ds = r.ds;
        EXPECT_EQ(r.loaded, c.refusal.isEmpty()) << qPrintable(r.why);
        EXPECT_EQ(r.refused, !c.refusal.isEmpty());
        if (r.loaded) {
            EXPECT_EQ(ds.fieldCount(), c.fields);
            EXPECT_EQ(ds.RecordCount(), c.rows);
            // Reads the very last value, which must exist and be null. The cases that load all
            // have fields, so the index is in range.
            EXPECT_FALSE(ds.value(int(c.rows) - 1, c.fields - 1).isValid());
        } else {
            EXPECT_EQ(r.why, c.refusal);
            ASSERT_EQ(ds.RecordCount(), 1) << "a refused packet changes nothing";
            EXPECT_EQ(ds.FieldByName("A"), QVariant(qint64(7)));
        }
    }
}

// With 20 declared fields a row may have 22 attributes, the two extra being RowState and
// ESCAPED_FIELDS. The case with X has 23 and is refused, and the message gives both 23 and 20.
TEST(ClientDataSetTest, AStartTagWithMoreAttributesThanTheFieldsAllowIsRefused)
{
    // A row carries its fields and the packet's own RowState and ESCAPED_FIELDS; the field
    // list's tags carry up to 16 even before there are fields. Quoted values, comments and
    // character data are not counted.
    QByteArray twenty;
    // Builds F0="0" to F19="19", each with a leading blank so the text can follow a tag name
    // directly.
    for (int i = 0; i < 20; ++i)
        twenty += " F" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    // Ten attributes are more than one field plus the two extras, yet within the 16 that tags of
    // the field list may have.
    const QByteArray rich = R"(<FIELD attrname="S" fieldname="S" fieldtype="string" SUBTYPE="x" WIDTH="9" )"
                            R"(DECIMALS="0" required="true" readonly="false" hidden="false" linkfield="S"/>)";
    // The third case fails if equals signs are counted inside quotes, comments or CDATA. The last
    // cuts the attributes before F19, which leaves F0 to F18: 19 on PARAMS, more than 16, with one
    // field declared.
    const struct {
        const char* name;
        QByteArray packet;
        QString refusal;  // empty: the packet loads
    } cases[] = {
        {"a row with its fields and the packet's own",
         FakeHeadOffice::packet(intFields(20), "<ROW RowState=\"4\" ESCAPED_FIELDS=\"\"" + twenty + "/>"), {}},
        {"one attribute more",
         FakeHeadOffice::packet(intFields(20), "<ROW RowState=\"4\" ESCAPED_FIELDS=\"\" X=\"1\"" + twenty + "/>"),
         QStringLiteral("回覆的一筆資料有 23 個欄位, 多於宣告的 20 個, 已中止")},
        {"a field of ten attributes, values holding = > and quotes, a comment and character data",
         FakeHeadOffice::packet(rich + "<!-- a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 j=10 k=11 l=12 m=13 n=14 o=15 p=16 q=17 r=18 s=19 -->",
                                R"(<ROW S="a=b>c=d=e=f=g=h=i=j=k=l=m=n=o=p=q=r=s=t"/><ROW S='x="1" y="2"'/>)")
             .replace("<PARAMS/>", "<PARAMS><![CDATA[ a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 j=10 k=11 l=12 m=13 n=14 o=15 p=16 q=17 r=18 s=19 ]]></PARAMS>"),
         {}},
        {"a tag of the field list with 19",
         FakeHeadOffice::packet(rich, "").replace("<PARAMS/>", "<PARAMS" + twenty.left(twenty.indexOf(" F19")) + "/>"),
         QStringLiteral("回覆的一筆資料有 19 個欄位, 多於宣告的 1 個, 已中止")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet ds;
        QString why;
        bool tooLarge = false;
        const bool loaded = ds.loadFromXml(c.packet, &why, &tooLarge);
        EXPECT_EQ(loaded, c.refusal.isEmpty()) << qPrintable(why);
        EXPECT_EQ(tooLarge, !c.refusal.isEmpty());
        if (!loaded) {
            EXPECT_EQ(why, c.refusal);
        }
    }
    // Loads the third case again to show that its values arrive whole. The index 2 ties this to
    // the order of the table.
    ClientDataSet ds;
    ASSERT_TRUE(ds.loadFromXml(cases[2].packet));
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.value(0, 0).toString(), "a=b>c=d=e=f=g=h=i=j=k=l=m=n=o=p=q=r=s=t");
    EXPECT_EQ(ds.value(1, 0).toString(), "x=\"1\" y=\"2\"");
}

// The packet in UTF-16 without a byte-order mark.
QByteArray utf16(const QByteArray& packet, bool bigEndian)
{
    // Each 16-bit unit gives two bytes: the letter A, 0x0041, becomes 41 00 in little-endian and
    // 00 41 in big-endian order.
    QByteArray out;
    for (QChar c : QString::fromUtf8(packet)) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

TEST(ClientDataSetTest, ShapesNoPacketHasAreRefusedBeforeTheirReading)
{
    // Rows written inside an entity of the reply's own header are read as markup the bytes do
    // not show; UTF-16 of ASCII text passes for UTF-8 byte for byte; an element deeper than the
    // packet's own levels is refused before anything ahead of it is read.
    const QByteArray two = intFields(2);
    // The two references expand to three rows each, so a reader would see six rows where the row
    // data shows none. Counts taken from the bytes would miss them, so a document type is refused
    // as a whole.
    QByteArray entity = FakeHeadOffice::packet(two, "&r;&r;");
    entity.insert(entity.indexOf("?>") + 2, "<!DOCTYPE DATAPACKET [<!ENTITY r \"" + QByteArray("&#60;ROW/&#62;").repeated(3) + "\">]>");
    QByteArray doctype = FakeHeadOffice::packet(two, "<ROW/>");
    // The comment in front makes sure the check looks past it, and there is no entity: the
    // declaration alone is enough for the refusal.
    doctype.insert(doctype.indexOf("?>") + 2, "<!-- a comment --><!DOCTYPE DATAPACKET>");
    const QByteArray plain = FakeHeadOffice::packet(two, R"(<ROW F0="1" F1="2"/>)");
    QByteArray unclosed = FakeHeadOffice::packet(two, "");
    // Cuts the packet before ROWDATA is closed and opens 1000 elements, none of which ends.
    unclosed = unclosed.left(unclosed.indexOf("</ROWDATA>")) + QByteArray("<a>").repeated(1000);
    const QString noDoctype = QStringLiteral("回覆含文件類型宣告 (DOCTYPE), 已中止");
    const QString foreign = QStringLiteral("回覆的編碼不是 UTF-8 或 Big5, 已中止");
    const QString tooDeep = QStringLiteral("回覆層數過多 (超過 %1 層), 已中止").arg(ClientDataSet::kMaxDepth);
    // DATAPACKET, METADATA, FIELDS and FIELD make four levels. An element directly inside a row is
    // on the fourth and loads, one inside that is on the fifth and is refused. The row with F0="x"
    // does not fit an integer field, yet the depth is the expected reason, so nesting is checked
    // through the whole packet before values are read. The UTF-16 cases drop the declaration, so
    // nothing but the bytes gives them away.
    const struct {
        const char* name;
        QByteArray packet;
        QString refusal;  // empty: the packet loads
    } cases[] = {
        {"rows through an entity", entity, noDoctype},
        {"a document type of no entity", doctype, noDoctype},
        {"UTF-16LE without a byte-order mark", utf16(plain.mid(plain.indexOf("?>") + 2), false), foreign},
        {"UTF-16BE without a byte-order mark", utf16(plain.mid(plain.indexOf("?>") + 2), true), foreign},
        {"a declared encoding the station does not read", QByteArray(plain).replace("standalone=", "encoding=\"UTF-16\" standalone="), foreign},
        {"elements inside a row", FakeHeadOffice::packet(two, R"(<ROW F0="1"><a><b><c/></b></a></ROW>)"), tooDeep},
        {"elements never closed", unclosed, tooDeep},
        {"nesting behind a row the reader would stop at",
         FakeHeadOffice::packet(two, R"(<ROW F0="x"/><ROW F0="1"><a><b/></a></ROW>)"), tooDeep},
        {"empty elements whose values hold />", FakeHeadOffice::packet(two, R"(<ROW F0="1"><a x=">"/><a x="/>" /></ROW>)"), {}},
        {"a row's element at the packet's own depth", FakeHeadOffice::packet(two, R"(<ROW F0="1"><a/></ROW>)"), {}},
        {"the parameters' own elements there too",
         QByteArray(plain).replace("<PARAMS/>", "<PARAMS><P><![CDATA[<a><b>]]></P></PARAMS>"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadOverOneRow r(c.packet);
        EXPECT_EQ(r.loaded, c.refusal.isEmpty()) << qPrintable(r.why) << " rows " << r.ds.RecordCount();
        EXPECT_EQ(r.refused, !c.refusal.isEmpty());
        if (r.loaded) {
            // Each packet that loads has a single row with F0 = 1, so one check serves them all.
            EXPECT_EQ(r.ds.RecordCount(), 1);
            EXPECT_EQ(r.ds.value(0, 0), QVariant(qint64(1)));
        } else {
            EXPECT_EQ(r.why, c.refusal);
            EXPECT_EQ(r.ds.FieldByName("A"), QVariant(qint64(7))) << "a refused packet changes nothing";
        }
    }
}

TEST(ClientDataSetTest, LongSectionsAndTextsAcrossManyPiecesReadWhole)
{
    // A CDATA section and a comment of some 700 KB each, holding markup and the characters of
    // both encodings, and a row's text of as many bytes: each spans many of the reader's pieces.
    const QString tea = QStringLiteral("紅茶");
    // One copy is 22 characters, so it is repeated 15909 times. The brackets and arrow come close
    // to the ends of a CDATA section and a comment without being either, and the ROW tag inside
    // must not be counted as a row.
    QString markup = QStringLiteral("<ROW A=\"no\"/> ]] -> ") + tea;
    markup = markup.repeated(700'000 / (markup.size() * 2));
    // The x in the middle moves the second half by one byte, so with two-byte characters a piece
    // boundary that falls between characters before it can fall inside one after it. The field's
    // WIDTH is 20, so the text also shows that width does not cut values.
    const QString text = tea.repeated(60'000) + "x" + tea.repeated(60'000);
    const QString body = R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                         R"(<FIELD attrname="A" fieldtype="string" WIDTH="20"/></FIELDS><PARAMS><![CDATA[)" +
                         markup + "]]></PARAMS></METADATA><!--" + markup + "--><ROWDATA><ROW A=\"" + text +
                         R"("/><ROW A="end"/></ROWDATA></DATAPACKET>)";
    // The body declares no encoding, so each form has to be recognised from its bytes.
    for (const QByteArray& packet : {body.toUtf8(), Text950::encode(body)}) {
        SCOPED_TRACE(packet.size());
        ClientDataSet ds;
        QString why;
        ASSERT_TRUE(ds.loadFromXml(packet, &why)) << qPrintable(why);
        ASSERT_EQ(ds.RecordCount(), 2);
        // Compares with EXPECT_TRUE so that a failure prints the length and not some 240000
        // characters.
        EXPECT_TRUE(ds.value(0, 0).toString() == text) << "a text of " << ds.value(0, 0).toString().size();
        EXPECT_EQ(ds.value(1, 0).toString(), "end");
    }
}

// Each field converts the one attribute by its own type: 12 as a number for the first, "12" as
// text for the second. Looking fields up by name alone would fill only one of them.
TEST(ClientDataSetTest, TwoFieldsOfOneNameBothReadTheRowsValue)
{
    ClientDataSet ds;
    QString why;
    ASSERT_TRUE(ds.loadFromXml(FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/><FIELD attrname="A" fieldtype="string" WIDTH="5"/>)",
                                                      R"(<ROW A="12"/><ROW/>)"),
                               &why))
        << qPrintable(why);
    ASSERT_EQ(ds.fieldCount(), 2);
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.value(0, 0), QVariant(qint64(12)));
    EXPECT_EQ(ds.value(0, 1), QVariant(QStringLiteral("12")));
    EXPECT_FALSE(ds.value(1, 1).isValid());
    // Saving must keep both declarations, not merge them by name.
    EXPECT_EQ(ds.saveToXml().count("<FIELD "), 2);
}

TEST(ClientDataSetTest, SortKeepsTheCurrentRecordAndPrefixSearchIgnoresCase)
{
    ClientDataSet ds;
    ASSERT_TRUE(ds.loadFromXml(FakeHeadOffice::packet(
        R"(<FIELD attrname="NAME" fieldtype="string" WIDTH="20"/><FIELD attrname="QTY" fieldtype="i4"/>)",
        R"(<ROW NAME="banana" QTY="10"/><ROW NAME="Apple" QTY="2"/><ROW QTY="33"/><ROW NAME="apricot" QTY="-1"/>)")));
    ds.setRecNo(1);  // Apple
    ds.sortBy(1);
    EXPECT_EQ(ds.asString("NAME"), "Apple");
    QList<qint64> qty;
    for (int i = 0; i < ds.RecordCount(); ++i)
        qty << ds.value(i, 1).toLongLong();
    // As text the order would be -1, 10, 2, 33.
    EXPECT_EQ(qty, QList<qint64>({-1, 2, 10, 33}));  // numbers by value, not by text

    ds.sortBy(0);
    EXPECT_FALSE(ds.value(0, 0).isValid()) << "nulls first";
    // The order is now null, Apple, apricot, banana. "AP" finds the first match at 1, "apr" passes
    // over Apple and finds 2, and a prefix without a match gives -1.
    EXPECT_EQ(ds.locatePrefix(0, "AP"), 1);
    EXPECT_EQ(ds.locatePrefix(0, "apr"), 2);
    EXPECT_EQ(ds.locatePrefix(0, "cherry"), -1);

    // The model works on the data set through a pointer and is declared after it, so it is
    // destroyed first.
    ClientDataSetModel model(&ds);
    model.setTitles({QStringLiteral("品名")});
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("品名"));
    // Only one title was given, so the second column falls back to its field name.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "QTY");
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "banana");
}

}  // namespace
