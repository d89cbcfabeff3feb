/*
 * Runs event bodies behind one set of catches and keeps, per thread, a turn counter and a stack of
 * the event-loop levels its open bodies started at. runEvent pushes and pops that stack;
 * inEventBody compares its top with the current level to tell code run directly by a body from
 * code in a nested loop.
 */
#include "platform/SilentRefusal.h"

#include <QThread>
#include <QtGlobal>

#include <vector>

namespace {

struct EventBodies {
    quint64 turn = 0;
    std::vector<int> loopLevels;  // the event-loop level each open body runs at, innermost last
};

EventBodies& bodies()
{
    thread_local EventBodies b;
    return b;
}

int loopLevel() { return QThread::currentThread()->loopLevel(); }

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

quint64 eventTurn() { return bodies().turn; }

bool inEventBody()
{
    const EventBodies& b = bodies();
    // A body started at level 1 that opens a dialog is at level 2 inside it: false there until a
    // nested runEvent pushes 2.
    return !b.loopLevels.empty() && b.loopLevels.back() == loopLevel();
}

bool runEvent(const std::function<void()>& body)
{
    EventBodies& b = bodies();
    ++b.turn;
    b.loopLevels.push_back(loopLevel());
    // Declared outside the try, so the body still counts as open while report runs.
    struct Leave {
        EventBodies& b;
        ~Leave()
        {
            b.loopLevels.pop_back();
            ++b.turn;
        }
    } leave{b};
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
