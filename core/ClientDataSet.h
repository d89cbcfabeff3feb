#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The kind of value a dataset field holds, as the XML data packet of the head-office
// service describes it (fieldtype / SUBTYPE).
enum class CdsType {
    String,     // "string", "string.uni"
    Integer,    // "i1" "i2" "i4" "i8" "ui1" "ui2" "ui4" "ui8"
    Float,      // "r8", "r4"
    Decimal,    // "fixed", "fixedFMT": kept as its exact decimal text
    Boolean,    // "boolean"
    Date,       // "date"
    Time,       // "time"
    DateTime,   // "dateTime", "SQLdateTime"
    Memo,       // "bin.hex" with SUBTYPE "Text" or "WideText"
    Blob,       // "bin.hex" of any other subtype
};

// Data fields come from the packet; calculated and lookup fields are filled by the caller
// and never sent anywhere.
enum class CdsFieldKind { Data, Calculated, Lookup };

struct CdsField {
    QString name;
    CdsType type = CdsType::String;
    int width = 0;     // characters of a text field
    int decimals = 0;  // places of a decimal field
    CdsFieldKind kind = CdsFieldKind::Data;
    QString packetType;  // the fieldtype text as it stood in the packet
};

// An in-memory dataset: a field list and rows of values with a current row, filled from an
// XML data packet. A null value is an invalid QVariant. Values by type: QString (String,
// Memo, Decimal), qint64 (Integer), double (Float), bool, QDate, QTime, QDateTime,
// QByteArray (Blob).
class ClientDataSet {
public:
    // Replaces fields and rows with those of the packet and moves to the first row. On an
    // unreadable packet nothing changes and *error says why. A packet past what one packet may
    // hold, or in a shape no packet has (a document type, an encoding other than UTF-8 and
    // code page 950, nesting deeper than kMaxDepth), is refused before it is read whole:
    // *refused is set and *error is the station's message (without the packet). A packet is
    // read in time in step with its length.
    bool loadFromXml(const QByteArray& packet, QString* error = nullptr, bool* refused = nullptr);
    // What one packet may hold. Values are rows times fields, a row counting one value at least
    // (an empty row takes memory too): a whole table of 100,000 rows of 27 columns fits. The
    // XML reader's time per start tag grows with the square of its attributes, so the fields
    // are bounded, and no tag may carry more attributes than the fields declared before it plus
    // a row's own two (RowState, kEscapedFields); any tag may carry kTagAttributes plus two (the
    // field list's own tags carry several before there are fields).
    static constexpr qsizetype kMaxValues = 3'000'000;
    static constexpr int kMaxFields = 256;
    static constexpr int kTagAttributes = 16;
    // The packet's own nesting: DATAPACKET, METADATA, FIELDS, FIELD (ROWDATA, ROW beside).
    static constexpr int kMaxDepth = 4;
    // The fields and rows as an XML data packet of the same form (UTF-8): DATAPACKET
    // Version "2.0", METADATA with one FIELD per field (attrname, fieldtype, WIDTH of a text,
    // DECIMALS and WIDTH of a decimal, SUBTYPE of a memo or blob) and PARAMS, then ROWDATA
    // with one ROW per row. A null is an absent attribute; loadFromXml reads it back as written.
    // A text holding a character XML cannot carry (a control character other than tab and
    // line ends) is written with that character and every "%" as "%" + four hex digits of its
    // code, and its field is named in the row's attribute kEscapedFields (names separated by
    // blanks); rows without that attribute are read as they stand.
    QByteArray saveToXml() const;
    static constexpr const char* kEscapedFields = "ESCAPED_FIELDS";

    // Structure
    const QList<CdsField>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Position of a field by name, without regard to case; -1 when there is none.
    int fieldIndex(const QString& name) const;
    QStringList fieldNames() const;
    // Replaces the structure; the rows go.
    void setFields(const QList<CdsField>& fields);
    void addField(const CdsField& field);  // rows keep a null value in the new field

    // Rows
    int RecordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recNo() const { return m_cur; }  // 0-based; -1 when empty
    void setRecNo(int row);
    void First();
    void Next();
    bool Eof() const { return m_rows.isEmpty() || m_eof; }
    void clearRows();
    // Adds a row of nulls at the end and makes it current.
    void Append();
    void deleteRow(int row);

    QVariant value(int row, int field) const;
    void setValue(int row, int field, const QVariant& v);
    // The current row; an unknown name reads as null and is ignored on write.
    QVariant FieldByName(const QString& name) const;
    void setFieldValue(const QString& name, const QVariant& v);
    bool isNull(const QString& name) const { return !FieldByName(name).isValid(); }
    // The value as text (empty for null): dates "yyyy/MM/dd", times "HH:mm:ss".
    QString asString(const QString& name) const;
    static QString displayText(const QVariant& v);

    // Sorts the rows by one field, ascending (nulls first); the current row follows its record.
    void sortBy(int field);
    // First row whose field text begins with prefix, without regard to case; -1 when none.
    int locatePrefix(int field, const QString& prefix) const;

private:
    QList<CdsField> m_fields;
    QList<QVariantList> m_rows;
    int m_cur = -1;
    bool m_eof = true;
};

// A read-only table model over a dataset; the owner calls reload() after changing it.
class ClientDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ClientDataSetModel(ClientDataSet* ds, QObject* parent = nullptr);
    void reload();
    // Column titles shown instead of the field names, in order (missing ones keep the name).
    void setTitles(const QStringList& titles);
    ClientDataSet* dataSet() const { return m_ds; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    ClientDataSet* m_ds;
    QStringList m_titles;
};
