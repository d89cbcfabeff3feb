#pragma once
// The checked download of a new update companion. Head office announces the file beside it
// (the same address + ".sha256": its SHA-256 in hex and its size in bytes, one line) and signs
// it (the same address + ".sig": the Ed25519 signature of the file under head office's key,
// station.ini [Update] PublicKey). The file is written under a temporary name in the program
// folder and replaces the companion only when its size and digest match the announcement and
// the signature is head office's; the signature is checked over a read-only mapping of that
// file, so the station never holds the file in its own memory. The start of the companion
// checks its digest against [Update] Sha256 of station.ini. The change goes in steps that each
// leave a companion that starts: the new digest is stored as [Update] Sha256New, the file is
// renamed into place, then Sha256 takes the new digest and Sha256New is removed (a start that
// finds the file matching Sha256New finishes the change). Anything else, and a station without
// a usable key, leaves the old companion and its digest as they were.
#include "core/HttpFetch.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>

class UpdateDownload {
public:
    enum class Outcome { Running, Replaced, Unchanged, Failed, Cancelled };

    // "http://" + [Fb] path of FormBrannoc.ini (default: [Update] Host of station.ini +
    // "/Quendal/src/") + the companion's file name.
    static QString address();
    static QString fileName();
    // The date the station asks "newer than" (5 February 2013).
    static QDateTime newerThan();

    explicit UpdateDownload(const QString& url = address());
    ~UpdateDownload();

    // Moves the download on; true while it runs.
    bool step();
    void cancel();

    Outcome outcome() const { return m_outcome; }
    QString reason() const { return m_reason; }  // what the cashier is told
    qint64 received() const;
    qint64 total() const { return m_size; }  // the announced size, -1 before the announcement
    double speed() const;

    // Called after each step of putting a new file in place: "digest-stored" (Sha256New
    // written), "renamed" (the file in place), "digest-set" (Sha256 written). Tests end the
    // program there to see that every step leaves a companion that starts.
    std::function<void(const char* step)> afterStep;

private:
    enum class Stage { Note, File, Signature };
    void fail(const QString& why);
    void readNote();
    void startFile();
    void fileReceived();
    void signatureReceived();
    bool signatureMatches(QString* why);
    void dropFile();
    void reached(const char* step);
    bool fetchFailed(const QString& what);

    QString m_url;
    QString m_key;  // head office's public key
    Stage m_stage = Stage::Note;
    std::unique_ptr<HttpFetch> m_fetch;
    QByteArray m_note;
    QByteArray m_signature;
    std::unique_ptr<QTemporaryFile> m_file;  // the file as received, beside the companion
    QByteArray m_digest;  // announced, lower-case hex
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_size = -1;
    bool m_announced = false;
    bool m_tooLong = false;
    Outcome m_outcome = Outcome::Running;
    QString m_reason;
};
