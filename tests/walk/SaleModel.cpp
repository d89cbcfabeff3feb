#include "tests/walk/SaleModel.h"

#include <algorithm>

namespace WalkProducts {

namespace {

QString item(int i) { return QStringLiteral("47100010000%1").arg(i, 2, 10, QLatin1Char('0')); }

const QList<Product>& table()
{
    // Even prices, so that the half price halves them plainly.
    static const QList<Product> t{
        {item(1), 36, 36, 30, false, 0, false}, {item(2), 20, 18, 20, false, 0, false},
        {item(3), 46, 46, 40, false, 0, false}, {item(4), 16, 16, 16, false, 0, false},
        {item(5), 60, 60, 60, false, 10, false}, {item(6), 24, 24, 24, true, 0, false},
        // The medium tea is tax-free: another size of a keyed cup moves it between the tax kinds.
        {QStringLiteral("S"), 20, 20, 20, false, 0, true},  {QStringLiteral("M"), 30, 30, 30, true, 0, true},
        {QStringLiteral("L"), 40, 40, 40, false, 0, true},  {QStringLiteral("N1"), 40, 40, 40, false, 0, true},
        // The income and expense items of the voucher entry's touch panel.
        {QStringLiteral("Z1"), 50, 50, 50, false, 0, false}, {QStringLiteral("Z2"), 80, 80, 80, false, 0, false},
    };
    return t;
}

}  // namespace

QStringList itemCodes()
{
    QStringList r;
    for (int i = 1; i <= 6; ++i)
        r << item(i);
    return r;
}

QStringList drinkCodes() { return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("N1")}; }

QStringList voucherCodes() { return {QStringLiteral("Z1"), QStringLiteral("Z2")}; }

QString taxKind(const QString& code)
{
    const Product* p = find(code);
    return p && p->taxFree ? QStringLiteral("免稅") : QStringLiteral("應稅");
}

const Product* find(const QString& code)
{
    for (const Product& p : table())
        if (p.code == code)
            return &p;
    return nullptr;
}

QString groupCode() { return QStringLiteral("L"); }
// The tax-free item: its threshold price is a difference printed under its own tax kind.
QString thresholdCode() { return item(6); }

}  // namespace WalkProducts

using WalkProducts::find;

qint64 SaleModel::plainAmount(const Line& l)
{
    const WalkProducts::Product* p = find(l.code);
    if (l.half)
        return l.qty * p->price / 2 - l.allowance;
    return l.qty * (l.base + (l.topping ? WalkProducts::kToppingPrice : 0)) - l.allowance;
}

void SaleModel::addLine(const QString& code)
{
    const WalkProducts::Product* p = find(code);
    Line l;
    l.code = code;
    l.codes = {code};
    l.base = kind.member.isEmpty() ? p->price : p->member;
    l.ord = ++m_lastOrd;
    m_lines << l;
    m_current = int(m_lines.size()) - 1;
    if (m_lineByLine && !m_voucher && kind.sw == QLatin1String("Y") && m_paperOpen) {
        // The sale's roll paper is open: the line numbered just before the new one goes on it,
        // whatever the kind now is (the kind decides at the settle how the paper ends). When
        // that line was deleted none goes on; the lines not on the paper go at its end.
        for (int i = 0; i < m_current; ++i)
            if (m_lines[i].ord == l.ord - 1 && !m_lines[i].printed) {
                m_lines[i].printed = true;
                m_lines[i].printedAmount = amountOf(i);
                m_lines[i].printedCode = m_lines[i].code;
            }
    } else if (lineByLine()) {
        printAllButLast();
    }
}

void SaleModel::printAllButLast()
{
    m_paperOpen = true;
    for (qsizetype i = 0; i + 1 < m_lines.size(); ++i)
        if (!m_lines[i].printed) {
            m_lines[i].printed = true;
            m_lines[i].printedAmount = amountOf(int(i));
            m_lines[i].printedCode = m_lines[i].code;
        }
}

bool SaleModel::mayChange(int row) const
{
    return !m_newSale && row >= 0 && row < m_lines.size() && !m_lines[row].printed;
}

bool SaleModel::mayReprice(int row) const { return !m_newSale && row >= 0 && row < m_lines.size(); }

