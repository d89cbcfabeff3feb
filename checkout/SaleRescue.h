#pragma once
#include "checkout/SaleSnapshot.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The rescue file of a sale whose save failed: everything the save was about to store, as
// labelled text lines (code page 950, CR LF), so the sale can be keyed in again or mended by
// hand. The program never reads it back.

// The file's text. Its values are the ones the rows of the same snapshot would hold.
QByteArray rescueText(const SaleSnapshot& s);
// The sale as the rescue file shows it after a failed save, from the snapshot taken before the
// save's invoice take: only a line already printed line by line (PRN_Code "Y") keeps its
// invoice number, which is on the paper. Any other line's number went back to the roll with the
// rollback, or was never taken; the next sale prints it, so the file must not name it.
SaleSnapshot rescueSale(SaleSnapshot beforeSave);
// "ERR" + the calendar date (yyyymmdd, not the business date) + register + sequence + ".TXT".
QString rescueFileName(const SaleSnapshot& s, const QDate& today);
// Writes the file into folder under a temporary name and renames it into place, readable and
// writable by the station user only; an earlier file of the same name stays until the new
// one is whole. false + *error (with the path) when it cannot be written.
bool writeRescueFile(const QString& folder, const SaleSnapshot& s, const QDate& today, QString* path,
                     QString* error);
