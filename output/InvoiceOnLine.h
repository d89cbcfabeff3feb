#pragma once
// The sale screen's one question of the line-by-line paper that the keys starting a new sale ask.

// Whether items of the open sale are on a line-by-line paper not ended yet (print mode 1, an
// item printed). Whatever the invoice switch came to since, a hold or a void of the sale ends
// that paper, and the keys that start a new sale over it are refused.
bool Inv_OnLine_Items_On_Paper();
