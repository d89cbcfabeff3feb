#pragma once
// The tests' own print spooler (started by scripts/test-services.d/cupsd.sh): finding it and
// adding or removing its queues.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The folder it answers in (POS_CUPSD_DIR, else its folder under the temporary folder).
QString testSpoolerDir();
// Its socket, or empty when it is absent (a socket left by a spooler that ended counts as absent).
QString testSpoolerSocket();
// Runs lpadmin against the given spooler; bounded.
bool lpadmin(const QString& socketPath, const QStringList& args, QString* output);
// Points libcups at the spooler listening on socketPath (restore with restoreSpooler).
void useSpooler(const QString& socketPath);

// Points libcups at a spooler for its lifetime, then back at what it used before.
class SpoolerScope {
public:
    explicit SpoolerScope(const QString& socketPath);
    ~SpoolerScope();

private:
    bool m_had = false;
    QByteArray m_server;
};
