#pragma once
// What a printer gets from its print queue, taken off the queue as the printer's drain takes
// it, so a test sees the lines the till's own transactions queued, and nothing else.
#include "output/PrintQueue.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace PrintedQueue {

// The rows of queue in id order, each removed once read, as the drain removes what it sent: the
// next call gets only what was queued after this one. A row that cannot be read or removed
// fails the test.
QList<PrintQueue::Line> takeRows(QSqlDatabase tmp, const char* queue = PrintQueue::First);

// The same, each row as the printer is sent it (its text, then its echo).
QList<QByteArray> takeLines(QSqlDatabase tmp, const char* queue = PrintQueue::First);

// The same joined into the bytes the printer is sent. With portFile (the file of a printer on a
// file port, which the sale screen's drain timer may have written to already), what that file
// holds comes first, and the file is removed.
QByteArray take(QSqlDatabase tmp, const char* queue = PrintQueue::First, const QString& portFile = {});

}  // namespace PrintedQueue
