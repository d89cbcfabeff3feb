#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The payments held for the open sale, kept on disk from the moment one is held until it is
// stored with a sale or the sale is voided, so that a station stopped in between (a signal, a
// kill, a power cut) tells its next start what the customer paid with no sale to show for it.
struct HeldSale {
    QString date, mchNo, seq;  // the open sale: business date, register, sequence as shown
    // Each held payment as HeldPayments::takenInFull names it: the card's last four, the amount,
    // the terminal's receipt and approval numbers, the balance left.
    QStringList paid;
    // Set once a save of the sale sends its commit: seq is then the number it is stored under,
    // with its sale table, the changed sale's number and the save's transaction (which tell its
    // rows from a changed sale's earlier ones), so the next start can look the sale up.
    bool committing = false;
    QString tabMain, chgSalNo;
    qint64 transactionId = 0;
    QString salNo() const { return mchNo + seq; }
};

namespace HeldPaymentFile {

// "Held_Pay.TXT" in the program folder.
QString path();
// The file's text (UTF-8, one "NAME=value" line each, a PAID line per payment, an END line last).
QByteArray text(const HeldSale& h);
// The held sale the text names; false + *error when it is not such a file, or not all of one.
bool parse(const QByteArray& text, HeldSale* out, QString* error);
// Writes the file whole, checked on the disk before the rename; the station user alone reads
// it. false + *error (with the path).
bool write(const HeldSale& h, QString* error);
// Reads the file (at most a few kilobytes). false + *error (with the path) when it cannot be
// read or parsed; *bytes then holds what was read, for the cashier and the log.
bool read(HeldSale* out, QString* error, QByteArray* bytes);
// Removes the file; true when it is gone (or was never there), else false + *error.
bool remove(QString* error);
// What a damaged file still shows, as text on one line per line of the file (control bytes and
// undecodable ones dropped).
QStringList readable(const QByteArray& bytes);

}  // namespace HeldPaymentFile
