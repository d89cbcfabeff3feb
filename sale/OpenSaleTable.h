#pragma once
// The open sale's scratch table Pos_Data: reading its lines in line-number order, writing one
// line over its row or as a new row, and the grid text and line numbers the writes give.
#include "sale/PosLine.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace OpenSaleTable {

// The highest line number a sale can hold (Ord_No has three characters).
constexpr int MaxLines = 999;

// The line number as Ord_No: at least two digits ("01", "99", "100").
QString ordNoText(int lineNo);
// The grid text: the promotion mark, the name (a short name padded with full-width spaces to
// 10 code page 950 bytes), then "_" temperature "_" taste "/" take type.
QString gridText(const PosLine& line);

// Every line in line-number order. false + *error on a database error.
bool load(QSqlDatabase db, std::vector<PosLine>* lines, QString* error);
// The line with this Ord_No; *found false when there is none.
bool find(QSqlDatabase db, const QString& ordNo, PosLine* line, bool* found, QString* error);
// Whether the line with this Ord_No is there (*found); false + *error on a database error.
bool contains(QSqlDatabase db, const QString& ordNo, bool* found, QString* error);
int lineCount(QSqlDatabase db, QString* error = nullptr);

enum class WriteResult { Written, NotFound, TooManyLines, Failed };
// Tmp_App's write. update: overwrite the row whose Ord_No is line->Ord_No (NotFound, and
// nothing written, when there is none). Otherwise append: *lineNo starts again at 0 when the
// table is empty, the line gets *lineNo + 1 as Ord_No; a line beyond MaxLines is refused
// (TooManyLines, nothing written, *lineNo unchanged). Every write composes Pdc_Show_Tmp and sets
// Prn_Qty to the quantity.
WriteResult write(QSqlDatabase db, PosLine* line, bool update, int* lineNo, QString* error);
// Sets the columns every write gives a constant (Per, Per_Amt, Dis_Share, TTT_Share) as the
// row holds them after the write.
void setWrittenConstants(PosLine& line);
// Stores a line over its row as it stands (the promotion engine's own writes).
bool store(QSqlDatabase db, const PosLine& line, QString* error);
// The same for several lines, with one prepared statement.
bool store(QSqlDatabase db, const std::vector<const PosLine*>& lines, QString* error);

}  // namespace OpenSaleTable
