#pragma once
// A window's list read a page at a time as its grid scrolls. The rows held are one stretch of the
// statement's order, grown by a page at either end; each page is found by the order's key values
// of the row at that end (so a page costs the same wherever it lies, over an index in that order)
// and is its own short forward-only statement on the station connection, read and ended with its
// transaction within the key or scroll that asked for it: nothing of the list stays open on the
// connection between keys, and the memory it holds is the pages read, not the table.
#include "sale/ListRows.h"

#include <QString>
#include <QVariantList>

// One column of the list's order, ascending; a column that may be NULL sorts its NULLs first, as
// the engine orders them.
struct PagedKey {
    QString column;
    bool nullable = false;
};

// The statement of a paged list: "SELECT ... FROM ..." with a condition (its values bound) and a
// grouping, both optional, in the order of its key columns, which are among the columns selected
// and together tell every row apart.
struct PagedQuery {
    QString select;
    QString where;
    QVariantList binds;
    QString groupBy;
    QList<PagedKey> keys;
};

class PagedRows : public ListRows {
    Q_OBJECT
public:
    static constexpr int kPageRows = 100;
    explicit PagedRows(QObject* parent = nullptr, int pageRows = kPageRows);

    // The first page, the last page, or the rows around the first row at or after the key values
    // (one per key column); the list then holds only them. A page that cannot be read throws
    // std::runtime_error with the engine's message, and the list stays as it was.
    void openFirst(const PagedQuery& query);
    void openLast(const PagedQuery& query);
    // The row of the first row at or after the key values; the last row when none is, -1 when the
    // list is empty.
    int openAt(const PagedQuery& query, const QVariantList& key);

    // The page after the last row held, and the one before the first. Asked by the grid (its
    // scroll or a key), a page that cannot be read ends that event through its error handling.
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    bool canFetchBefore() const { return m_moreBefore; }
    void fetchBefore();

private:
    struct Page;
    // The page of the query past the key values from (from its start or end without them), in
    // the order's direction (after) or against it, the row of the values too when inclusive.
    Page read(const PagedQuery& query, const QVariantList* from, bool after, bool inclusive, int rows) const;
    QVariantList keyOf(int row) const;
    void open(const PagedQuery& query, const Page& before, const Page& after);
    void grow(bool after);

    int m_pageRows;
    PagedQuery m_query;
    bool m_moreBefore = false;
    bool m_moreAfter = false;
    bool m_busy = false;  // rows are being replaced or added
};
