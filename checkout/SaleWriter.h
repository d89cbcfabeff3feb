#pragma once
#include "checkout/SaleSnapshot.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Writes one sale from its snapshot in one transaction: the removals of a changed sale and of
// the earlier order a change reason names, the header, the invoice numbers, the lines and the
// card-terminal row. Nothing between the start and the commit waits, asks or processes events.
struct SaleWriteHooks {
    // Takes the sale's invoice numbers on the same connection after the header and sets each
    // line's Co_Name in the snapshot; returns an empty text, or the refusal text (the sale is
    // then rolled back). Unset: the lines keep their Co_Name.
    std::function<QString(SaleSnapshot&)> takeInvoice;
    // Reads on the same connection inside the transaction, after the rows and before the
    // commit, of what the steps after the save need from the server; returns an empty text, or
    // the engine's message (the sale is then rolled back).
    std::function<QString()> beforeCommit;
    // Called once the transaction's rows are written and its number read, just before the
    // commit goes out, with the snapshot as written (its invoice numbers in the lines): what a
    // station killed while the commit hangs must find at its next start is kept here. It may
    // not wait, ask or process events.
    std::function<void(const SaleSnapshot& s, qint64 transactionId)> commitGoing;
    // Called before commitGoing, with the same values: what the start needs to print the sale's
    // invoice after a stop is recorded here. A text refuses the commit (the save fails, nothing
    // is stored); it may not wait, ask or process events either.
    std::function<QString(const SaleSnapshot& s, qint64 transactionId)> dueGoing;
    // Called at fixed points of the write ("removals", "header", "line <k>" from 1, "card",
    // "commit" just before the commit) so a crash test can stop the program there.
    std::function<void(const QString& point)> pause;
};

struct SaleWriteResult {
    bool ok = false;
    // The step the failure came in: "Main" up to the header and the invoice numbers, "Mast"
    // from the lines on.
    QString step;
    QString error;    // the engine's message or the reason a row could not be built
    QString refusal;  // the invoice hook's or the due record's text when it refused (told as it stands)
    // The link broke at the commit itself: the commit may have reached the server and been
    // carried out there, so whether the sale is stored is not known until it is looked up.
    bool outcomeUnknown = false;
    // The save's transaction on the server, read before the commit of a changed sale (whose
    // earlier rows carry the same number): 0 otherwise.
    qint64 transactionId = 0;
};

SaleWriteResult writeSale(QSqlDatabase db, SaleSnapshot& s, const SaleWriteHooks& hooks = {});

// Whether the sale a save wrote is stored: its header row under its date and number in its
// pair; for a changed sale, the header row that transaction wrote. false + *error when the
// look-up fails.
bool saleStored(QSqlDatabase db, const SaleSnapshot& s, qint64 transactionId, bool* stored, QString* error);
