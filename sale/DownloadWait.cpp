/*
 * Polls through the caller's seams in two phases, first until running() turns true, then until it
 * turns false, with the second bound counted from the end of the first phase.
 */
#include "sale/DownloadWait.h"

namespace DownloadWait {

End wait(int startSeconds, int waitSeconds, const Seams& s, int pollMs)
{
    const qint64 start = s.nowMs();
    while (!s.running()) {
        if (s.nowMs() - start >= qint64(startSeconds) * 1000)
            return End::NeverCame;
        s.sleepMs(pollMs);
    }
    const qint64 came = s.nowMs();
    while (s.running()) {
        if (s.nowMs() - came >= qint64(waitSeconds) * 1000)
            return End::TimedOut;
        s.sleepMs(pollMs);
    }
    return End::Closed;
}

}  // namespace DownloadWait
