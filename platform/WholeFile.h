#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes of the files the station keeps beside its database, checked through to the disk.
//
// A buffered write can be refused only when the buffer is flushed, and Qt 6.4's
// QSaveFile::commit() flushes, ignores that refusal and renames an empty or half file over the
// old one. These routines flush and sync themselves and look at every step, so a full disk or a
// file-size limit is reported, never taken for a write that was done.
namespace WholeFile {

// Makes `bytes` the whole content of `path` through a temporary file in the same folder that is
// renamed over the old file only once every byte is on the disk. On any refusal the temporary
// file is dropped, the old file stays as it was, `*error` (if given) holds "<path>: <reason>" and
// the call returns false. After the rename the folder is synced too, so the new name survives a
// power cut; a refused folder sync returns false with the new content already in place (the
// reason says so). `permissions`, when set, are the new file's from its first byte on.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
           QFileDevice::Permissions permissions = {});

// Adds `bytes` to the end of `path` (made when missing), through to the disk. On any refusal the
// file is cut back to the length it had, so no part of `bytes` stays in it, and false is returned
// with the reason in `*error`.
bool append(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace WholeFile
