#pragma once
// The touch ordering panels without their widgets: the type, class and product lists, their
// paging, the list position of a pressed button and what a product press does.
#include <QString>
#include <QVariant>

#include <vector>

namespace Touch {

// One entry of a panel list. For types: code = type code. For classes: code = class id,
// typeNo = its type. For products and income/expense items: code = product code, price =
// the price text ("$" + price), kind "" a product of the class, "1" a promotion entry,
// "2" a mix-and-match entry.
struct Entry {
    QString code;
    QString caption;
    QString price;
    QString kind;
    QString typeNo;
    bool emphasised = false;  // a class whose DM_YN is "Y"
};

// What one page shows: for buttons 1..size the list position (1-based) of the entry it
// carries, 0 for a button left cleared; and whether the paging controls are active.
struct PageView {
    std::vector<int> positions;  // index 0 unused
    bool prevActive = false;
    bool nextActive = false;
};

// A list of entries shown `size` at a time. `count` is the N of the paging rule: the number
// of entries, except for products, where only entries of empty kind count.
class PagedList {
public:
    explicit PagedList(int size) : m_size(size) {}

    // A fresh list: the first page is shown (as many entries as there are buttons).
    void load(std::vector<Entry> entries, int count = -1);
    void clear() { load({}); }

    // The paging rule of the panels, as the station has always paged them.
    PageView nextPage();
    PageView prevPage();
    // The first page as a load shows it.
    PageView firstPage() const;

    int size() const { return m_size; }
    int count() const { return m_count; }
    int entries() const { return int(m_list.size()); }
    int lastShown() const { return m_lastShown; }
    int pageIndex() const { return m_pageIndex; }
    // The list position of button `tag` on the page shown.
    int position(int tag) const { return tag + m_pageIndex * m_size; }
    // The entry at a 1-based list position, nullptr outside the list.
    const Entry* at(int position) const;

private:
    int m_size;
    std::vector<Entry> m_list;
    int m_count = 0;
    int m_lastShown = 0;
    int m_pageIndex = 0;
};

// What a product press does to the sale.
enum class PressAction { NewLine, ChangeLine, NewThenChange };
// kind: the entry's kind; optionsChosen: the current line's option numbers are not empty;
// hasLines: an open sale holds lines (a saved sale still on screen counts as none).
PressAction productPress(const QString& kind, bool optionsChosen, bool hasLines);

// Button caption of a product or item: the first 30 code page 950 bytes of the name (a
// double-byte character that does not fit whole is left out) followed by 23 blanks.
QString caption30(const QString& name);

// ROC business date "YYY/MM/DD" to Gregorian "YYYY/MM/DD"; empty when the year is no number.
QString gregorian(const QString& rocDate);

// The product column of the station's price column setting A96: "1" GEN_PRICE, "2" STD_PRICE,
// "3" N_PRICE, "4" P_PRICE; empty for any other value.
const char* priceColumn(const QString& a96);

// A price or number column as the panels write it: whole values without decimals, empty
// for a missing value.
QString numberText(const QVariant& v);

}  // namespace Touch
