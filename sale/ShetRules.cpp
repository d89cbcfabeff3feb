/*
 * Holds the sale screen's small rules as free functions without shared state: printer command
 * sets, one-line state files, date conversion, and the texts and steps for invoice kinds. Code
 * values choose a case, and an unknown one yields an empty result, false, or the caller's current
 * value, so callers must handle that outcome. The counter functions are built on the line-file
 * functions, and the second printer's set is taken from the first printer's table.
 */
#include "sale/ShetRules.h"

#include "core/PubNoLink.h"
#include "core/WholeFile.h"

#include <QFile>

namespace ShetRules {

std::optional<CommandSet> firstPrinterSet(const QString& code, int a07)
{
    CommandSet s;
    // Only codes 1 and 2 use this setting, with 0 standing for 14; codes 3 and 4 have a fixed 12
    // lines.
    const int ownLines = a07 == 0 ? 14 : a07;
    if (code == "1") {
        s.drawer = QByteArray("\x1b\x70\x30\x32\xfa", 5);
        s.cut = QByteArray("\x1d\x56\x31");
        s.page = QByteArray("\x0c");
        s.feed = QByteArray("\x1b\x64\x04");
        s.lf = QByteArray("\x0a");
        s.pageLines = ownLines;
    } else if (code == "2") {
        s.init = QByteArray("\x1b\x50\x42\x31");
        s.init2 = QByteArray("\x1b\x50\x52\x31");
        s.drawer = QByteArray("\x1b\x47");
        s.cut = QByteArray("\x1b\x43");
        s.page = QByteArray("\x1b\x56\x42");
        s.feed = QByteArray("\x1b\x4c\x42\x34");
        s.lf = QByteArray("\x0d");
        s.pageLines = ownLines;
    } else if (code == "3") {
        s.drawer = QByteArray("\x1b\x70\x30\x96\x96", 5);
        s.cut = QByteArray("\x1b\x56\x31");
        s.page = QByteArray("\x0c");
        s.feed = QByteArray("\x1b\x64\x04");
        s.lf = QByteArray("\x0a");
        s.pageLines = 12;
    } else if (code == "4") {
        s.drawer = QByteArray("\x0d");
        s.page = QByteArray("\x0c");
        s.feed = QByteArray("\x0a\x0d\x0a\x0d\x0a\x0d\x0a\x0d");
        s.lf = QByteArray("\x0d\x0a");
        s.pageLines = 12;
    } else {
        return std::nullopt;
    }
    return s;
}

namespace {
QStringList blankLabels()
{
    // Each blank is as wide as the matching label of code 4 in threePartLabels, counting two
    // columns per Chinese character: "日期:" is 2 + 2 + 1 = 5. Changing a label there means changing
    // its width here.
    return {QString(5, ' '), QString(7, ' '), QString(9, ' '), QString(7, ' '), QString(7, ' '), QString(7, ' ')};
}
}  // namespace

// A refused code, 4 included, leaves *s untouched. With 1 and 2 the labels stay as they were; only
// 3 replaces them.
bool applySecondPrinterSet(const QString& code, SecondSet* s)
{
    if (code != "1" && code != "2" && code != "3")
        return false;
    // The check above admits only codes that have a set, so the optional can be dereferenced. The
    // 0 has no effect on the result, as pageLines is set below.
    const auto set = firstPrinterSet(code, 0);
    s->init = set->init;
    s->page = set->page;
    s->lf = set->lf;
    // The lines per form belong to the set: a change of set at a later load changes them too.
    s->pageLines = code == "3" ? 12 : 14;
    if (code == "3")
        s->labels = blankLabels();
    return true;
}

QStringList threePartLabels(const QString& code)
{
    if (code == "3")
        return blankLabels();
    if (code == "4")
        return {QStringLiteral("日期:"), QStringLiteral("買受人:"), QStringLiteral("信用卡NO:"),
                QStringLiteral("銷售額:"), QStringLiteral("營業稅:"), QStringLiteral("總  計:")};
    return {};
}

QByteArray drawerKick(const QByteArray& setKick, bool addCr)
{
    return addCr ? setKick + QByteArray("\x0d") : setKick;
}

// Empty text, non-digits and numbers too large for int all give 0, so a caller cannot tell them
// from a stored 0.
int toIntOr0(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Returns the last line, not the first. "12\r\n" splits into "12\r" and an empty piece; the empty
// piece is skipped and the carriage return removed, giving "12". A file that cannot be opened
// reads the same as an empty one.
QString readLineFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString last;
    bool any = false;
    // Bounded: a state file is one line; a damaged, huge file is read no further than 64 KiB.
    const QByteArray all = f.read(64 * 1024);
    const QList<QByteArray> lines = all.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty() && any)
            break;  // the line end of the last line
        last = QString::fromLatin1(lines[i]).remove('\r');
        any = true;
    }
    return last;
}

