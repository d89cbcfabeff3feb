#pragma once
#include <QString>

// Appends one time-stamped line "<date time>text" to ErrMessage.TXT in the program folder.
// Throws std::runtime_error when the file cannot be opened or written.
void Log_Err(const QString& text);