bool SaleModel::setQuantity(int qty)
{
    // A line at its threshold price keeps its quantity; a voucher's lines keep theirs.
    if (!mayChange(m_current) || m_lines[m_current].threshold || m_voucher)
        return false;
    m_lines[m_current].qty = std::max(1, qty);
    return true;
}

bool SaleModel::deleteCurrent()
{
    if (!mayChange(m_current))
        return false;
    m_lines.removeAt(m_current);
    m_current = std::min<int>(m_current, int(m_lines.size()) - 1);
    // No line left: the head stays on the roll with its number given back, and the next line
    // goes under it as a first line does, only when the sale prints line by line.
    if (m_lines.isEmpty())
        m_paperOpen = false;
    return true;
}

bool SaleModel::toggleTopping()
{
    if (!mayReprice(m_current) || !find(m_lines[m_current].code)->drink)
        return false;
    Line& l = m_lines[m_current];
    l.topping = !l.topping;
    if (l.half || l.card || l.group)
        m_plain = false;  // what the topping does to a repriced line is left open
    return true;
}

bool SaleModel::changeSize(const QString& code)
{
    if (!mayReprice(m_current))
        return false;
    Line& l = m_lines[m_current];
    if (l.half || l.card || l.allowance != 0 || l.group)
        m_plain = false;
    l.code = code;
    if (!l.codes.contains(code))
        l.codes << code;
    l.base = kind.member.isEmpty() ? find(code)->price : find(code)->member;
    l.group = false;
    return true;
}

bool SaleModel::joinGroup()
{
    if (!mayReprice(m_current))
        return false;
    Line& l = m_lines[m_current];
    if (l.code != WalkProducts::groupCode() || l.topping || l.half || l.card || l.allowance != 0)
        m_plain = false;
    l.group = true;
    return true;
}

bool SaleModel::lineAllowance(qint64 amount)
{
    if (!mayChange(m_current))
        return false;
    m_lines[m_current].allowance = amount;
    if (m_lines[m_current].group)
        m_plain = false;
    return true;
}

bool SaleModel::wholeSaleRepriceRefused() const
{
    // The half price and the card prices reprice every line: refused with no sale, and on a
    // line-by-line station once a line of the sale is on the paper.
    return m_newSale || m_lines.isEmpty() ||
           (m_lineByLine && std::any_of(m_lines.begin(), m_lines.end(), [](const Line& l) { return l.printed; }));
}

bool SaleModel::refusedByPaper(const QString& key) const
{
    if (m_newSale || m_lines.isEmpty())
        return false;
    if (key == QLatin1String("line-allowance"))
        return m_current >= 0 && m_current < m_lines.size() && m_lines[m_current].printed;
    return m_lineByLine && std::any_of(m_lines.begin(), m_lines.end(), [](const Line& l) { return l.printed; });
}

bool SaleModel::halfPrice()
{
    if (wholeSaleRepriceRefused())
        return false;
    for (Line& l : m_lines) {
        if (l.topping || l.group || l.card)
            m_plain = false;
        l.half = true;
    }
    m_current = int(m_lines.size()) - 1;  // each line was made current in turn
    return true;
}

bool SaleModel::cardPrices()
{
    if (wholeSaleRepriceRefused())
        return false;
    if (m_lines.isEmpty())
        return true;
    setCardPrices(!m_cardOn);
    return true;
}

void SaleModel::setCardPrices(bool on)
{
    m_cardOn = on;
    for (Line& l : m_lines) {
        const WalkProducts::Product* p = find(l.code);
        if (l.topping || l.group || l.half)
            m_plain = false;
        l.card = m_cardOn;
        l.base = m_cardOn ? p->card : p->price;
    }
    m_current = int(m_lines.size()) - 1;  // each line was loaded in turn
}

void SaleModel::kindChanged(bool wasPrinting)
{
    if (!m_lineByLine)
        return;
    Q_UNUSED(wasPrinting);
    // A sale that comes to print line by line opens its paper with every line but the newest. A
    // paper already open stays as it is whatever the kind: the settle ends it, as its invoice
    // when the kind is the roll's, else voided (the second printer's form then lists every item).
    if (lineByLine() && !m_paperOpen && !m_lines.isEmpty())
        printAllButLast();
}

