#pragma once
#include <QString>

#include <exception>
#include <functional>

// A routine that finds itself in the wrong state ends the whole event silently by
// throwing SilentRefusal; every event entry point runs its body through runEvent.
struct SilentRefusal : std::exception {
    const char* what() const noexcept override { return "silent refusal"; }
};

[[noreturn]] void refuseSilently();

// Runs one event body: a silent refusal ends it quietly; any other error ends it through the
// general error handling (the error box and the error log), so that none crosses into the
// event loop. Returns false when the body did not complete.
bool runEvent(const std::function<void()>& body);

// The event bodies runEvent runs, counted in turns: the start and the end of each body move the
// turn on, so what is done once for the event under way (the station database's link check) is
// done again once a nested event (a key of a window the event opened) has run.
quint64 eventTurn();
// True while the code runs straight inside an event body: false outside every body, and inside
// a nested event loop that no body of its own wraps (an error thrown there meets no wrapper).
bool inEventBody();

// The general error handling that runEvent hands an error's text to. The station core installs
// the one that shows and logs it; nullptr restores the fallback, which writes to the Qt log.
using EventErrorHandler = std::function<void(const QString& text)>;
void setEventErrorHandler(EventErrorHandler handler);
