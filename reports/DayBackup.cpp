/*
 * Copies the rows of one business date from the four sales tables into client datasets and writes
 * a dataset to disk as XML. readDay holds one transaction around all the reads and calls readTable
 * for each table, which learns the columns from the database's system tables, maps each to a
 * packet type and converts each value to match. Reading reports errors by throwing, whereas
 * writeFile returns false. Writing is a separate step that the caller takes with the datasets
 * readDay returned.
 */
#include "reports/DayBackup.h"

#include "core/SqlExec.h"
#include "core/WholeFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace DayBackup {

namespace {

[[noreturn]] void fail(const QString& error) { throw std::runtime_error(error.toStdString()); }

// A column's description in the packet from its type in the system tables.
CdsField fieldOf(const QString& name, int type, int subType, int scale, int chars, int precision)
{
    CdsField f;
    f.name = name;
    const auto set = [&f](CdsType t, const char* packet) {
        f.type = t;
        f.packetType = QString::fromLatin1(packet);
    };
    // A negative scale marks a decimal number kept as a whole one: scale -2 gives 2 decimals. This
    // test must come before the switch, which would describe the same type codes as plain
    // integers. The width falls back to 18 when no precision is recorded.
    if ((type == 7 || type == 8 || type == 16) && scale < 0) {
        set(CdsType::Decimal, "fixed");
        f.decimals = -scale;
        f.width = precision > 0 ? precision : 18;
        return f;
    }
    switch (type) {
    case 7:
        set(CdsType::Integer, "i2");
        break;
    case 8:
        set(CdsType::Integer, "i4");
        break;
    case 16:
        set(CdsType::Integer, "i8");
        break;
    case 10:
    case 27:
        set(CdsType::Float, "r8");
        break;
    case 12:
        set(CdsType::Date, "date");
        break;
    case 13:
        set(CdsType::Time, "time");
        break;
    case 35:
        set(CdsType::DateTime, "SQLdateTime");
        break;
    case 23:
        set(CdsType::Boolean, "boolean");
        break;
    // Subtype 1 is a text blob and becomes a memo; other subtypes stay raw bytes.
    case 261:
        set(subType == 1 ? CdsType::Memo : CdsType::Blob, "bin.hex");
        break;
    // Types not listed above also end here and travel as text. The width counts characters, not
    // bytes.
    default:  // CHAR, VARCHAR
        set(CdsType::String, "string");
        f.width = chars;
        break;
    }
    return f;
}

QVariant packetValue(const CdsField& f, const QVariant& v)
{
    // A database null stays an empty value, so it cannot turn into 0, false or an empty text in
    // the conversions below.
    if (!v.isValid() || v.isNull())
        return {};
    switch (f.type) {
    case CdsType::Integer:
        return v.toLongLong();
    case CdsType::Float:
        return v.toDouble();
    case CdsType::Decimal:
        // A double is written out with the column's own number of decimals, so 12.5 with 2
        // decimals becomes "12.50"; values of other types keep their own text.
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', f.decimals) : v.toString();
    case CdsType::Boolean:
        return v.toBool();
    case CdsType::Date:
        return v.toDate();
    case CdsType::Time:
        return v.toTime();
    case CdsType::DateTime:
        return v.toDateTime();
    case CdsType::Memo:
        // Text that arrives as raw bytes is read as UTF-8.
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    case CdsType::Blob:
        return v.toByteArray();
    case CdsType::String:
        break;
    }
    return v.toString();
}

}  // namespace

const QStringList& tables()
{
    static const QStringList t = {QStringLiteral("Loc_main"), QStringLiteral("Loc_mast"), QStringLiteral("Loc_maiD"),
                                  QStringLiteral("Loc_masD")};
    return t;
}

QString folder() { return ProgramFolder::path(QStringLiteral("backup_CDS")); }

QString fileName(const QDate& today, const QString& table)
{
    // The date in the name is the day passed as today, which need not be the sale date of the rows
    // inside.
    return QStringLiteral("0001") + today.toString(QStringLiteral("yyyyMMdd")) + table + QStringLiteral(".CDS");
}

ClientDataSet readTable(QSqlDatabase db, const QString& table, const QString& salDate)
{
    // The system tables hold unquoted names in upper case and compare them exactly, as does the
    // quoted name in the SELECT below. Loc_maiD is therefore looked up as LOC_MAID.
    const QString relation = table.toUpper();
    QSqlQuery cols = execBoundOrThrow(
        db,
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE, "
                       "F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_PRECISION FROM RDB$RELATION_FIELDS RF "
                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"),
        {relation});
    QList<CdsField> fields;
    QStringList quoted;
    while (cols.next()) {
        const QString name = cols.value(0).toString();
        fields << fieldOf(name, cols.value(1).toInt(), cols.value(2).toInt(), cols.value(3).toInt(),
                          cols.value(4).toInt(), cols.value(5).toInt());
        // The column names are quoted in the same order as the fields are added, so one index
        // serves both the result and the dataset. A quote inside a name is doubled.
        quoted << QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    // An unknown table yields no columns, and stopping here avoids a SELECT with an empty column
    // list.
    if (fields.isEmpty())
        fail(QStringLiteral("資料表 %1 不存在").arg(table));
    ClientDataSet ds;
    ds.setFields(fields);
    // The name comes from the system tables' own entry, quoted as an identifier.
    QSqlQuery q = execBoundOrThrow(
        db, QStringLiteral("SELECT %1 FROM \"%2\" WHERE SAL_DATE = ?").arg(quoted.join(QStringLiteral(", ")), relation),
        {salDate});
    while (q.next()) {
        ds.Append();
        for (int i = 0; i < fields.size(); ++i)
            ds.setValue(ds.recNo(), i, packetValue(fields[i], q.value(i)));
    }
    // Appending leaves the dataset on its last row; the caller gets it back on the first.
    ds.First();
    return ds;
}

QList<Table> readDay(QSqlDatabase db, const QString& salDate, const std::function<void(const QString&)>& afterTable)
{
    // One transaction spans the four tables, so their reads belong together.
    if (!db.transaction())
        fail(db.lastError().text());
    // Only read: the transaction is always rolled back.
    struct End {
        QSqlDatabase db;
        // The destructor also runs when readTable or the callback throws, so no path leaves the
        // transaction open.
        ~End() { db.rollback(); }
    } end{db};
    QList<Table> day;
    for (const QString& t : tables()) {
        // The callback runs after its table is complete but still inside the transaction, so a
        // slow one keeps the transaction open longer. If it throws, the tables read so far are
        // discarded.
        day.append({t, readTable(db, t, salDate)});
        if (afterTable)
            afterTable(t);
    }
    return day;
}

bool writeFile(const QString& path, const ClientDataSet& ds, QString* error)
{
    // The files hold card numbers and members: the station user only, their folder too, from
    // the first byte on.
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return WholeFile::write(path, ds.saveToXml(), error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace DayBackup
