#include "sale/OpenSaleTable.h"

#include "core/Money.h"
#include "core/SqlExec.h"
#include "platform/Text950.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

namespace OpenSaleTable {

namespace {

// Every column a write sets, with the struct member it comes from (nullptr: a constant).
// newOnly: set when the line is made, never by a later write of it.
struct Column {
    const char* name;
    QString PosLine::*member;
    const char* constant;
    bool newOnly = false;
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
        // A line starts not printed; the line-by-line invoice marks it "Y" once it is on the
        // paper, and no later write of the line (a repricing run, an option) takes that back.
        v.push_back({"PRN_Code", nullptr, "N", true});
        return v;
    }();
    return c;
}

QVariantList values(const PosLine& line, bool newLine)
{
    QVariantList out;
    out.reserve(int(columns().size()));
    for (const Column& c : columns())
        if (newLine || !c.newOnly)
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
        for (const Column& c : columns()) {
            if (c.newOnly)
                continue;
            // A line on the line-by-line paper keeps the number of the page it is printed on,
            // whatever the sale's number field shows by now (the next page's, taken ahead).
            if (qstrcmp(c.name, "Co_Name") == 0)
                sets << QStringLiteral("\"Co_Name\" = CASE WHEN PRN_Code = 'Y' THEN \"Co_Name\" ELSE ? END");
            else
                sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(c.name));
        }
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

// Statements kept prepared with their connection (a child of its driver, so they go with it):
// they name some ninety columns, and parsing them again at every line change costs more than
// running them. Closing the connection ends its statements; a kept one is then prepared again.
class KeptStatements : public QObject {
public:
    using QObject::QObject;
    std::map<const QString*, std::unique_ptr<QSqlQuery>> queries;
};

// Runs the kept statement of sql (a text that lives as long as the program) with these values.
// The caller ends a read with finish(), so that no statement holds the table between two runs.
QSqlQuery* runKept(QSqlDatabase db, const QString& sql, const QVariantList& binds, QString* error)
{
    QSqlDriver* driver = db.driver();
    if (!driver) {
        if (error)
            *error = QStringLiteral("no database connection");
        return nullptr;
    }
    auto* kept = driver->findChild<KeptStatements*>(QString(), Qt::FindDirectChildrenOnly);
    if (!kept)
        kept = new KeptStatements(driver);
    std::unique_ptr<QSqlQuery>& q = kept->queries[&sql];
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!q || attempt == 1) {
            q = std::make_unique<QSqlQuery>(db);
            q->setForwardOnly(true);
            if (!q->prepare(sql))
                break;
        }
        for (int i = 0; i < binds.size(); ++i)
            q->bindValue(i, binds.at(i));
        if (q->exec())
            return q.get();
    }
    if (error)
        *error = q->lastError().text();
    q.reset();
    return nullptr;
}

const QString& findSql()
{
    static const QString s = readSql() + QStringLiteral(" WHERE Ord_No = ?");
    return s;
}

const QString& loadSql()
{
    static const QString s = readSql() + kOrder;
    return s;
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
    QSqlQuery* q = runKept(db, loadSql(), {}, error);
    if (!q)
        return false;
    lines->reserve(64);
    while (q->next())
        lines->push_back(fromQuery(*q));
    q->finish();
    return true;
}

bool find(QSqlDatabase db, const QString& ordNo, PosLine* line, bool* found, QString* error)
{
    *found = false;
    QSqlQuery* q = runKept(db, findSql(), {ordNo}, error);
    if (!q)
        return false;
    if (q->next()) {
        *found = true;
        *line = fromQuery(*q);
    }
    q->finish();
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
    using Constant = std::pair<QString PosLine::*, QString>;
    static const std::vector<Constant> constants = [] {
        std::vector<Constant> v;
        for (const Column& c : columns())
            for (const ReadColumn& r : readColumns())
                if (!c.member && qstrcmp(c.name, r.first) == 0)
                    v.push_back({r.second, QString::fromLatin1(c.constant)});
        return v;
    }();
    for (const Constant& c : constants)
        line.*(c.first) = c.second;
}

bool store(QSqlDatabase db, const PosLine& line, QString* error) { return store(db, {&line}, error); }

namespace {

// Overwrites the row of the line; *rows gets the number of rows it matched.
bool overwrite(QSqlDatabase db, const PosLine& line, int* rows, QString* error)
{
    QVariantList binds = values(line, false);
    binds << line.Ord_No;
    QSqlQuery* q = runKept(db, updateSql(), binds, error);
    if (!q)
        return false;
    *rows = q->numRowsAffected();
    q->finish();
    return true;
}

}  // namespace

bool store(QSqlDatabase db, const std::vector<const PosLine*>& lines, QString* error)
{
    int rows = 0;
    for (const PosLine* line : lines)
        if (!overwrite(db, *line, &rows, error))
            return false;
    return true;
}

WriteResult write(QSqlDatabase db, PosLine* line, bool update, int* lineNo, QString* error)
{
    line->Prn_Qty = line->Sal_Qty;
    line->Pdc_Show_Tmp = gridText(*line);
    if (update) {
        int rows = 0;
        if (!overwrite(db, *line, &rows, error))
            return WriteResult::Failed;
        return rows == 0 ? WriteResult::NotFound : WriteResult::Written;
    }
    const int count = lineCount(db, error);
    if (count < 0)
        return WriteResult::Failed;
    const int base = count == 0 ? 0 : *lineNo;
    if (base + 1 > MaxLines)
        return WriteResult::TooManyLines;
    line->Ord_No = ordNoText(base + 1);
    QVariantList binds = values(*line, true);
    binds.prepend(line->Ord_No);
    // Kept prepared too: the open sale gets a new line at every scan.
    QSqlQuery* q = runKept(db, insertSql(), binds, error);
    if (!q)
        return WriteResult::Failed;
    q->finish();
    *lineNo = base + 1;
    return WriteResult::Written;
}

}  // namespace OpenSaleTable
