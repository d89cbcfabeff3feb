/*
 * Takes the waiting rows out of a print queue for a test to look at. Each function builds on the
 * one before: takeRows() reads and removes, takeLines() joins a row's text and echo, and take()
 * strings these together behind the port file's bytes.
 */
#include "tests/support/PrintedQueue.h"

#include <QFile>

#include <gtest/gtest.h>

namespace PrintedQueue {

QList<PrintQueue::Line> takeRows(QSqlDatabase tmp, const char* queue)
{
    const QString table = QString::fromLatin1(queue);
    QString error;
    const QList<PrintQueue::Row> rows = PrintQueue::rows(tmp, table, &error);
    if (!error.isEmpty())
        ADD_FAILURE() << "reading " << queue << ": " << error.toStdString();
    QList<PrintQueue::Line> lines;
    for (const PrintQueue::Row& r : rows) {
        // A row that cannot be removed ends the loop and is left out, so the result holds just the
        // rows that have left the queue.
        if (!PrintQueue::remove(tmp, table, r.id, &error)) {
            ADD_FAILURE() << "removing row " << r.id << " of " << queue << ": " << error.toStdString();
            break;
        }
        lines << PrintQueue::Line{r.text, r.echo};
    }
    return lines;
}

QList<QByteArray> takeLines(QSqlDatabase tmp, const char* queue)
{
    QList<QByteArray> sent;
    for (const PrintQueue::Line& l : takeRows(tmp, queue))
        sent << l.text + l.echo;
    return sent;
}

QByteArray take(QSqlDatabase tmp, const char* queue, const QString& portFile)
{
    QByteArray bytes;
    if (!portFile.isEmpty()) {
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        f.close();
        QFile::remove(portFile);
    }
    for (const QByteArray& l : takeLines(tmp, queue))
        bytes += l;
    return bytes;
}

}  // namespace PrintedQueue
