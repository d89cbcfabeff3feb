#pragma once

// Empties the sale screen's invoice and ticket print seams and answers every modal window at
// once, for a settle or a save timed or run without any printer. What the save queues for the
// first printer itself (the drawer kick) stays in its queue.
void quietPrintSeams();
