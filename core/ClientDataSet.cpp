#include "core/ClientDataSet.h"

#include "platform/Text950.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool typeFromPacket(const QString& fieldType, const QString& subType, CdsType* out)
{
    const QString t = fieldType.toLower();
    if (t == "string" || t == "string.uni")
        *out = CdsType::String;
    else if (t == "i1" || t == "i2" || t == "i4" || t == "i8" || t == "ui1" || t == "ui2" || t == "ui4" || t == "ui8")
        *out = CdsType::Integer;
    else if (t == "r8" || t == "r4")
        *out = CdsType::Float;
    else if (t == "fixed" || t == "fixedfmt")
        *out = CdsType::Decimal;
    else if (t == "boolean")
        *out = CdsType::Boolean;
    else if (t == "date")
        *out = CdsType::Date;
    else if (t == "time")
        *out = CdsType::Time;
    else if (t == "datetime" || t == "sqldatetime")
        *out = CdsType::DateTime;
    else if (t == "bin.hex") {
        const QString s = subType.toLower();
        *out = (s == "text" || s == "widetext") ? CdsType::Memo : CdsType::Blob;
    } else
        return false;
    return true;
}

QDate parseDate(const QString& s)
{
    for (const char* f : {"yyyyMMdd", "yyyy-MM-dd", "yyyy/MM/dd"}) {
        const QDate d = QDate::fromString(s, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// "HH:MM:SS" with optional milliseconds written straight after the seconds or after a dot.
QTime parseTime(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\.?(\\d{1,3}))?$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).leftJustified(3, '0').toInt());
}

QDateTime parseDateTime(const QString& s)
{
    int sep = s.indexOf('T');
    if (sep < 0)
        sep = s.indexOf(' ');
    const QDate d = parseDate(sep < 0 ? s : s.left(sep));
    if (!d.isValid())
        return {};
    if (sep < 0)
        return QDateTime(d, QTime(0, 0));
    const QTime t = parseTime(s.mid(sep + 1));
    return t.isValid() ? QDateTime(d, t) : QDateTime();
}

// Packets written without UTF-8 carry each byte of a code page 950 text as its own
// character reference; such a text is turned back into its characters.
QString fromByteEscapes(const QString& s)
{
    bool high = false;
    for (QChar c : s) {
        if (c.unicode() > 0xFF)
            return s;
        high = high || c.unicode() >= 0x80;
    }
    if (!high)
        return s;
    const QString d = Text950::decode(s.toLatin1());
    return d.contains(QChar(0xFFFD)) ? s : d;
}

bool convert(const CdsField& f, const QString& text, bool byteEscapes, QVariant* out)
{
    bool ok = true;
    switch (f.type) {
    case CdsType::String:
    case CdsType::Memo:
        *out = byteEscapes ? fromByteEscapes(text) : text;
        return true;
    case CdsType::Integer:
        *out = text.trimmed().toLongLong(&ok);
        return ok;
    case CdsType::Float:
        *out = text.trimmed().toDouble(&ok);
        return ok;
    case CdsType::Decimal: {
        static const QRegularExpression re(QStringLiteral("^[-+]?\\d*(\\.\\d*)?$"));
        const QString t = text.trimmed();
        *out = t;
        return !t.isEmpty() && re.match(t).hasMatch();
    }
    case CdsType::Boolean: {
        const QString t = text.trimmed().toUpper();
        *out = (t == "TRUE" || t == "1");
        return t == "TRUE" || t == "FALSE" || t == "1" || t == "0";
    }
    case CdsType::Date: {
        const QDate d = parseDate(text.trimmed());
        *out = d;
        return d.isValid();
    }
    case CdsType::Time: {
        const QTime t = parseTime(text.trimmed());
        *out = t;
        return t.isValid();
    }
    case CdsType::DateTime: {
        const QDateTime dt = parseDateTime(text.trimmed());
        *out = dt;
        return dt.isValid();
    }
    case CdsType::Blob: {
        auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        *out = r ? *r : text.toLatin1();
        return true;
    }
    }
    return false;
}

