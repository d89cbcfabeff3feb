#pragma once
// The scratch database commits in a write-ahead log that is synced only at its checkpoints: a
// commit survives a kill of the program, but a power cut keeps only what reached the disk. What
// the next start needs to finish or tell an act (the invoice paper's state with its queued lines,
// a roll intent, a due invoice, a printed line's removal from its queue, a held order settled) is
// committed inside a SyncedCommits scope: each commit made there returns once the log holding it
// (and everything committed before it) is flushed to the disk.
#include <QSqlDatabase>

class SyncedCommits {
public:
    explicit SyncedCommits(QSqlDatabase db);
    ~SyncedCommits();
    SyncedCommits(const SyncedCommits&) = delete;
    SyncedCommits& operator=(const SyncedCommits&) = delete;

private:
    QSqlDatabase m_db;
};
