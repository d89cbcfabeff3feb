#pragma once
#include <QString>

// Error paths that must reach the cashier even when the error log itself is refused (a full
// disk takes the station database's commit and the log line together).
//
// Log_Err throws when the line cannot be written; a handler that lets that throw end it skips
// its own message and its last steps. These routines never throw for the log: a refused line's
// reason is shown in the error box, once in an event however many lines it refuses, and the
// caller goes on.

// Writes `text` to the error log; returns false (having shown why) when the log refused it.
bool Log_Err_Told(const QString& text);

// Writes `text` to the error log where the cashier has been told already (or where nothing is
// to be told): a refused line is dropped without a word.
void Log_Err_Quietly(const QString& text);

// Shows `message` in the message box first, then writes `logLine` (the message itself when
// empty) to the error log as Log_Err_Told does.
void Tell_Then_Log(const QString& message, const QString& logLine = QString());