// A text written with "%" + four hex digits for the characters the packet cannot hold.
bool unescape(QString* text)
{
    QString out;
    out.reserve(text->size());
    for (qsizetype i = 0; i < text->size(); ++i) {
        if ((*text)[i] != '%') {
            out += (*text)[i];
            continue;
        }
        const QString hex = text->mid(i + 1, 4);
        if (hex.size() != 4 || !std::all_of(hex.cbegin(), hex.cend(), [](QChar c) { return c.unicode() < 0x80 && std::isxdigit(c.unicode()); }))
            return false;
        out += QChar(char16_t(hex.toUInt(nullptr, 16)));
        i += 4;
    }
    *text = out;
    return true;
}

struct Parsed {
    QList<CdsField> fields;
    QStringList attrNames;
    QList<QVariantList> rows;
};

QString doctypeRefused() { return QStringLiteral("回覆含文件類型宣告 (DOCTYPE), 已中止"); }
QString tooDeep() { return QStringLiteral("回覆層數過多 (超過 %1 層), 已中止").arg(ClientDataSet::kMaxDepth); }

// One pass over the packet's bytes before the XML reader sees them, so that a packet past what
// it may hold takes neither the reader's time nor the memory of its rows: the FIELD and ROW tags
// are counted, no start tag may carry more attributes than the fields declared so far allow, and
// no element may stand deeper than the packet's own levels (refused at its name, before the
// bytes of its attributes are looked at).
// In the encodings a packet is read in (UTF-8, code page 950, ISO-8859-1) the bytes of < > = and
// of the quotes never stand inside a character, so the bytes can be scanned as they are. The
// reader reads the markup these bytes show and no other, as no packet has a document type: its
// entities would be read as markup the bytes do not show, and the reader takes minutes and
// hundreds of MiB over a long internal subset before it reports one, so a "<!" that opens
// neither a comment nor a CDATA section is refused here.
bool tagsWithinBounds(const QByteArray& p, QString* why)
{
    const char* s = p.constData();
    const qsizetype n = p.size();
    const auto skipPast = [&p, n](qsizetype from, const char* end) {
        const qsizetype e = p.indexOf(end, from);
        return e < 0 ? n : e + qsizetype(qstrlen(end));
    };
    int fields = 0;
    int depth = 0;
    qsizetype rows = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = p.indexOf('<', i);
        if (lt < 0)
            break;
        i = lt + 1;
        const QByteArrayView rest(s + i, n - i);
        if (rest.startsWith("!--")) {
            i = skipPast(i, "-->");
            continue;
        }
        if (rest.startsWith("![CDATA[")) {
            i = skipPast(i, "]]>");
            continue;
        }
        if (rest.startsWith('?')) {
            i = skipPast(i, "?>");
            continue;
        }
        if (rest.startsWith('!')) {
            *why = doctypeRefused();
            return false;
        }
        if (rest.startsWith('/')) {
            --depth;
            i = skipPast(i, ">");
            continue;
        }
        if (++depth > ClientDataSet::kMaxDepth) {
            *why = tooDeep();
            return false;
        }
        const qsizetype nameStart = i;
        while (i < n && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n' && s[i] != '/' && s[i] != '>')
            ++i;
        QByteArrayView name(s + nameStart, i - nameStart);
        if (const qsizetype colon = name.lastIndexOf(':'); colon >= 0)
            name = name.sliced(colon + 1);
        // Each attribute has one "=" outside the quoted values.
        qsizetype attributes = 0;
        char quote = 0;
        for (; i < n; ++i) {
            const char c = s[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                ++attributes;
            } else if (c == '>') {
                break;
            }
        }
        if (i < n && s[i - 1] == '/')
            --depth;  // an empty element
        ++i;
        if (name == "FIELD" && ++fields > ClientDataSet::kMaxFields) {
            *why = QStringLiteral("回覆欄位過多 (超過 %1 個), 已中止").arg(ClientDataSet::kMaxFields);
            return false;
        }
        const qsizetype allowed = std::max(fields, ClientDataSet::kTagAttributes) + 2;
        if (attributes > allowed) {
            *why = QStringLiteral("回覆的一筆資料有 %1 個欄位, 多於宣告的 %2 個, 已中止").arg(attributes).arg(fields);
            return false;
        }
        if (name == "ROW")
            ++rows;
    }
    // Every row holds a value for each field, also an empty one; a row without fields counts one.
    if (rows * std::max(fields, 1) > ClientDataSet::kMaxValues) {
        *why = QStringLiteral("回覆資料過多 (超過 %1 個值), 已中止").arg(ClientDataSet::kMaxValues);
        return false;
    }
    return true;
}

