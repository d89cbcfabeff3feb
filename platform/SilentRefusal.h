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

// The general error handling that runEvent hands an error's text to. The station core installs
// the one that shows and logs it; nullptr restores the fallback, which writes to the Qt log.
using EventErrorHandler = std::function<void(const QString& text)>;
void setEventErrorHandler(EventErrorHandler handler);
