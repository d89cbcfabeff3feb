#include "core/ScratchSync.h"

#include <QSqlQuery>

namespace {

// Scopes opened and not yet closed: a scope inside another keeps the outer one's mode.
int g_depth = 0;

void setSynchronous(QSqlDatabase db, const char* mode)
{
    // Outside any transaction, where SQLite takes the setting for the next commit.
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA synchronous = %1").arg(QLatin1String(mode)));
}

}  // namespace

SyncedCommits::SyncedCommits(QSqlDatabase db) : m_db(db)
{
    if (g_depth++ == 0)
        setSynchronous(m_db, "FULL");
}

SyncedCommits::~SyncedCommits()
{
    // Every other commit of the connection keeps its everyday mode (core/ScratchTables.cpp).
    if (--g_depth == 0)
        setSynchronous(m_db, "NORMAL");
}