// How the XML reader is to read a packet: the encoding it decodes, whether texts may carry
// code page 950 bytes as character references, and where the packet's text starts after its
// own byte-order mark and XML declaration.
struct Decoding {
    const char* encoding = "UTF-8";
    bool byteEscapes = true;
    qsizetype textFrom = 0;
};

// The value of encoding among the pseudo-attributes of an XML declaration (the text between
// "<?xml" and "?>"); false when the text is not a list of name="value" pairs.
bool declaredEncoding(QByteArrayView d, QByteArrayView* encoding)
{
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < d.size() && (d[i] == ' ' || d[i] == '\t' || d[i] == '\r' || d[i] == '\n'))
            ++i;
    };
    for (skipSpace(); i < d.size(); skipSpace()) {
        const qsizetype name = i;
        while (i < d.size() && d[i] != '=' && d[i] != ' ' && d[i] != '\t' && d[i] != '\r' && d[i] != '\n')
            ++i;
        const QByteArrayView key = d.sliced(name, i - name);
        skipSpace();
        if (i >= d.size() || d[i] != '=')
            return false;
        ++i;
        skipSpace();
        if (i >= d.size() || (d[i] != '"' && d[i] != '\''))
            return false;
        const qsizetype end = d.indexOf(d[i], i + 1);
        if (end < 0)
            return false;
        if (key == "encoding")
            *encoding = d.sliced(i + 1, end - i - 1);
        i = end + 1;
    }
    return true;
}

// The encoding a declared name is read in, without regard to case, "-" and "_": UTF-8, code
// page 950 (Big5), or ISO-8859-1, which packets written without UTF-8 declare over their
// character references of code page 950 bytes; nullptr for any other.
const char* readableEncoding(QByteArrayView declared)
{
    if (declared.size() > 16)
        return nullptr;
    QByteArray n;
    for (char c : declared)
        if (c != '-' && c != '_')
            n += char(std::tolower(uchar(c)));
    if (n == "utf8")
        return "UTF-8";
    if (n == "big5" || n == "cp950" || n == "ms950" || n == "windows950")
        return "Big5";
    if (n == "iso88591" || n == "latin1")
        return "ISO-8859-1";
    return nullptr;
}

// Whether the bytes are UTF-8 throughout; decoded piece by piece, so that a long packet is not
// held a second time as text.
bool isUtf8(QByteArrayView bytes)
{
    constexpr qsizetype kPiece = 1 << 20;
    QStringDecoder dec(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < bytes.size() && !dec.hasError(); at += kPiece) {
        const QString piece = dec.decode(bytes.sliced(at, std::min(kPiece, bytes.size() - at)));
        Q_UNUSED(piece);
    }
    return !dec.hasError();
}

