/*
 * Holds the paging arithmetic and the text rules of the touch panels. After load, firstPage
 * describes the opening page, and nextPage and prevPage move on from there through the shared last
 * position and page index. A pressed button goes through position to at, and productPress then
 * decides what happens to the sale.
 */
#include "sale/TouchPanelModel.h"

#include "platform/Text950.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace Touch {

void PagedList::load(std::vector<Entry> entries, int count)
{
    m_list = std::move(entries);
    // A negative count means that every entry counts. A smaller count limits nextPage and
    // prevPage, while firstPage still fills its buttons from the whole list.
    m_count = count < 0 ? int(m_list.size()) : count;
    m_lastShown = std::min(int(m_list.size()), m_size);
    m_pageIndex = 0;
}

PageView PagedList::firstPage() const
{
    PageView v;
    v.positions.assign(m_size + 1, 0);
    for (int b = 1; b <= m_size && b <= int(m_list.size()); ++b)
        v.positions[b] = b;
    v.prevActive = false;
    v.nextActive = m_count > m_size;
    return v;
}

// Continues after the last position shown. With 25 entries and 10 buttons the second page carries
// 11 to 20 and the third 21 to 25, leaving five buttons at 0 and nextActive false.
PageView PagedList::nextPage()
{
    PageView v;
    v.positions.assign(m_size + 1, 0);
    for (int b = 1; b <= m_size; ++b) {
        if (m_lastShown >= m_count)
            break;
        ++m_lastShown;
        v.positions[b] = m_lastShown;
    }
    v.prevActive = true;
    v.nextActive = m_lastShown < m_count;
    ++m_pageIndex;
    return v;
}

PageView PagedList::prevPage()
{
    PageView v;
    v.positions.assign(m_size + 1, 0);
    // Worked out from the page index, since a short last page makes the last position unusable for
    // this. From the third page, index 2, the start is 10 and positions 11 to 20 are shown again.
    int start = std::max((m_pageIndex - 1) * m_size, 0);
    for (int b = 1; b <= m_size; ++b) {
        if (start >= m_count)
            break;
        ++start;
        v.positions[b] = start;
    }
    m_lastShown = start;
    v.nextActive = true;
    // With 10 buttons, last position 20 is the second page and keeps going back active; 10 is the
    // first page and ends it.
    v.prevActive = !(m_lastShown < 2 * m_size);
    m_pageIndex = std::max(m_pageIndex - 1, 0);
    return v;
}

// Position 0, the mark of a cleared button, gives nullptr. The pointer refers into the list and is
// valid only until the next load or clear.
const Entry* PagedList::at(int position) const
{
    if (position < 1 || position > int(m_list.size()))
        return nullptr;
    return &m_list[size_t(position - 1)];
}

PressAction productPress(const QString& kind, bool optionsChosen, bool hasLines)
{
    if (kind.isEmpty()) {
        if (optionsChosen)
            return PressAction::NewLine;
        return hasLines ? PressAction::ChangeLine : PressAction::NewThenChange;
    }
    // Promotion and mix-and-match entries apply their promotion to a line of their product.
    if (optionsChosen || !hasLines)
        return PressAction::NewThenChange;
    return PressAction::ChangeLine;
}

QString caption30(const QString& name)
{
    return Text950::decode(Text950::cutBytes(Text950::encode(name), 30)) + QString(23, QChar(' '));
}

QString gregorian(const QString& rocDate)
{
    const int slash = rocDate.indexOf('/');
    bool ok = false;
    const int year = rocDate.left(slash < 0 ? rocDate.size() : slash).trimmed().toInt(&ok);
    if (!ok)
        return {};
    // The text from the slash on is kept as it is: "113/MM/DD" becomes "2024/MM/DD", and "113"
    // alone becomes "2024".
    return QStringLiteral("%1").arg(year + 1911, 4, 10, QChar('0')) + (slash < 0 ? QString() : rocDate.mid(slash));
}

const char* priceColumn(const QString& a96)
{
    if (a96 == "1")
        return "GEN_PRICE";
    if (a96 == "2")
        return "STD_PRICE";
    if (a96 == "3")
        return "N_PRICE";
    if (a96 == "4")
        return "P_PRICE";
    return "";
}

QString numberText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // The limit keeps the value within what a double holds exactly and a qint64 can take. 45.0
        // is written "45", and 45.5 falls through to "45.5".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString().trimmed();
}

}  // namespace Touch