QStringList SaleModel::endInterrupted()
{
    QStringList listed = printedLines();
    for (Line& l : m_lines)
        l.printed = false;
    m_paperOpen = false;
    m_history << listed;
    return listed;
}

qint64 SaleModel::groupSum() const
{
    qint64 units = 0;
    for (const Line& l : m_lines)
        if (l.group)
            units += l.qty;
    const qint64 each = find(WalkProducts::groupCode())->price;
    return units / WalkProducts::kGroupQty * WalkProducts::kGroupPrice + units % WalkProducts::kGroupQty * each;
}

qint64 SaleModel::thresholdAmount(int row) const
{
    qint64 rest = 0;
    for (int i = 0; i < m_lines.size(); ++i)
        if (i != row)
            rest += m_lines[i].group ? 0 : plainAmount(m_lines[i]);
    rest += groupSum();
    const Line& l = m_lines[row];
    return rest >= WalkProducts::kThresholdOver ? l.qty * WalkProducts::kThresholdPrice - l.allowance : plainAmount(l);
}

void SaleModel::settlePromotions()
{
    // The threshold's line keeps its quantity once the threshold price was on it. The promotion
    // is weighed against the rest of the amount due: with a second threshold line or an
    // allowance the model leaves open whether it held.
    for (int i = 0; i < m_lines.size(); ++i) {
        Line& l = m_lines[i];
        if (l.code != WalkProducts::thresholdCode() || l.threshold)
            continue;
        if (amountOf(i) < 0 || allowance() != 0)
            l.thresholdOpen = true;
        else if (amountOf(i) != plainAmount(l))
            l.threshold = true;
    }
}

bool SaleModel::quantityKnown() const
{
    return m_current < 0 || m_current >= m_lines.size() || m_lines[m_current].threshold ||
           !m_lines[m_current].thresholdOpen;
}

qint64 SaleModel::cupAllowance() const
{
    // Buy five, get one: a cup in six free at the banded average price of the cups (the lines
    // of no promotion).
    qint64 cups = 0, amount = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.group || (l.code == WalkProducts::thresholdCode() && amountOf(i) != plainAmount(l)))
            continue;
        cups += l.qty;
        amount += amountOf(i);
    }
    if (cups < 6 || amount <= 0)
        return 0;
    const qint64 average = (2 * amount + cups) / (2 * cups);  // halves away from zero
    const qint64 band = average >= 10 && average <= 89 ? average - average % 5 : 0;
    return cups / 6 * band;
}

QString SaleModel::settleRefusal() const
{
    // The card prices and the member are the sale's own keys, known through a refused write of
    // its lines too: the settle's check of them runs before anything is written.
    if (m_cardOn && kind.member.isEmpty())
        return QStringLiteral("ERR2_<貸放>資料異常");
    return {};
}

bool SaleModel::amountsPlain() const
{
    if (!m_plain || m_tainted)
        return false;
    // The threshold's rest is taken after the allowance: with both, the split is left open.
    const bool threshold = std::any_of(m_lines.begin(), m_lines.end(),
                                       [](const Line& l) { return l.code == WalkProducts::thresholdCode(); });
    if (threshold && allowance() != 0)
        return false;
    for (int i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].group && amountOf(i) < 0)
            return false;
    return true;
}

qint64 SaleModel::amountOf(int row) const
{
    const Line& l = m_lines[row];
    if (l.group)
        return -1;
    if (l.code == WalkProducts::thresholdCode()) {
        const auto n = std::count_if(m_lines.begin(), m_lines.end(),
                                     [](const Line& x) { return x.code == WalkProducts::thresholdCode(); });
        if (n != 1 || l.qty != 1 || l.half || l.card)
            return -1;
        // Six cups counting this one: whether the cups' allowance or the threshold comes first
        // (the threshold is weighed against the amount due after the allowance) is left open.
        qint64 cups = 0;
        for (const Line& x : m_lines)
            cups += x.group ? 0 : x.qty;
        if (cups >= 6)
            return -1;
        return thresholdAmount(row);
    }
    return plainAmount(l);
}

