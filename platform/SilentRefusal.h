#pragma once
#include <exception>
#include <functional>

// A routine that finds itself in the wrong state ends the whole event silently by
// throwing SilentRefusal; every event entry point runs its body through runEvent.
struct SilentRefusal : std::exception {
    const char* what() const noexcept override { return "silent refusal"; }
};

[[noreturn]] void refuseSilently();

// Runs one event body: a silent refusal ends it quietly; any other exception is logged
// so that none crosses into the event loop. Returns false when the body did not complete.
bool runEvent(const std::function<void()>& body);
