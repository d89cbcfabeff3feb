/*
 * Keeps one borrowed pointer per scan target for the whole process; other target numbers are
 * ignored.
 */
#include "sale/IScanReceiver.h"

namespace {
IScanReceiver* g_receivers[3] = {};
}

void ScanReceivers::set(int target, IScanReceiver* r)
{
    if (target >= 1 && target <= 2)
        g_receivers[target] = r;
}

IScanReceiver* ScanReceivers::get(int target) { return target >= 1 && target <= 2 ? g_receivers[target] : nullptr; }
