#pragma once
#include "checkout/SaleSnapshot.h"
#include "checkout/SettleSteps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A save of the open sale whose commit went out and whose answer never came: what that attempt
// wrote, what the customer had paid for it, and its rescue file. Until it is looked up, the
// station does not know whether the sale is stored.
struct UncheckedSave {
    SaleSnapshot sale;  // as the attempt wrote it, its invoice numbers in the lines
    qint64 transactionId = 0;
    QString rescueFile;
    QStringList invoiceNumbers;  // the numbers the attempt stored with its lines, in line order
    HeldPayments paid;           // the payments held for the sale at the attempt
    bool kept = false;           // read back from the file of an earlier run (its lines are gone)
    // Read back from a file that its run marked once the sale was known to be stored and its
    // papers went to print (the file itself could not be removed then).
    bool printed = false;
};

// The look-up kept on disk, so that a station killed or closed before it looks the sale up
// still does so at its next start: one small text file in the program folder, written whole
// (over a server link before the commit goes out, and removed once the commit's outcome is known).
// It holds what the look-up reads (date, register and sequence, the changed sale's number and
// transaction, the sale-table pair), the invoice numbers, the rescue file and what was paid.
namespace UncheckedSaveFile {

// "Save_Check.TXT" in the program folder.
QString path();
// The file's text (UTF-8, one "NAME=value" line each).
QByteArray text(const UncheckedSave& u);
// The save the text names, kept set; false + *error when it is not such a file.
bool parse(const QByteArray& text, UncheckedSave* out, QString* error);
// Writes the file whole under a temporary name, checked on the disk before the rename; the
// station user alone reads it (it names the stored-value card). false + *error (with the path).
bool write(const UncheckedSave& u, QString* error);
// Reads the file (at most a few kilobytes); false + *error when it cannot be read or parsed.
bool read(UncheckedSave* out, QString* error);
// A file that names another register's sale (a program folder copied to another till) is not
// this station's look-up: the words that say so, with its register and sale number; empty when
// the sale is of register mchNo.
QString ofAnotherRegister(const UncheckedSave& u, const QString& mchNo);
// Removes the file (and a marked copy) once the sale is looked up; false + *error when the
// file stays.
bool remove(QString* error);
// Marks the file as that of a sale known to be stored whose papers went to print (a file whose
// removal was refused: the next start must not call its papers unprinted). The mark overwrites
// the file's first line in place, which a folder that refuses new files or a full disk still
// allows; a file that refuses even that (made immutable) gets a marked copy beside it,
// "Save_Check_Printed.TXT", which `read` takes for the same save only. false + *error when
// neither can be written.
bool markPrinted(QString* error);

}  // namespace UncheckedSaveFile
