#include "platform/SilentRefusal.h"

#include <QtGlobal>

namespace {

EventErrorHandler& handler()
{
    static EventErrorHandler h;
    return h;
}

void report(const QString& text)
{
    if (handler()) {
        try {
            handler()(text);
            return;
        } catch (const std::exception& e) {
            // The error handling itself failed (the log cannot be written, say): keep both texts.
            qWarning("event error not shown: %s (%s)", qUtf8Printable(text), e.what());
            return;
        } catch (...) {
        }
    }
    qWarning("event ended by an error: %s", qUtf8Printable(text));
}

}  // namespace

void refuseSilently() { throw SilentRefusal(); }

void setEventErrorHandler(EventErrorHandler h) { handler() = std::move(h); }

bool runEvent(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const SilentRefusal&) {
        return false;
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        report(QStringLiteral("unknown error"));
        return false;
    }
}
