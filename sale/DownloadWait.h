#pragma once
// The sale screen's wait for the product-download companion: first for its socket to appear
// (the companion started and listens), then while it exists; both bounded. The user-interface
// thread blocks meanwhile, as the station does during a download.
#include <QtGlobal>

#include <functional>

namespace DownloadWait {

enum class End {
    Closed,      // the companion came and went
    NeverCame,   // no socket within the start bound
    TimedOut,    // still there at the wait bound
};

struct Seams {
    std::function<bool()> running;        // the companion's socket exists
    std::function<qint64()> nowMs;        // a monotonic clock
    std::function<void(int ms)> sleepMs;  // the pause between two looks
};

// Polls every pollMs: up to startSeconds for the companion to appear, then up to waitSeconds
// while it exists.
End wait(int startSeconds, int waitSeconds, const Seams& s, int pollMs = 200);

}  // namespace DownloadWait
