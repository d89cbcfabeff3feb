#pragma once
// Reads of a Firebird connection that are made very often (item entry reads the product on every
// scan): each statement is prepared once and kept, and every use runs in a read-only
// read-committed transaction of its own, which sees the newest committed rows, does not hold
// back the engine's garbage collection and, being read-only, does not write the database header.
// Qt's driver cannot do this: its transactions are read-write snapshots, and a query kept
// prepared keeps the transaction of its first use, with the rows as they were then.
//
// The statements run on the connection's attachment through the engine's client library. Uses
// may be grouped in a Batch (one transaction for the group); a batch is ended before the caller
// shows anything, so no transaction stays open while the program waits. The object must not
// outlive its connection; after a reconnect the statements are prepared again.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class KeptReads {
public:
    explicit KeptReads(QSqlDatabase db);
    ~KeptReads();
    KeptReads(const KeptReads&) = delete;
    KeptReads& operator=(const KeptReads&) = delete;

    // Runs the statement (sql must stay valid and unchanged while this object lives: it is the
    // key of the kept statement) with the values bound in order, and gives at most maxRows rows.
    // Values are texts or null; columns come as Qt's driver gives them (texts, numbers, dates;
    // null as an invalid QVariant). false + *error on a database error.
    bool select(const char* sql, const QVariantList& binds, int maxRows, std::vector<QVariantList>* rows,
                QString* error);

    // The uses inside one transaction: started at the first use, committed by end() or at the
    // end of the scope. Batches nest; the outermost one ends the transaction.
    class Batch {
    public:
        explicit Batch(KeptReads& reads);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void end();

    private:
        KeptReads* m_reads;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
