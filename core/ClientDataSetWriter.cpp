// The writer of the XML data packet that ClientDataSet::loadFromXml reads.
#include "core/ClientDataSet.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// A field read from a packet goes out under the type name it came with, so an "i4" stays "i4"; a
// field with no such name gets one that fits its type.
QString packetType(const CdsField& f)
{
    if (!f.packetType.isEmpty())
        return f.packetType;
    switch (f.type) {
    case CdsType::String:
        return QStringLiteral("string");
    case CdsType::Integer:
        // Integer values are held as qint64, so the eight-byte type is named.
        return QStringLiteral("i8");
    case CdsType::Float:
        return QStringLiteral("r8");
    case CdsType::Decimal:
        return QStringLiteral("fixed");
    case CdsType::Boolean:
        return QStringLiteral("boolean");
    case CdsType::Date:
        return QStringLiteral("date");
    case CdsType::Time:
        return QStringLiteral("time");
    case CdsType::DateTime:
        return QStringLiteral("dateTime");
    case CdsType::Memo:
    case CdsType::Blob:
        return QStringLiteral("bin.hex");
    }
    return QStringLiteral("string");
}

// The value in the text form the reader converts back to the same value.
QString packetText(const CdsField& f, const QVariant& v)
{
    switch (f.type) {
    case CdsType::String:
    case CdsType::Memo:
    case CdsType::Decimal:
        return v.toString();
    case CdsType::Integer:
        return QString::number(v.toLongLong());
    case CdsType::Float:
        // The shortest digits that read back as the same double: 0.1 goes out as "0.1", not as a
        // long run of digits.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case CdsType::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CdsType::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case CdsType::Time:
        // Milliseconds follow the seconds with no point between: 09:05:07.250 goes out as
        // "09:05:07250".
        return v.toTime().toString(QStringLiteral("HH:mm:sszzz"));
    case CdsType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyyMMdd'T'HH:mm:sszzz"));
    case CdsType::Blob:
        return QString::fromLatin1(v.toByteArray().toBase64());
    }
    return v.toString();
}

// XML 1.0 holds no other control character, not even as a character reference.
bool packetHolds(QChar c)
{
    const char16_t u = c.unicode();
    // Half of a surrogate pair fails here too, since one QChar cannot tell whether its partner
    // stands beside it; escapeText looks at the pairs.
    return (u >= 0x20 || u == '\t' || u == '\n' || u == '\r') && u != 0xFFFE && u != 0xFFFF && !c.isSurrogate();
}

// A text the packet cannot hold as it stands: each such character and each "%" as "%" and
// four hex digits; the row names the fields so written (ClientDataSet::kEscapedFields).
bool escapeText(QString* text)
{
    // Text that fits is left alone: "50%" stays "50%" and its field is not named in the row. An
    // intact surrogate pair fails this test and sends the text through the loop, where its "%"
    // signs are then escaped.
    if (std::all_of(text->cbegin(), text->cend(), [](QChar c) { return packetHolds(c); }))
        return false;
    QString out;
    out.reserve(text->size() + 8);
    for (qsizetype i = 0; i < text->size(); ++i) {
        const QChar c = (*text)[i];
        // a surrogate pair is a character the packet holds
        if (c.isHighSurrogate() && i + 1 < text->size() && (*text)[i + 1].isLowSurrogate()) {
            out += c;
            out += (*text)[++i];
        } else if (c == '%' || !packetHolds(c)) {
            // Example: "5%" followed by the character of code 1 becomes "5%0025%0001". The "%"
            // must be escaped too, or a real "%0041" in the text could not be told from an escape.
            out += QStringLiteral("%%1").arg(int(c.unicode()), 4, 16, QChar('0')).toUpper();
        } else {
            out += c;
        }
    }
    *text = out;
    return true;
}

}  // namespace

QByteArray ClientDataSet::saveToXml() const
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(1);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeStartElement(QStringLiteral("DATAPACKET"));
    x.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    x.writeStartElement(QStringLiteral("METADATA"));
    x.writeStartElement(QStringLiteral("FIELDS"));
    for (const CdsField& f : m_fields) {
        // An empty element takes the attributes written after it and closes itself, so FIELD,
        // PARAMS and ROW need no writeEndElement.
        x.writeEmptyElement(QStringLiteral("FIELD"));
        x.writeAttribute(QStringLiteral("attrname"), f.name);
        x.writeAttribute(QStringLiteral("fieldtype"), packetType(f));
        if (f.type == CdsType::Decimal)
            x.writeAttribute(QStringLiteral("DECIMALS"), QString::number(f.decimals));
        if (f.type == CdsType::String || f.type == CdsType::Decimal)
            x.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.width));
        if (f.type == CdsType::Memo || f.type == CdsType::Blob) {
            // Memo and blob share the default type "bin.hex"; SUBTYPE tells them apart on reading.
            x.writeAttribute(QStringLiteral("SUBTYPE"), f.type == CdsType::Memo ? QStringLiteral("Text") : QStringLiteral("Binary"));
            x.writeAttribute(QStringLiteral("WIDTH"), QStringLiteral("1"));
        }
    }
    x.writeEndElement();  // FIELDS
    x.writeEmptyElement(QStringLiteral("PARAMS"));
    x.writeEndElement();  // METADATA
    x.writeStartElement(QStringLiteral("ROWDATA"));
    // A field of that very name would give a row the same attribute twice, which XML forbids, so
    // nothing is escaped in such a dataset.
    const bool canEscape = std::none_of(m_fields.cbegin(), m_fields.cend(),
                                        [](const CdsField& f) { return f.name == kEscapedFields; });
    for (const QVariantList& row : m_rows) {
        x.writeEmptyElement(QStringLiteral("ROW"));
        QStringList escaped;
        for (int i = 0; i < m_fields.size(); ++i) {
            const QVariant& v = row[i];
            // A null must be skipped before packetText, which would turn it into 0, FALSE or an
            // empty text.
            if (!v.isValid() || v.isNull())
                continue;
            QString text = packetText(m_fields[i], v);
            const bool isText = m_fields[i].type == CdsType::String || m_fields[i].type == CdsType::Memo;
            if (canEscape && isText && escapeText(&text))
                escaped << m_fields[i].name;
            x.writeAttribute(m_fields[i].name, text);
        }
        // Written last, as the names are known only once the row's values have been through
        // escapeText.
        if (!escaped.isEmpty())
            x.writeAttribute(QString::fromLatin1(kEscapedFields), escaped.join(' '));
    }
    x.writeEndElement();  // ROWDATA
    x.writeEndElement();  // DATAPACKET
    x.writeEndDocument();
    return out;
}
