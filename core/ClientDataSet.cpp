#include "core/ClientDataSet.h"

#include "platform/Text950.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>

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

// One pass over the packet's bytes before the XML reader sees them, so that a packet past what
// it may hold takes neither the reader's time nor the memory of its rows: the FIELD and ROW tags
// are counted, and no start tag may carry more attributes than the fields declared so far allow.
// In the encodings a packet comes in (UTF-8, code page 950) the bytes of < > = and of the quotes
// never stand inside a character, so the bytes can be scanned as they are.
bool tagsWithinBounds(const QByteArray& p, QString* why)
{
    const char* s = p.constData();
    const qsizetype n = p.size();
    const auto skipPast = [&p, n](qsizetype from, const char* end) {
        const qsizetype e = p.indexOf(end, from);
        return e < 0 ? n : e + qsizetype(qstrlen(end));
    };
    int fields = 0;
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
        if (rest.startsWith('!') || rest.startsWith('/')) {
            i = skipPast(i, ">");
            continue;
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

// The XML reader fed a packet a piece at a time: given a long packet at once, it would hold all
// of it a second time, decoded, until it has read the end.
class PieceReader {
public:
    explicit PieceReader(const QByteArray& bytes) : m_bytes(bytes) {}
    explicit PieceReader(const QString& text) : m_x(text) {}

    void readNext()
    {
        for (;;) {
            m_x.readNext();
            if (m_x.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_at >= m_bytes.size())
                return;
            m_x.addData(m_bytes.mid(m_at, kPiece));
            m_at += kPiece;
        }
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
    const QXmlStreamReader* operator->() const { return &m_x; }

private:
    static constexpr qsizetype kPiece = 64 * 1024;
    QXmlStreamReader m_x;
    const QByteArray m_bytes;
    qsizetype m_at = 0;
};

bool parsePacket(PieceReader& x, bool byteEscapes, Parsed* p, QString* why)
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

// Whether the bytes are UTF-8 throughout; decoded piece by piece, so that a long packet is not
// held a second time as text.
bool isUtf8(const QByteArray& bytes)
{
    constexpr qsizetype kPiece = 1 << 20;
    QStringDecoder dec(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < bytes.size() && !dec.hasError(); at += kPiece) {
        const QString piece = dec.decode(QByteArrayView(bytes).sliced(at, std::min(kPiece, bytes.size() - at)));
        Q_UNUSED(piece);
    }
    return !dec.hasError();
}

}  // namespace

bool ClientDataSet::loadFromXml(const QByteArray& packet, QString* error, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    QString why;
    if (!tagsWithinBounds(packet, &why)) {
        if (error)
            *error = why;
        if (tooLarge)
            *tooLarge = true;
        return false;
    }
    // The declared encoding decides; without one, text that is not UTF-8 is code page 950.
    const int declEnd = packet.indexOf("?>");
    const QByteArray decl = packet.startsWith("<?xml") && declEnd > 0 ? packet.left(declEnd).toLower() : QByteArray();
    const bool declared = decl.contains("encoding");
    const bool utf8 = !declared || decl.contains("utf-8") || decl.contains("utf8");
    Parsed p;
    bool ok;
    if (!declared && isUtf8(packet)) {
        PieceReader x(packet);  // read as UTF-8, the reader's choice without a declaration
        ok = parsePacket(x, true, &p, &why);
    } else if (!declared) {
        PieceReader x(Text950::decode(packet));
        ok = parsePacket(x, true, &p, &why);
    } else {
        PieceReader x(packet);
        ok = parsePacket(x, !utf8, &p, &why);
    }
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
