/*
 * Holds the open-sale grid as rows of texts, one text per grid column, and serves them to a Qt
 * view. The column list of the scratch tables fixes the order for titles, alignment, the SELECT
 * and the struct members, so a position means the same column everywhere. Rows come from the table
 * or from line structs, and both ways end in one private setter. That setter decides between a
 * full model reset and a plain change of texts.
 */
#include "sale/PosGridModel.h"

#include "core/Money.h"
#include "core/ScratchTables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const std::vector<ScratchTables::GridColumn>& columns() { return ScratchTables::posDataGrid(); }

// The member of each grid column, in grid order.
const std::vector<QString PosLine::*>& members()
{
    // Built on first use and kept, so the name matching is done once and a row is later filled by
    // position.
    static const std::vector<QString PosLine::*> m = [] {
        struct Named {
            const char* name;
            QString PosLine::*member;
        };
        // The sale-wide columns, such as Sal_date, are not in this list. A grid column that names
        // one of them, or a new column, needs an entry here first.
        static const Named known[] = {
#define POS_GRID_MEMBER(column, field) {#column, &PosLine::column},
            POS_LINE_FIELDS(POS_GRID_MEMBER)
#undef POS_GRID_MEMBER
            {"Ord_No", &PosLine::Ord_No},       {"Prn_Qty", &PosLine::Prn_Qty},     {"sMemo", &PosLine::sMemo},
            {"Pdc_Show_Tmp", &PosLine::Pdc_Show_Tmp}, {"iPRICE_FLAG", &PosLine::iPRICE_FLAG},
            {"PRN_YN", &PosLine::PRN_YN},       {"Per", &PosLine::Per},             {"Per_Amt", &PosLine::Per_Amt},
            {"Dis_Share", &PosLine::Dis_Share}, {"TTT_Share", &PosLine::TTT_Share},
        };
        std::vector<QString PosLine::*> out;
        for (const auto& c : columns()) {
            // Stays null when no name matches, which the assertion below catches in debug builds;
            // a null member pointer must not reach setLines.
            QString PosLine::*member = nullptr;
            for (const Named& n : known)
                if (qstricmp(n.name, c.field) == 0)  // table columns ignore case
                    member = n.member;
            Q_ASSERT(member);
            out.push_back(member);
        }
        return out;
    }();
    return m;
}

// The column's alignment, for its title and its values alike.
int alignmentOf(const ScratchTables::GridColumn& c)
{
    const Qt::Alignment a = c.align == ScratchTables::GridColumn::Right    ? Qt::AlignRight
                            : c.align == ScratchTables::GridColumn::Center ? Qt::AlignHCenter
                                                                           : Qt::AlignLeft;
    return int(a | Qt::AlignVCenter);
}

}  // namespace

PosGridModel::PosGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int PosGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int PosGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns().size()); }

QVariant PosGridModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the current rows, so an index kept from a longer sale yields an
    // empty value.
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::TextAlignmentRole && index.column() < int(columns().size()))
        return alignmentOf(columns()[size_t(index.column())]);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // QStringList::value gives an empty text for a column past the end of the row instead of
    // failing.
    return m_rows[size_t(index.row())].value(index.column());
}

QVariant PosGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range go to the base class, which numbers the rows.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns().size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto& c = columns()[size_t(section)];
    // A column without a caption shows its field name.
    if (role == Qt::DisplayRole)
        return c.caption && *c.caption ? QString::fromUtf8(c.caption) : QString::fromLatin1(c.field);
    if (role == Qt::TextAlignmentRole)
        return alignmentOf(c);
    return {};
}

bool PosGridModel::load(QSqlDatabase db, QString* error)
{
    QStringList names;
    for (const auto& c : columns())
        names << QStringLiteral("\"%1\"").arg(QLatin1String(c.field));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Line numbers are text, so they are sorted as numbers first: "100" comes after "99", where
    // text order would put it before. The second key settles equal numbers written differently,
    // such as "1" and "01".
    if (!q.exec(QStringLiteral("SELECT %1 FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER), Ord_No").arg(names.join(", ")))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // Filled aside and handed over at the end, so a failed query leaves the shown rows untouched.
    std::vector<QStringList> rows;
    const int n = int(columns().size());
    while (q.next()) {
        QStringList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << Money::storedText(q.value(i));
        rows.push_back(std::move(r));
    }
    setRows(std::move(rows));
    return true;
}

// Does not sort: the lines must already be in line-number order for the grid to match what load
// would show.
void PosGridModel::setLines(const std::vector<PosLine>& lines)
{
    std::vector<QStringList> rows;
    rows.reserve(lines.size());
    for (const PosLine& l : lines) {
        QStringList r;
        r.reserve(int(members().size()));
        for (QString PosLine::*m : members())
            r << l.*m;
        rows.push_back(std::move(r));
    }
    setRows(std::move(rows));
}

QString PosGridModel::ordNo(int row) const
{
    // The position of the key column, searched once; -1 when the grid has no such column, and then
    // each row answers with an empty text.
    static const int col = [] {
        for (size_t i = 0; i < columns().size(); ++i)
            if (qstricmp(columns()[i].field, "Ord_No") == 0)
                return int(i);
        return -1;
    }();
    return row >= 0 && row < int(m_rows.size()) && col >= 0 ? m_rows[size_t(row)].value(col) : QString();
}

void PosGridModel::setRows(std::vector<QStringList> rows)
{
    // The same number of rows only changes texts: the view keeps its selection and widths.
    m_reset = rows.size() != m_rows.size() || m_rows.empty();
    // Going from 3 lines to 4 resets, 3 to 3 does not. An empty model also resets, because the
    // change signal below would otherwise name row -1 as its last.
    if (m_reset) {
        // The rows must be swapped between the begin and end calls, since views drop their indexes
        // at the first and read the new counts at the second.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    m_rows = std::move(rows);
    // At least one row exists here, so both corner indexes are valid. Alignment is left out of the
    // roles because it depends on the column alone.
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
}
