#pragma once
#include "core/Schema.h"

#include <QString>
#include <vector>

// The sale-table families: nine header/line pairs of one header layout and one line layout.
namespace SaleTables {

struct Pair {
    const char* header;
    const char* lines;
};

// The nine pairs in the order the connect procedure treats them.
const std::vector<Pair>& pairs();
// The six pairs NewTable_Create makes early when missing, in its order.
const std::vector<Pair>& earlyPairs();

// Full layouts (53 header, 59 line columns) in their final order on a new table.
const std::vector<SchemaColumn>& headerLayout();
const std::vector<SchemaColumn>& lineLayout();
// Columns a new table is created with (the rest are added by the column steps).
constexpr int kHeaderCreated = 43;
constexpr int kLineCreated = 39;

// Creates the table with its index when missing (no migration steps).
bool createHeaderIfMissing(SchemaEngine& e, const QString& table);
bool createLinesIfMissing(SchemaEngine& e, const QString& table);
// Create when missing, then every column step of the layout, in order.
bool migrateHeader(SchemaEngine& e, const QString& table);
bool migrateLines(SchemaEngine& e, const QString& table);

// A code as the line table's short code columns (BAR_CODE, V_BAR_CODE, V_PDC_NO) hold it:
// products and the open sale keep codes of up to 20 characters, those columns 15, so a longer
// code keeps its first 15 there, while PDC_NO and TEMPPRODID (20) keep it whole.
constexpr int kLineShortCode = 15;
inline QString lineShortCode(const QString& code) { return code.left(kLineShortCode); }

// True when name (any case) is a header or line table of one of the nine pairs.
bool isSaleTable(const QString& name);

}  // namespace SaleTables
