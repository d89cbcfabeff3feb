#pragma once

// Ends the station on SIGTERM, SIGINT or SIGHUP as its own close does, without the question:
// logged (with a line for each payment held for the open sale, which goes with no sale; a log
// that refuses a line holds nothing up), the sale screen's ports and timers stopped, no further statement run, the event loop
// (with every modal window open on it) ended with exit code 0; the program's end then releases
// the scratch tables and the database connection.
// Installs the handlers; call once, after the application object and before the first
// database call. False when the handlers cannot be installed.
bool Install_Signal_Shutdown();

// What a received signal runs (also called by tests): safe to call more than once.
void End_Station_On_Signal(int signo);