qint64 SaleModel::goods() const
{
    qint64 sum = 0;
    bool group = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].group) {
            group = true;
            continue;
        }
        const qint64 a = amountOf(i);
        sum += a < 0 ? plainAmount(m_lines[i]) : a;
    }
    return sum + (group ? groupSum() : 0);
}

qint64 SaleModel::due() const { return goods() - allowance(); }

qint64 SaleModel::allowance() const { return m_allowance > 0 ? m_allowance : cupAllowance(); }

qint64 SaleModel::surcharge() const
{
    qint64 s = 0;
    for (const Line& l : m_lines)
        s += l.qty * find(l.code)->surcharge;
    return s;
}

qint64 SaleModel::taxFree() const
{
    qint64 s = 0;
    for (int i = 0; i < m_lines.size(); ++i)
        if (find(m_lines[i].code)->taxFree)
            s += amountOf(i);
    return s;
}

qint64 SaleModel::taxable() const { return goods() - taxFree(); }

static QString lineText(const SaleModel::Line& l) { return QStringLiteral("%1 x %2").arg(l.code).arg(l.qty); }
static QString paperText(const SaleModel::Line& l)
{
    return QStringLiteral("%1 x %2").arg(l.printed ? l.printedCode : l.code).arg(l.qty);
}

QStringList SaleModel::printedLines() const
{
    QStringList r;
    for (const Line& l : m_lines)
        if (l.printed)
            r << paperText(l);
    return r;
}

QStringList SaleModel::paperLines() const
{
    QStringList r;
    for (const Line& l : m_lines)
        r << paperText(l);
    return r;
}

QStringList SaleModel::linesPapersMayList() const
{
    QStringList r = paperLines() + history();
    // Where a refused write left the lines to the till, a cup may be on a paper under any code
    // it had before its size changed.
    if (!linesKnown())
        for (const Line& l : m_lines)
            for (const QString& c : l.codes)
                if (c != l.code && c != l.printedCode)
                    r << QStringLiteral("%1 x %2").arg(c).arg(l.qty);
    return r;
}

QString SaleModel::rollCode(int row, int stored, const QString& storedCode) const
{
    return stored == m_lines.size() && row < m_lines.size() && m_lines[row].printed ? m_lines[row].printedCode
                                                                                     : storedCode;
}

QStringList SaleModel::listedCodes(int row, int stored, const QString& storedCode) const
{
    QStringList r{storedCode};
    if (stored == m_lines.size() && row < m_lines.size()) {
        for (const QString& c : m_lines[row].codes)
            if (!r.contains(c))
                r << c;
    } else if (WalkProducts::drinkCodes().mid(0, 3).contains(storedCode)) {
        // The model's lines are not the stored ones: a cup whose size the walk pressed may have
        // been any item when it went on the paper.
        r << QStringLiteral("*");
    }
    return r;
}

QStringList SaleModel::ownLines() const
{
    QStringList r;
    for (const Line& l : m_lines)
        r << lineText(l);
    return r;
}

QString SaleModel::describe() const
{
    QStringList r;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        QString t = lineText(l) + QStringLiteral(" = ") +
                    (amountOf(i) < 0 ? QStringLiteral("?") : QString::number(amountOf(i)));
        if (l.topping)
            t += QStringLiteral(" +topping");
        if (l.half)
            t += QStringLiteral(" half");
        if (l.card)
            t += QStringLiteral(" card");
        if (l.group)
            t += QStringLiteral(" group");
        if (l.allowance)
            t += QStringLiteral(" -%1").arg(l.allowance);
        if (l.printed)
            t += QStringLiteral(" printed %1").arg(l.printedAmount);
        r << t;
    }
    return QStringLiteral("[%1] goods %2, allowance %3, due %4, member %5, switch %6, kind %7%8")
        .arg(r.join(QStringLiteral("; ")))
        .arg(goods())
        .arg(m_allowance)
        .arg(due())
        .arg(kind.member.isEmpty() ? QStringLiteral("-") : kind.member, kind.sw, kind.kind,
             m_plain ? QString() : QStringLiteral(" (split open)"))
        + (m_tainted ? QStringLiteral(" (lines open: a write refused)") : QString());
}

