#include "sale/OpenSaleTable.h"

#include "core/Money.h"
#include "core/SqlExec.h"
#include "platform/Text950.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <map>

namespace OpenSaleTable {

namespace {

// Every column a write sets, with the struct member it comes from (nullptr: a constant).
struct Column {
    const char* name;
    QString PosLine::*member;
    const char* constant;
};

const std::vector<Column>& columns()
{
    static const std::vector<Column> c = [] {
        std::vector<Column> v;
#define POS_LINE_COLUMN(column, field) v.push_back({#column, &PosLine::column, nullptr});
        POS_LINE_FIELDS(POS_LINE_COLUMN)
        POS_LINE_SALE_FIELDS(POS_LINE_COLUMN)
#undef POS_LINE_COLUMN
        v.push_back({"Prn_Qty", &PosLine::Prn_Qty, nullptr});
        v.push_back({"sMemo", &PosLine::sMemo, nullptr});
        v.push_back({"Pdc_Show_Tmp", &PosLine::Pdc_Show_Tmp, nullptr});
        v.push_back({"iPRICE_FLAG", &PosLine::iPRICE_FLAG, nullptr});
        v.push_back({"Per", nullptr, ""});
        v.push_back({"Per_Amt", nullptr, ""});
        v.push_back({"Dis_Share", nullptr, "0"});
        v.push_back({"TTT_Share", nullptr, "0"});
        v.push_back({"PRN_Code", nullptr, "N"});
        return v;
    }();
    return c;
}

QVariantList values(const PosLine& line)
{
    QVariantList out;
    out.reserve(int(columns().size()));
    for (const Column& c : columns())
        out << (c.member ? QVariant(line.*(c.member)) : QVariant(QString::fromLatin1(c.constant)));
    return out;
}

// The columns a read fills, in the order of readSql(): read by position, not by name, since
// every line read goes through here.
using ReadColumn = std::pair<const char*, QString PosLine::*>;

const std::vector<ReadColumn>& readColumns()
{
    static const std::vector<ReadColumn> c = [] {
        std::vector<ReadColumn> v;
#define POS_LINE_READ_COLUMN(column, field) v.push_back({#column, &PosLine::column});
        POS_LINE_FIELDS(POS_LINE_READ_COLUMN)
        POS_LINE_SALE_FIELDS(POS_LINE_READ_COLUMN)
#undef POS_LINE_READ_COLUMN
        v.push_back({"Ord_No", &PosLine::Ord_No});
        v.push_back({"Prn_Qty", &PosLine::Prn_Qty});
        v.push_back({"sMemo", &PosLine::sMemo});
        v.push_back({"Pdc_Show_Tmp", &PosLine::Pdc_Show_Tmp});
        v.push_back({"iPRICE_FLAG", &PosLine::iPRICE_FLAG});
        v.push_back({"PRN_YN", &PosLine::PRN_YN});
        v.push_back({"Per", &PosLine::Per});
        v.push_back({"Per_Amt", &PosLine::Per_Amt});
        v.push_back({"Dis_Share", &PosLine::Dis_Share});
        v.push_back({"TTT_Share", &PosLine::TTT_Share});
        return v;
    }();
    return c;
}

const QString& readSql()
{
    static const QString s = [] {
        QStringList names;
        for (const ReadColumn& c : readColumns())
            names << QStringLiteral("\"%1\"").arg(QLatin1String(c.first));
        return QStringLiteral("SELECT %1 FROM Pos_Data").arg(names.join(", "));
    }();
    return s;
}

PosLine fromQuery(const QSqlQuery& q)
{
    PosLine l;
    int i = 0;
    for (const ReadColumn& c : readColumns())
        l.*(c.second) = Money::storedText(q.value(i++));
    return l;
}

const QString& updateSql()
{
    static const QString s = [] {
        QStringList sets;
        for (const Column& c : columns())
            sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(c.name));
        return QStringLiteral("UPDATE Pos_Data SET %1 WHERE Ord_No = ?").arg(sets.join(", "));
    }();
    return s;
}

const QString& insertSql()
{
    static const QString s = [] {
        QStringList names, marks;
        names << QStringLiteral("Ord_No");
        marks << QStringLiteral("?");
        for (const Column& c : columns()) {
            names << QStringLiteral("\"%1\"").arg(QLatin1String(c.name));
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO Pos_Data (%1) VALUES (%2)").arg(names.join(", "), marks.join(", "));
    }();
    return s;
}

const QString kOrder = QStringLiteral(" ORDER BY CAST(Ord_No AS INTEGER), Ord_No");

// The insert of a new line, kept prepared on its connection: the open sale gets one at every
// scan, and preparing the statement of a hundred columns costs more than running it. Only the
// query is kept, never a copy of the connection, so a connection can still be removed; the
// driver finalises the statement when it closes, and a query of a closed or removed connection
// is made again.
bool execKeptInsert(QSqlDatabase db, const QVariantList& binds, QString* error)
{
    static std::map<QString, QSqlQuery> kept;
    auto run = [&](QSqlQuery& q) {
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds.at(i));
        return q.exec();
    };
    auto it = kept.find(db.connectionName());
    if (it != kept.end() && it->second.driver() == db.driver() && db.isOpen() && run(it->second))
        return true;
    QSqlQuery q(db);
    if (!q.prepare(insertSql()) || !run(q)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    kept.insert_or_assign(db.connectionName(), std::move(q));
    return true;
}

}  // namespace

QString ordNoText(int lineNo) { return QStringLiteral("%1").arg(lineNo, 2, 10, QLatin1Char('0')); }

QString gridText(const PosLine& line)
{
    QString name = line.Pdc_Name;
    const QString trimmed = name.trimmed();
    if (Text950::byteWidth(trimmed) <= 10) {
        // Whole full-width spaces up to 10 bytes; an odd width is made up with one blank.
        QByteArray b = Text950::cutBytes(Text950::encode(trimmed + QString(5, QChar(0x3000))), 10);
        if (b.size() < 10)
            b.append(QByteArray(10 - b.size(), ' '));
        name = Text950::decode(b);
    }
    return line.V_Code.trimmed() + name + '_' + line.Temp_No.trimmed() + '_' + line.Taste.trimmed() + '/'
           + line.Drink_Type.trimmed();
}

bool load(QSqlDatabase db, std::vector<PosLine>* lines, QString* error)
{
    lines->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(readSql() + kOrder)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next())
        lines->push_back(fromQuery(q));
    return true;
}

