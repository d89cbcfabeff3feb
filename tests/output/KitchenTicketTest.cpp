// The kitchen ticket of a preparation station: which lines belong to it, the head by command
// set, the ticket line and the end by printer kind.
#include "output/KitchenTicket.h"
#include "platform/Text950.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

using KitchenTicket::Line;
using KitchenTicket::Product;

// The three strings after the name are the station fields: P1 names stations 1 and 2, P2 only 0,
// P3 only 1. P1 and P3 also carry blank fields, which must not count as station 0.
const QMap<QString, Product> kProducts{
    {"P1", {QStringLiteral("紅茶"), "1", "", "2"}},
    {"P2", {QStringLiteral("綠茶"), "0", "0", "0"}},
    {"P3", {QStringLiteral("一二三四五六七八九十壹貳參"), "", "1", ""}},
};

// A code outside the table gives nullopt, which is how compose learns that a line has no product;
// P4, ZZ01 and P9 go this way.
std::optional<Product> lookup(const QString& code)
{
    if (!kProducts.contains(code))
        return std::nullopt;
    return kProducts.value(code);
}

// The commands are readable marks, so a wrong or misplaced one shows by name when a comparison
// fails.
KitchenTicket::Printer printer(const QString& set, int kind)
{
    return {set, "<I>", "<LF>", "<F>", "<C>", "<P>", kind};
}

const KitchenTicket::Head kHead{"115/12/15", "00123", "10:20", "2", "A5", "0001", "0012345", 3};

// Text and echo are joined as text|hex so that one comparison covers both: a CR LF echo reads
// |0d0a, an empty one ends at the bar.
QStringList texts(const QList<PrintQueue::Line>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out << Text950::decode(l.text) + "|" + QString::fromLatin1(l.echo.toHex());
    return out;
}

}  // namespace

TEST(KitchenTicket, EachStationGetsTheLinesWhoseDigitStandsInAnyStationField)
{
    const QList<Line> lines{{"P1", "", "2", "", "", ""}, {"P2", "", "1", "", "", ""}, {"P4", "", "1", "", "", ""},
                            {"ZZ01", "", "1", "", "", ""}, {"P3", "", "1", "", "", ""}};
    // P3's name has 13 characters, 26 bytes, so its last one must go. Station 7 stands in no
    // field, yet it expects the same list as station 2.
    struct Case {
        int station;
        QStringList names;
    } cases[] = {{0, {QStringLiteral("綠茶")}},
                 {1, {QStringLiteral("紅茶"), QStringLiteral("一二三四五六七八九十壹貳")}},
                 {2, {QStringLiteral("紅茶")}},
                 {7, {QStringLiteral("紅茶")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        const QStringList t = texts(KitchenTicket::compose(c.station, kHead, lines, lookup, printer("2", 1)));
        QStringList items;
        // The item line alone has <LF> as its echo, so that hex ending picks it out; the quantity
        // before the first double blank is then dropped.
        for (const QString& s : t)
            if (s.endsWith(QString::fromLatin1(QByteArray("<LF>").toHex())))
                items << s.section("  ", 1).section("|", 0, 0);
        // The name is cut to 24 bytes, whole characters.
        EXPECT_EQ(items, c.names);
    }
}

TEST(KitchenTicket, HeadLinesAndEndFollowTheCommandSetAndThePrinterKind)
{
    const QList<Line> lines{{"P1", "", "2", QStringLiteral("贈"), QStringLiteral("大杯"), QStringLiteral("半糖少冰")}};
    const QString crlf = "0d0a";
    const QStringList head{QStringLiteral("<I>|0a"), QStringLiteral("<I>115/12/15 00123  10:20|") + crlf,
                           QStringLiteral("<I>(2)   桌號:A5|") + crlf,
                           QStringLiteral("<I>機:0001 收銀:00123 頁:03|") + crlf, QStringLiteral("<I>|") + crlf};
    const QString item = QStringLiteral("<I>2  紅茶  (大杯) (半糖少冰) (贈)|") + QString::fromLatin1(QByteArray("<LF>").toHex());
    const QString rule = QStringLiteral("<I>------------------------|") + crlf;
    // The ESC A literals are written in two pieces because A is a hex digit and would otherwise be
    // read as part of the \x1b escape.
    struct Case {
        QString set;
        int kind;
        QStringList start, end;
    } cases[] = {
        {"1", 1, {QStringLiteral("\x1b@|"), QStringLiteral("\x1bz\x01|")}, {"<F>|" + crlf, "<F>|" + crlf, "<C>|" + crlf}},
        {"2", 0, {QStringLiteral("\x1b" "A|") + crlf}, {"<P>|" + crlf}},
        {"3", 2, {QStringLiteral("\x1b" "A|") + crlf}, {"<P>|" + crlf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        const QStringList want = c.start + head + QStringList{item, rule} + c.end;
        EXPECT_EQ(texts(KitchenTicket::compose(1, kHead, lines, lookup, printer(c.set, c.kind))), want);
    }
}

TEST(KitchenTicket, NothingWhenNoLineBelongs)
{
    // Unmarked, P2 would go to station 0 and P1 to stations 1 and 2, so the OK mark alone empties
    // these jobs, with or without blanks around it.
    const QList<Line> printed{{"P1", "OK", "2", "", "", ""}, {"P2", " OK ", "1", "", "", ""}};
    for (int station : {0, 1, 2})
        EXPECT_TRUE(KitchenTicket::compose(station, kHead, printed, lookup, printer("1", 1)).isEmpty());
    EXPECT_TRUE(KitchenTicket::compose(1, kHead, {{"P9", "", "1", "", "", ""}}, lookup, printer("1", 1)).isEmpty());
}
