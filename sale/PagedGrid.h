#pragma once
class PagedRows;
class QTableView;

// A grid over a list read a page at a time: the grid asks for the page after the last row itself
// once its scroll bar reaches the end (as it does of any list that can fetch more); this makes it
// ask for the page before the first row once its scroll bar reaches the start or its first row
// becomes current, keeping the row on top where it is on the screen. Call it once the grid has
// its list.
void followPages(QTableView* grid, PagedRows* rows);