void SaleModel::endSale(const QString& how, const QString& order)
{
    if (how == QLatin1String("held")) {
        Held h{m_lines, kind.sw, kind.member, m_plain, m_cardOn, m_tainted};
        for (Line& l : h.lines)
            l.printed = false;
        m_held.insert(order, h);
        m_gone.remove(order);
    }
    // A recalled order goes once its sale is settled; held again it is held under its number.
    if (how == QLatin1String("settled") && !m_recalled.isEmpty())
        dropHeld(m_recalled);
    m_recalled.clear();
    if (how == QLatin1String("settled")) {
        m_paperOpen = false;
    } else if (m_paperOpen) {
        endInterrupted();
    }
    kind.saleEnded();
    m_cardRead = false;
    m_paymentHeld = false;
    if (how != QLatin1String("settled"))
        kind.memberEmptied();
    m_settledOnScreen = how == QLatin1String("settled");
    clearScreen();
    // A void empties the sale and it goes on under its number: the next item starts no new sale.
    m_newSale = how != QLatin1String("voided");
}

void SaleModel::dropHeld(const QString& order)
{
    const auto it = m_held.constFind(order);
    if (it == m_held.constEnd())
        return;
    m_gone.insert(order, *it);
    m_held.remove(order);
}

void SaleModel::recall(const QString& order)
{
    const auto it = m_held.constFind(order);
    if (it == m_held.constEnd() || m_paymentHeld)
        return;  // none held so, or refused over a sale whose payment is held (its lines deleted or not)
    // While every scratch table refuses, the open sale cannot be emptied for the order (nor the
    // order deleted): refused, the sale and its kind as they were, the order still held.
    if (m_refusingAll)
        return;
    // A second touch of the order recalled deletes it and voids the sale it became; a sale with
    // no line left has nothing to void and stays as it is.
    if (order == m_recalled) {
        dropHeld(order);
        m_recalled.clear();
        if (!m_lines.isEmpty())
            endSale(QStringLiteral("voided"), QString());
        return;
    }
    if (!m_newSale && !m_lines.isEmpty())
        endSale(QStringLiteral("voided"), QString());
    // A card read for a sale begun goes with it; one read over an empty screen stays for the
    // customer whose order comes back.
    if (!m_newSale)
        m_cardRead = false;
    const Held h = *it;
    clearScreen();
    m_recalled = order;
    bool found = false;
    const QString tax = KindRules::memberTaxCode(h.member, &found);
    kind.recalled(h.sw, h.member, tax);
    m_settledOnScreen = false;
    m_lines = h.lines;
    // The held lines come back under their own line numbers.
    m_lastOrd = 0;
    for (const Line& l : m_lines)
        m_lastOrd = std::max(m_lastOrd, l.ord);
    m_newSale = false;
    m_current = int(m_lines.size()) - 1;
    // The held lines come back as they were held, and the sale's promotions and totals run
    // again over them: the amounts are known where they were known when held.
    m_plain = h.plain;
    m_cardOn = h.cardOn;
    m_tainted = h.tainted || m_refusing;
    m_voucher = false;
    if (lineByLine() && !m_lines.isEmpty())
        printAllButLast();
}

void SaleModel::clearScreen()
{
    // What an emptied screen keeps of the sale before: nothing, not even the held order it was
    // recalled from (that order stays held).
    m_recalled.clear();
    m_lines.clear();
    m_lastOrd = 0;
    m_current = -1;
    m_allowance = 0;
    m_cardOn = false;
    m_plain = true;
    m_history.clear();
    m_newSale = true;
    // A sale that begins while the disk refuses meets the refusal too.
    m_tainted = m_refusing;
}

