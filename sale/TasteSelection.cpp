/*
 * Tracks the options chosen for one line and produces the texts and number string derived from
 * them. Sugar and ice texts change at once in their setters, while toppings take two steps:
 * setChosen only flips a flag, and rebuildGroup must follow before taste and tasteNo show it. The
 * string from tasteNo can later be given to restore, which refills the whole state.
 */
#include "sale/TasteSelection.h"

#include <QStringList>

TasteSelection::Kind TasteSelection::kindOf(int n)
{
    if (n >= 1 && n <= 9)
        return Kind::Sugar;
    if (n >= 10 && n <= 18)
        return Kind::Ice;
    if (n >= 19 && n <= 54)
        return Kind::Topping;
    return Kind::None;
}

// Integer division gives the group: 27 gives 8 / 9 = 0, 28 gives 9 / 9 = 1 and 54 gives 35 / 9 =
// 3.
int TasteSelection::groupOf(int n) { return kindOf(n) == Kind::Topping ? (n - 19) / 9 : -1; }

// The fixed width of two digits lets restore split the joined numbers without separators; 7
// becomes "07".
QString TasteSelection::number(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

void TasteSelection::clear() { *this = TasteSelection(); }

void TasteSelection::setSugar(int n, const QString& caption)
{
    m_sugar = n;
    m_sugarName = n ? caption : QString();
}

void TasteSelection::setIce(int n, const QString& caption)
{
    m_ice = n;
    m_iceName = n ? caption : QString();
}

void TasteSelection::setChosen(int n, bool on)
{
    if (n >= 1 && n <= 54)
        m_chosen[size_t(n)] = on;
}

void TasteSelection::rebuildGroup(int group, const std::array<QString, 55>& captions)
{
    if (group < 0 || group > 3)
        return;
    QStringList names;
    QString nos;
    // Group 1 covers 28 to 36. With 29 and 31 chosen, the numbers text becomes "2931".
    for (int n = 19 + group * 9; n < 28 + group * 9; ++n)
        if (m_chosen[size_t(n)]) {
            names << captions[size_t(n)];
            nos += number(n);
        }
    m_groupNames[size_t(group)] = names.join(',');
    m_groupNos[size_t(group)] = nos;
}

QString TasteSelection::temp() const { return m_sugarName + (m_sugar ? QStringLiteral(",") : QString()) + m_iceName; }

QString TasteSelection::taste() const
{
    QString t;
    for (int g = 0; g < 3; ++g) {
        t += m_groupNames[size_t(g)];
        if (!m_groupNames[size_t(g)].isEmpty())
            t += ',';
    }
    return t + m_groupNames[3];
}

QString TasteSelection::tasteNo() const
{
    QString s = (m_sugar ? number(m_sugar) : QString()) + (m_ice ? number(m_ice) : QString());
    for (const QString& g : m_groupNos)
        s += g;
    return s;
}

void TasteSelection::restore(const QString& tasteNo, const std::array<QString, 55>& captions)
{
    clear();
    const QString t = tasteNo.trimmed();
    // "031220" is read as sugar 3, ice 12 and topping 20. A single digit left at the end is not
    // read, and a pair that is no option number is skipped without shifting the pairs after it.
    for (int i = 0; i + 1 < t.size(); i += 2) {
        bool ok = false;
        const int n = t.mid(i, 2).toInt(&ok);
        if (!ok || kindOf(n) == Kind::None)
            continue;
        m_chosen[size_t(n)] = true;
        switch (kindOf(n)) {
        case Kind::Sugar:
            setSugar(n, captions[size_t(n)]);
            break;
        case Kind::Ice:
            setIce(n, captions[size_t(n)]);
            break;
        default: {
            const int g = groupOf(n);
            QString& names = m_groupNames[size_t(g)];
            if (!names.isEmpty())
                names += ',';
            names += captions[size_t(n)];
            m_groupNos[size_t(g)] += number(n);
        }
        }
    }
}