// Text is stored as Latin-1, matching the reader; characters outside it do not survive the round
// trip.
bool writeLineFile(const QString& path, const QString& text)
{
    return WholeFile::write(path, text.toLatin1() + "\r\n");
}

// A missing or damaged counter file counts as 0.
int readCounterFile(const QString& path) { return toIntOr0(readLineFile(path)); }

bool writeCounterFile(const QString& path, int value) { return writeLineFile(path, QString::number(value)); }

QString counterCodeFor(const QString& ipv4)
{
    return PubNoLink::Counter_Code_From_IP(ipv4);
}

// The year must fill three digits: "113/05/06" becomes 113 + 1911, so "2024/05/06", and "099"
// gives 2010. "99/05/06" fails because its first three characters include the slash. What follows
// the year is copied unchecked.
QString rocToGregorian(const QString& roc)
{
    bool ok = false;
    const int y = roc.left(3).toInt(&ok);
    if (!ok)
        return {};
    return QStringLiteral("%1").arg(y + 1911, 4, 10, QChar('0')) + roc.mid(3);
}

// Only the first character of the setting decides; anything but 1, 2 or 3 keeps the current type.
QString takeTypeFor(const QString& a89, const QString& current)
{
    const QString c = a89.left(1);
    if (c == "1")
        return QStringLiteral("自取");
    if (c == "2")
        return QStringLiteral("外送");
    if (c == "3")
        return QStringLiteral("內用");
    return current;
}

QString invoiceStatusText(int invPort, int invKind)
{
    if (invPort < 1)
        return {};
    switch (invKind) {
    case 0: return QStringLiteral("(0.印發票)發票機/錢櫃/");
    case 1: return QStringLiteral("(1.印收據發票機/錢櫃/");
    case 2: return QStringLiteral("(2.印三聯發票發票機/錢櫃/");
    default: return {};
    }
}

// Kind 1 is known but has an empty name, which differs from nullopt for an unknown kind; test the
// optional, not the text.
std::optional<QString> invKindName(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("不開");
    case 1: return QString();
    case 2: return QStringLiteral("手開二聯");
    case 3: return QStringLiteral("手開三聯");
    case 4: return QStringLiteral("手開二聯作廢");
    case 5: return QStringLiteral("手開三聯作廢");
    case 6: return QStringLiteral("電子式");
    case 7: return QStringLiteral("簡二聯發票");
    case 8: return QStringLiteral("電子二三聯發票");
    default: return std::nullopt;
    }
}

std::optional<QString> contentModeName(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("銷貨明細");
    case 2: return QStringLiteral("文具一批");
    case 3: return QStringLiteral("圖書一批");
    case 4: return QStringLiteral("圖書文具一批");
    case 5: return QStringLiteral("電腦耗材一批");
    default: return std::nullopt;
    }
}

// The cycle is 0, 2, 3, 7, 8 and back to 0. Kinds 1, 4, 5 and 6 lie outside it and give nullopt,
// so there is no step from them.
std::optional<KindStep> nextInvKind(int kind)
{
    switch (kind) {
    case 0: return KindStep{2, QStringLiteral("U")};
    case 2: return KindStep{3, QStringLiteral("U")};
    case 3: return KindStep{7, QStringLiteral("Y")};
    case 7: return KindStep{8, QStringLiteral("Y")};
    case 8: return KindStep{0, QStringLiteral("N")};
    default: return std::nullopt;
    }
}

}  // namespace ShetRules