bool SaleModel::apply(const QString& event)
{
    const QStringList w = event.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return false;
    const QString& k = w.first();
    const QString a = w.value(1);
    const auto startSale = [this] {
        if (m_newSale) {
            kind.newSale();
            m_newSale = false;
            m_settledOnScreen = false;
        }
    };
    const bool wasPrinting = lineByLine();
    // While every scratch table refuses, the lines an ended sale left on the screen (a settled
    // sale's, or a void's the scratch kept) cannot be emptied for a new one: an item pressed
    // then begins no sale (refused, told), and what is keyed meanwhile is keyed with no sale.
    const bool item = k == QLatin1String("add") || k == QLatin1String("size") || k == QLatin1String("group") ||
                      (k == QLatin1String("class") && !m_voucher && !a.isEmpty());
    if (item && m_refusingAll && m_newSale && m_settledOnScreen)
        return true;
    if (k == QLatin1String("add")) {
        startSale();
        addLine(a);
    } else if (k == QLatin1String("size")) {
        if (m_newSale || m_lines.isEmpty() || currentHasTopping()) {
            startSale();
            addLine(a);
        } else {
            changeSize(a);
        }
    } else if (k == QLatin1String("group")) {
        if (m_newSale || m_lines.isEmpty() || currentHasTopping()) {
            startSale();
            addLine(WalkProducts::groupCode());
        }
        joinGroup();
    } else if (k == QLatin1String("qty")) {
        if (m_current >= 0 && m_current < m_lines.size()) {
            const int q = m_lines[m_current].qty;
            setQuantity(a == QLatin1String("+1") ? q + 1 : a == QLatin1String("-1") ? q - 1 : a.toInt());
        }
    } else if (k == QLatin1String("delete")) {
        deleteCurrent();
    } else if (k == QLatin1String("topping")) {
        toggleTopping();
    } else if (k == QLatin1String("touch")) {
        touch(a.toInt());
    } else if (k == QLatin1String("line-allowance")) {
        lineAllowance(a.toLongLong());
    } else if (k == QLatin1String("allowance")) {
        if (!m_newSale && !m_lines.isEmpty())
            wholeAllowance(a.toLongLong());
    } else if (k == QLatin1String("half")) {
        halfPrice();
    } else if (k == QLatin1String("card")) {
        cardPrices();
    } else if (k == QLatin1String("card-on")) {
        // The card prices as the till took them over lines a refused write left to it.
        if (open())
            setCardPrices(a == QLatin1String("Y"));
    } else if (k == QLatin1String("member") && m_cardRead) {
        // Refused while a card is read: the card names the member.
    } else if (k == QLatin1String("member") || k == QLatin1String("pad")) {
        bool found = false;
        const QString tax = KindRules::memberTaxCode(a, &found);
        const bool open = !m_newSale;
        if (found) {
            kind.memberFound(a, tax, open);
            // The pad keeps him for the next sale only over an empty screen.
            if (k == QLatin1String("pad"))
                kind.keepMember = !open && m_lines.isEmpty() && !m_settledOnScreen;
        } else if (k == QLatin1String("member") || !kind.member.isEmpty()) {
            kind.memberEmptied();
            kind.keepMember = !open;
            m_cardRead = false;
        }
        kindChanged(wasPrinting);
    } else if (k == QLatin1String("card-read")) {
        // The card's member, looked up by the card's own keys; read with no sale started he
        // stays for the next one.
        bool found = false;
        const QString tax = KindRules::memberTaxCode(a, &found);
        if (found)
            kind.memberFound(a, tax, !m_newSale);
        else
            kind.memberEmptied();
        kind.keepMember = m_newSale;
        // A card of no member is forgotten with the member it did not find. The read puts no
        // line on the paper: a sale it brings to print line by line goes on at its next item.
        m_cardRead = found;
        m_cardMember = a;
    } else if (k == QLatin1String("type-press")) {
        // A type pressed on the touch panel puts the station back on sale, unless a voucher's
        // lines are on the screen (refused, told).
        if (!voucherOnScreen())
            m_voucher = false;
    } else if (k == QLatin1String("class")) {
        // A goods class pressed: in the voucher entry it leaves the entry and enters nothing
        // (refused while the voucher's lines are on the screen); on sale its default product goes
        // in as a new line.
        if (m_voucher) {
            if (!voucherOnScreen())
                m_voucher = false;
        } else if (!a.isEmpty()) {
            startSale();
            addLine(a);
        }
    } else if (k == QLatin1String("voucher")) {
        m_voucher = true;
    } else if (k == QLatin1String("sale-mode")) {
        m_voucher = false;
    } else if (k == QLatin1String("pick-up") || k == QLatin1String("card-cancel")) {
        if (k == QLatin1String("card-cancel") || !kind.member.isEmpty())
            kind.memberEmptied();
        // The pick-up takes the member off and leaves the card read.
        if (k == QLatin1String("card-cancel"))
            m_cardRead = false;
        kindChanged(wasPrinting);
    } else if (k == QLatin1String("kind")) {
        if (a == QLatin1String("step"))
            kind.stepKind();
        else
            kind.listKind(w.value(2));
        kindChanged(wasPrinting);
    } else if (k == QLatin1String("inquiry")) {
        const bool open = !m_newSale && !m_lines.isEmpty();
        const bool printed = std::any_of(m_lines.begin(), m_lines.end(), [](const Line& l) { return l.printed; });
        if (m_paymentHeld || (open && ((m_lineByLine && kind.sw == QLatin1String("Y")) || printed || m_refusingAll)))
            return true;  // refused: a payment held, the sale has lines on the paper's road, or no write goes
        // Refused too over the lines an ended sale left in the scratch while no table takes a
        // write: they cannot be emptied, and the member and the kind stay as they were.
        if (m_refusingAll && m_newSale && m_settledOnScreen)
            return true;
        if (open)
            endSale(QStringLiteral("voided"), QString());
        // A card read into a sale begun goes with it, also once its lines were all deleted.
        else if (!m_newSale)
            m_cardRead = false;
        // A sale whose lines were all deleted keeps nothing of its allowance or card prices, nor
        // the held order it was recalled from.
        m_allowance = 0;
        m_cardOn = false;
        m_recalled.clear();
        kind.memberEmptied();
        m_settledOnScreen = false;  // the inquiry clears the screen of a settled sale's lines
    } else if (k == QLatin1String("settle")) {
        if (!m_newSale && !m_lines.isEmpty())
            kind.settleTried();
    } else if (k == QLatin1String("end")) {
        endSale(a, w.value(2));
    } else if (k == QLatin1String("recall")) {
        recall(a);
    } else if (k == QLatin1String("held-again")) {
        // An order the till found held at its start though its deletion was keyed: a stop took
        // the deletion with it (a write lost in a cut, a transaction not committed). It is held
        // with the lines it was held with.
        if (m_gone.contains(a) && !m_held.contains(a))
            m_held.insert(a, m_gone.take(a));
    } else if (k == QLatin1String("payment-held")) {
        m_paymentHeld = !m_newSale && !m_lines.isEmpty();
    } else if (k == QLatin1String("refused")) {
        m_refusing = m_tainted = true;
        m_refusingAll = a == QLatin1String("all");
    } else if (k == QLatin1String("lines-none")) {
        // The till says the sale begun holds no line (what a refused write left it is its own
        // to say): the model's lines go, the sale stays begun.
        if (!m_newSale) {
            m_lines.clear();
            m_current = -1;
        }
    } else if (k == QLatin1String("lines-kept")) {
        // A void the scratch could not empty after: its lines stay on the screen as an ended
        // sale's, as a settled sale's do, until the next item empties them.
        m_newSale = true;
        m_settledOnScreen = true;
    } else if (k == QLatin1String("disk-back")) {
        m_refusing = m_refusingAll = false;
    } else if (k == QLatin1String("restart")) {
        const QString station = kind.stationSwitch;
        kind = KindRules::State{};
        kind.stationSwitch = station;
        // The new process knows of no recalled order: touching it again recalls it, it deletes nothing.
        m_recalled.clear();
        m_paperOpen = false;
        m_settledOnScreen = false;
        m_voucher = false;
        m_cardRead = false;
        // A payment held for the sale is the payment window's, which goes with the screen.
        m_paymentHeld = false;
        // A refusal of the disk outlives the screen made again in the same process; the stop
        // walk's start, which takes it back, says "disk-back" first.
        clearScreen();
    } else if (k == QLatin1String("sign-on")) {
        // Each opening of the start screen puts the station back on sale.
        m_voucher = false;
        m_cardRead = false;
        kind.signOn();
        m_settledOnScreen = false;
        // The sign-on's new sale empties the screen and leaves open what was open: a sale a void
        // emptied goes on under its number.
        const bool wasNew = m_newSale;
        clearScreen();
        m_newSale = wasNew;
    } else {
        return false;
    }
    settlePromotions();
    return true;
}
