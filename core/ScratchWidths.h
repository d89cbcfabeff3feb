#pragma once
#include <QSqlDatabase>
#include <QString>

// Text fields of the scratch tables hold at most their width in code page 950 bytes (a Chinese
// character takes two), as the station's original table files did: a longer text is cut at the
// write, never in the middle of a character, so every reader sees what a writer could store.
// SQLite keeps any length, so the cut is done by triggers of the scratch connection.
namespace ScratchWidths {

// The longest front of text that takes at most n code page 950 bytes.
QString cut(const QString& text, int n);

// Makes the cut function known to the connection (done by installTriggers too).
bool installFunctions(QSqlDatabase db, QString* error);

// Puts the cut on every text field of the table that is declared VARCHAR(n): one trigger after
// an insert and one after an update, kept in the connection only (a program that opens the
// scratch file without the functions still reads and writes it). Nothing is changed when the
// triggers are already there as they would be made.
bool installTriggers(QSqlDatabase db, const QString& table, QString* error);

}  // namespace ScratchWidths