// How the packet is read; false when it is in an encoding the station does not read. A zero
// byte stands in no packet's text: it is UTF-16 or UTF-32, where every "<" carries one (the
// XML reader would take such bytes for UTF-16 by itself, and UTF-16 of ASCII text is valid
// UTF-8). The declared encoding decides; without one, text that is not UTF-8 is code page 950.
bool chooseDecoding(const QByteArray& p, Decoding* d)
{
    if (p.contains('\0'))
        return false;
    d->textFrom = p.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArrayView text = QByteArrayView(p).sliced(d->textFrom);
    QByteArrayView declared;
    if (text.startsWith("<?xml") && text.size() > 5 && std::isspace(uchar(text[5]))) {
        const qsizetype end = text.indexOf("?>");
        if (end > 0 && declaredEncoding(text.sliced(5, end - 5), &declared))
            d->textFrom += end + 2;
        // else the reader reads the declaration it cannot take as it stands and says so
    }
    if (!declared.isNull()) {
        d->encoding = readableEncoding(declared);
        d->byteEscapes = d->encoding && qstrcmp(d->encoding, "UTF-8") != 0;
        return d->encoding != nullptr;
    }
    d->encoding = isUtf8(QByteArrayView(p).sliced(d->textFrom)) ? "UTF-8" : "Big5";
    d->byteEscapes = true;
    return true;
}

// The packet's text behind a declaration of its own naming the chosen encoding, so that the XML
// reader decodes what the station chose, never an encoding it would guess from the bytes.
class PacketDevice : public QIODevice {
public:
    PacketDevice(const QByteArray& packet, const Decoding& d)
        : m_head("<?xml version=\"1.0\" encoding=\"" + QByteArray(d.encoding) + "\"?>"),
          m_text(QByteArrayView(packet).sliced(d.textFrom))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_head.size() + m_text.size() - m_at; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        qint64 n = 0, partAt = 0;
        for (const QByteArrayView part : {QByteArrayView(m_head), m_text}) {
            const qint64 from = m_at - partAt;
            if (n < max && from >= 0 && from < part.size()) {
                const qint64 more = std::min(max - n, part.size() - from);
                memcpy(data + n, part.data() + from, size_t(more));
                n += more;
                m_at += more;
            }
            partAt += part.size();
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray m_head;
    const QByteArrayView m_text;
    qint64 m_at = 0;
};

// The XML reader over a packet. It takes the bytes from the device as it needs them, so it holds
// no more of the packet decoded than the token it reads, and a token that spans its pieces is
// read once (fed pieces from outside, it reads such a token again from its start at each piece,
// in time growing with the square of its length). It refuses what no packet holds, so that it
// reads no more than the bytes show: a document type (its entities are read as markup), and
// nesting deeper than the packet's own. A refusal is the reader's custom error.
class PacketReader {
public:
    PacketReader(const QByteArray& packet, const Decoding& d) : m_device(packet, d), m_x(&m_device) {}

