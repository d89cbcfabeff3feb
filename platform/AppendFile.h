#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// Adding bytes to the end of a file so that it ends up holding all of them or none.
//
// A write the disk refuses (no space left, a file-size limit, an I/O error) may have put part of
// the bytes into a regular file before it stopped; that part is cut away again, so that the same
// bytes written again stand in the file once and whole, never behind a piece of themselves.

// Opens `f` for appendOrCutBack, making a missing file: appending and unbuffered, so that a
// refusal comes back from the write itself and nothing is left in a buffer that the close would
// write after the file was cut back.
bool openToAppend(QFile& f);

// Writes `bytes` at the end of `f` (opened by openToAppend), and with `sync` hands them on to the
// disk too. Returns the reason of a refusal, after which the file has the length it had before
// the call; an empty string when every byte is in.
QString appendOrCutBack(QFile& f, const QByteArray& bytes, bool sync);

// A file printer or port file, open for whole writes. A regular file (or a missing one, which is
// made) keeps what earlier writes put in and takes each write whole or not at all, without a sync
// per write. A device (a printer's character device, a terminal) can be neither cut back nor
// synced: it takes the bytes as sent.
class AppendTarget {
public:
    explicit AppendTarget(const QString& path) : m_file(path) {}
    bool open(QString* reason);
    bool write(const QByteArray& bytes, QString* reason);

private:
    QFile m_file;
    bool m_device = false;
};
