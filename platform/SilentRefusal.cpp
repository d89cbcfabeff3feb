#include "platform/SilentRefusal.h"

#include <QtGlobal>

void refuseSilently() { throw SilentRefusal(); }

bool runEvent(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const SilentRefusal&) {
        return false;
    } catch (const std::exception& e) {
        qWarning("event ended by an error: %s", e.what());
        return false;
    }
}