bool find(QSqlDatabase db, const QString& ordNo, PosLine* line, bool* found, QString* error)
{
    *found = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, readSql() + QStringLiteral(" WHERE Ord_No = ?"), {ordNo}, error))
        return false;
    if (q.next()) {
        *found = true;
        *line = fromQuery(q);
    }
    return true;
}

bool contains(QSqlDatabase db, const QString& ordNo, bool* found, QString* error)
{
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT 1 FROM Pos_Data WHERE Ord_No = ?"), {ordNo}, error))
        return false;
    *found = q.next();
    return true;
}

int lineCount(QSqlDatabase db, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM Pos_Data")) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

void setWrittenConstants(PosLine& line)
{
    for (const Column& c : columns())
        for (const ReadColumn& r : readColumns())
            if (!c.member && qstrcmp(c.name, r.first) == 0)
                line.*(r.second) = QString::fromLatin1(c.constant);
}

bool store(QSqlDatabase db, const PosLine& line, QString* error) { return store(db, {&line}, error); }

bool store(QSqlDatabase db, const std::vector<const PosLine*>& lines, QString* error)
{
    if (lines.empty())
        return true;
    QSqlQuery q(db);
    if (!q.prepare(updateSql())) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (const PosLine* line : lines) {
        const QVariantList binds = values(*line);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds.at(i));
        q.bindValue(int(binds.size()), line->Ord_No);
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

WriteResult write(QSqlDatabase db, PosLine* line, bool update, int* lineNo, QString* error)
{
    line->Prn_Qty = line->Sal_Qty;
    line->Pdc_Show_Tmp = gridText(*line);
    if (update) {
        bool found = false;
        if (!contains(db, line->Ord_No, &found, error))
            return WriteResult::Failed;
        if (!found)
            return WriteResult::NotFound;
        return store(db, *line, error) ? WriteResult::Written : WriteResult::Failed;
    }
    const int count = lineCount(db, error);
    if (count < 0)
        return WriteResult::Failed;
    const int base = count == 0 ? 0 : *lineNo;
    if (base + 1 > MaxLines)
        return WriteResult::TooManyLines;
    line->Ord_No = ordNoText(base + 1);
    QVariantList binds = values(*line);
    binds.prepend(line->Ord_No);
    if (!execKeptInsert(db, binds, error))
        return WriteResult::Failed;
    *lineNo = base + 1;
    return WriteResult::Written;
}

}  // namespace OpenSaleTable
