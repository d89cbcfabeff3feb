#pragma once

// Empties the sale screen's print seams and answers every modal window at once, for a settle
// or a save timed or run without any printer.
void quietPrintSeams();
