#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// A disk for tests that keeps only what was flushed: a flushfs mount over a backing folder.
// Every write is seen at once through the mount; it reaches the backing folder (the "disk")
// only through fsync/fdatasync of its file or a descriptor opened O_SYNC/O_DSYNC. A cut
// throws every other write away, as a power cut does to a page cache. Creating, removing and
// renaming files and folders reach the disk at once.
class CutDisk {
public:
    CutDisk() = default;
    CutDisk(const CutDisk&) = delete;
    CutDisk& operator=(const CutDisk&) = delete;
    ~CutDisk();  // unmounts
    // Whether such a disk can run on this machine; *why says what is missing when not.
    static bool available(QString* why);
    // Mounts mountDir over backingDir (both made when missing); false + *error when it did not.
    bool mount(const QString& backingDir, const QString& mountDir, QString* error);
    // Puts the files of folder on the disk (copied into backingDir before the mount: that much is
    // flushed) and mounts it over mountDir. A path of folder (relative to it) that starts with one
    // of keptOff stays off the disk; an entry ending in "/" keeps off that folder only, not the
    // files whose names begin like it (station.ini beside station/).
    bool mountCopyOf(const QString& folder, const QString& backingDir, const QString& mountDir,
                     const QStringList& keptOff, QString* error);
    // Throws away every write not flushed. The processes that wrote must be gone (killed) first.
    bool cut(QString* error);
    // A cut after which the kernel had already written back what was written more than
    // `seconds` ago: only the writes of the last `seconds` are thrown away.
    bool cutLosingLast(int seconds, QString* error);
    bool unmount(QString* error = nullptr);
    bool mounted() const;
    // How many cuts threw something away (the tests print it, so a run that cut nothing shows).
    int cutsThatLostWrites() const { return m_cutsThatLost; }

private:
    bool ask(const QByteArray& command, QByteArray* answer, QString* error);

    QProcess m_daemon;
    QString m_mountDir;
    int m_cutsThatLost = 0;
};
