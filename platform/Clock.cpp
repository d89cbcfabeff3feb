/*
 * Holds one process-wide clock pointer that starts at the system clock and returns to it on null.
 */
#include "platform/Clock.h"

namespace {
class SystemClock : public IClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
SystemClock g_system;
IClock* g_clock = &g_system;
}  // namespace

IClock& posClock() { return *g_clock; }
void setPosClock(IClock* clock) { g_clock = clock ? clock : &g_system; }