    void readNext()
    {
        m_x.readNext();
        if (m_x.isStartElement() && ++m_depth > ClientDataSet::kMaxDepth)
            m_x.raiseError(tooDeep());
        else if (m_x.isEndElement())
            --m_depth;
        else if (m_x.isDTD())
            m_x.raiseError(doctypeRefused());
    }
    // Reads on to the end of the current element, as QXmlStreamReader::skipCurrentElement.
    void skipCurrentElement()
    {
        for (int depth = 1; depth > 0 && !m_x.atEnd();) {
            readNext();
            if (m_x.isStartElement())
                ++depth;
            else if (m_x.isEndElement())
                --depth;
        }
    }
    bool refused() const { return m_x.error() == QXmlStreamReader::CustomError; }
    const QXmlStreamReader* operator->() const { return &m_x; }

private:
    PacketDevice m_device;
    QXmlStreamReader m_x;
    int m_depth = 0;
};

bool parsePacket(PacketReader& x, bool byteEscapes, Parsed* p, QString* why)
{
    bool root = false, meta = false;
    while (!x->atEnd()) {
        x.readNext();
        if (!x->isStartElement())
            continue;
        const auto n = x->name();
        if (!root) {
            if (n != QLatin1String("DATAPACKET")) {
                *why = QStringLiteral("no DATAPACKET element");
                return false;
            }
            root = true;
        } else if (n == QLatin1String("METADATA") || n == QLatin1String("FIELDS") || n == QLatin1String("ROWDATA")) {
            meta = meta || n == QLatin1String("FIELDS");
        } else if (n == QLatin1String("FIELD")) {
            // Rows read so far hold one value per field before this one.
            if (!p->rows.isEmpty()) {
                *why = QStringLiteral("a field after the rows");
                return false;
            }
            const auto a = x->attributes();
            const QString attr = a.value("attrname").toString();
            const QString type = a.value("fieldtype").toString();
            CdsField f;
            if (attr.isEmpty()) {
                *why = QStringLiteral("a field without a name");
                return false;
            }
            if (type.compare("nested", Qt::CaseInsensitive) == 0) {
                x.skipCurrentElement();  // nested datasets are not used by the station
                continue;
            }
            if (!typeFromPacket(type, a.value("SUBTYPE").toString(), &f.type)) {
                *why = QStringLiteral("field %1 of unknown type %2").arg(attr, type);
                return false;
            }
            f.name = a.hasAttribute("fieldname") ? a.value("fieldname").toString() : attr;
            f.width = a.value("WIDTH").toInt();
            f.decimals = a.value("DECIMALS").toInt();
            f.packetType = type;
            p->fields.append(f);
            p->attrNames.append(attr);
            x.skipCurrentElement();
        } else if (n == QLatin1String("ROW")) {
            if (!meta) {
                *why = QStringLiteral("rows before the field list");
                return false;
            }
            const auto a = x->attributes();
            const QLatin1String escapedAttr(ClientDataSet::kEscapedFields);
            const QStringList escaped = p->attrNames.contains(escapedAttr)
                                            ? QStringList()
                                            : a.value(escapedAttr).toString().split(' ', Qt::SkipEmptyParts);
            QVariantList row;
            row.reserve(p->fields.size());
            // A row's attributes mostly stand in field order: each field's is looked for from
            // where the field before found its own, so that a row takes time in step with its
            // attributes, not with their square.
            const qsizetype count = a.size();
            qsizetype from = 0;
            for (int i = 0; i < p->fields.size(); ++i) {
                QVariant v;
                qsizetype at = -1;
                for (qsizetype k = 0, j = from; k < count; ++k, j = (j + 1 == count ? 0 : j + 1)) {
                    if (a[j].qualifiedName() == p->attrNames[i]) {
                        at = j;
                        break;
                    }
                }
                if (at >= 0) {
                    from = at + 1 == count ? 0 : at + 1;
                    QString text = a[at].value().toString();
                    const bool isText = p->fields[i].type == CdsType::String || p->fields[i].type == CdsType::Memo;
                    if (isText && escaped.contains(p->attrNames[i]) && !unescape(&text)) {
                        *why = QStringLiteral("escaped value \"%1\" of field %2").arg(text, p->fields[i].name);
                        return false;
                    }
                    if (!convert(p->fields[i], text, byteEscapes, &v)) {
                        *why = QStringLiteral("value \"%1\" of field %2").arg(text, p->fields[i].name);
                        return false;
                    }
                }
                row.append(v);
            }
            p->rows.append(row);
            x.skipCurrentElement();
        } else {
            x.skipCurrentElement();  // PARAMS and anything newer
        }
    }
    if (x->hasError()) {
        *why = x->errorString();
        return false;
    }
    if (!root || !meta) {
        *why = QStringLiteral("no field list");
        return false;
    }
    return true;
}

}  // namespace

bool ClientDataSet::loadFromXml(const QByteArray& packet, QString* error, bool* refused)
{
    QString why;
    bool ok = false, refusal = true;
    Parsed p;
    Decoding d;
    if (!chooseDecoding(packet, &d)) {
        why = QStringLiteral("回覆的編碼不是 UTF-8 或 Big5, 已中止");
    } else if (tagsWithinBounds(packet, &why)) {
        PacketReader x(packet, d);
        ok = parsePacket(x, d.byteEscapes, &p, &why);
        refusal = !ok && x.refused();
    }
    if (refused)
        *refused = refusal;
    if (!ok) {
        if (error)
            *error = why;
        return false;
    }
    m_fields = p.fields;
    m_rows = p.rows;
    First();
    return true;
}

int ClientDataSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList ClientDataSet::fieldNames() const
{
    QStringList r;
    for (const auto& f : m_fields)
        r << f.name;
    return r;
}

void ClientDataSet::setFields(const QList<CdsField>& fields)
{
    m_fields = fields;
    clearRows();
}

void ClientDataSet::addField(const CdsField& field)
{
    m_fields.append(field);
    for (auto& r : m_rows)
        r.append(QVariant());
}

void ClientDataSet::setRecNo(int row)
{
    if (m_rows.isEmpty())
        return;
    m_cur = std::clamp(row, 0, int(m_rows.size()) - 1);
    m_eof = false;
}

void ClientDataSet::First()
{
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
}

void ClientDataSet::Next()
{
    if (m_cur + 1 < m_rows.size())
        ++m_cur;
    else
        m_eof = true;
}

void ClientDataSet::clearRows()
{
    m_rows.clear();
    First();
}

void ClientDataSet::Append()
{
    QVariantList r;
    for (int i = 0; i < m_fields.size(); ++i)
        r.append(QVariant());
    m_rows.append(r);
    m_cur = int(m_rows.size()) - 1;
    m_eof = false;
}

void ClientDataSet::deleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.removeAt(row);
    if (m_rows.isEmpty())
        First();
    else
        m_cur = std::min(m_cur, int(m_rows.size()) - 1);
}

QVariant ClientDataSet::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows[row][field];
}

void ClientDataSet::setValue(int row, int field, const QVariant& v)
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return;
    m_rows[row][field] = v;
}

QVariant ClientDataSet::FieldByName(const QString& name) const { return value(m_cur, fieldIndex(name)); }

void ClientDataSet::setFieldValue(const QString& name, const QVariant& v) { setValue(m_cur, fieldIndex(name), v); }

QString ClientDataSet::displayText(const QVariant& v)
{
    if (!v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return {};
    default:
        return v.toString();
    }
}

QString ClientDataSet::asString(const QString& name) const { return displayText(FieldByName(name)); }

namespace {
bool lessValue(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && b.isValid();
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() < b.toString();
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}
}  // namespace

void ClientDataSet::sortBy(int field)
{
    if (field < 0 || field >= m_fields.size())
        return;
    const bool decimal = m_fields[field].type == CdsType::Decimal;
    QVariantList current = (m_cur >= 0) ? m_rows[m_cur] : QVariantList();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        if (decimal && a[field].isValid() && b[field].isValid())
            return a[field].toString().toDouble() < b[field].toString().toDouble();
        return lessValue(a[field], b[field]);
    });
    if (m_cur >= 0)
        m_cur = int(m_rows.indexOf(current));
}

int ClientDataSet::locatePrefix(int field, const QString& prefix) const
{
    if (field < 0 || field >= m_fields.size())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (displayText(m_rows[i][field]).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

ClientDataSetModel::ClientDataSetModel(ClientDataSet* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds) {}

void ClientDataSetModel::reload()
{
    beginResetModel();
    endResetModel();
}

void ClientDataSetModel::setTitles(const QStringList& titles)
{
    m_titles = titles;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ClientDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_ds->RecordCount();
}

int ClientDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_ds->fieldCount();
}

QVariant ClientDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = m_ds->value(index.row(), index.column());
    return role == Qt::EditRole ? v : QVariant(ClientDataSet::displayText(v));
}

QVariant ClientDataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    if (section < m_titles.size())
        return m_titles[section];
    return section < m_ds->fieldCount() ? QVariant(m_ds->fields()[section].name) : QVariant();
}
