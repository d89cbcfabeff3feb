#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

// Where the station database lives and how the station logs in (station.ini [Database]).
struct StationDbConfig {
    QString path;      // a local file, or "host[/port]:path" for a Firebird server
    QString user;
    QString password;
    int serverWaitSeconds = 30;
    // How long the check before a settle or an entry waits for the server (at least 1 s).
    int linkCheckSeconds = 10;

    bool isServer() const;
    // The connection string the engine gets: the local file made absolute, or path unchanged.
    QString connectString() const;
    static StationDbConfig fromSettings();
};

namespace StationDb {
// The engine's messages of a client-library status vector, one a line.
QString statusText(const intptr_t* status);
// Creates an empty database (DEFAULT CHARACTER SET UTF8) at a local path. false + *error on failure.
bool createEmpty(const QString& connectString, const QString& user, const QString& password, QString* error);
// True when an engine message says the database file is not there (the server answered).
bool isMissingDatabase(const QString& engineText);
// Drops a database (local or on a server); false + *error when it cannot be attached or dropped.
bool dropDatabase(const QString& connectString, const QString& user, const QString& password, QString* error);
// Switches the forced writes of a database (every commit on disk before it returns) on or off;
// false + *error when it cannot be attached.
bool setForcedWrites(const QString& connectString, const QString& user, const QString& password, bool on,
                     QString* error);
// The statements of the creation script, in file order, read from the program's resources.
QStringList creationStatements();
// Renames a finished database file to its place and makes the rename durable (the folder is
// synced); false + *error when the rename fails.
bool moveIntoPlace(const QString& from, const QString& to, QString* error);
// Splits a script into statements at ";" ending a line; "--" comment lines are dropped.
QStringList splitScript(const QString& script);
// Runs the statements on an open connection, one commit each; false + *error at the first failure.
bool runStatements(const QString& connectionName, const QStringList& statements, QString* error);
}  // namespace StationDb
