#pragma once

// The start sequence of the station: the data module first, then the sale screen and the
// other start-up windows in their order. Returns 0 when the windows are up and the event loop
// may run; otherwise the exit code (the database could not be opened, or the program must end).
int Create_StartUp_Windows();
// Frees what Create_StartUp_Windows made, the data module last.
void Destroy_StartUp_Windows();
