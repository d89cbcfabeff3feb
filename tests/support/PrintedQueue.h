#pragma once
// What a printer gets from its print queue, read the way the printer gets it: the queue's rows
// sent through the station's own drain, so a test sees the lines the till's transactions
// queued, and nothing else.
#include "output/PrintQueue.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace PrintedQueue {

// Drains queue now, as its printer's drain does, into memory: one entry per row (its text then
// its echo) in id order, every row taken removed from the queue. The next call gets only what
// was queued after this one. A row the drain could not read or remove fails the test.
QList<QByteArray> takeLines(QSqlDatabase tmp, const char* queue = PrintQueue::First);

// The same joined into the bytes the printer is sent. With portFile (the file of a printer on a
// file port, which the sale screen's drain timer may have written to already), what that file
// holds comes first, and the file is removed.
QByteArray take(QSqlDatabase tmp, const char* queue = PrintQueue::First, const QString& portFile = {});

}  // namespace PrintedQueue
