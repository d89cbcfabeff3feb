/*
 * Reads the process's memory figures from /proc/self and the glibc heap counters; settle() returns
 * the baseline that peakMiB and keptMiB subtract.
 */
#include "bench/support/MemoryUse.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>

double statusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // For "VmRSS:   2048 kB" the key is cut off, the rest trimmed and the first word, 2048,
    // converted.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(key))
            return l.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

double settle()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 resets the kernel's peak figure, VmHWM, to the current resident size.
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return statusKiB("VmRSS:");
}

double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

double peakMiB(double rssBefore) { return (statusKiB("VmHWM:") - rssBefore) / 1024; }

double keptMiB(double rssBefore) { return (statusKiB("VmRSS:") - rssBefore) / 1024; }
