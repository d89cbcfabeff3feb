#pragma once
// A window that takes scanned codes while it is open (the product test window, the member
// inquiry windows). It registers itself for its scan target while shown and removes itself
// when it closes; with none registered a code for that target is dropped.
#include <QString>

class IScanReceiver {
public:
    virtual ~IScanReceiver() = default;
    // The code as scanned, before the route's clean-up (the product test lists it as scanned).
    virtual void scanRaw(const QString& code) { (void)code; }
    // The cleaned code: the window puts it into its code field and runs its lookup.
    virtual void scanCode(const QString& code) = 0;
};

namespace ScanReceivers {
// Scan_Target 1 (product test) or 2 (member inquiry); nullptr removes.
void set(int target, IScanReceiver* r);
IScanReceiver* get(int target);
}  // namespace ScanReceivers
