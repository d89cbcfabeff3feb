/*
 * Checks that OpenSaleTable::write still stores new lines, numbered without a gap, after its
 * scratch connection was closed or removed, or its table made anew.
 */
#include "sale/OpenSaleTable.h"

#include "core/dm_POS.h"
#include "tests/support/StationFixture.h"

#include <QSqlQuery>

namespace {

using OpenSaleTableWrite = StationFixture;

QStringList ordNos()
{
    QSqlQuery q(DM->Tmp_Database());
    q.exec("SELECT Ord_No || ':' || Bar_Code FROM Pos_Data ORDER BY Ord_No");
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    return r;
}

}  // namespace

TEST_F(OpenSaleTableWrite, NewLinesAreWrittenAfterTheScratchConnectionIsClosedRemovedOrItsTableMadeAgain)
{
    ASSERT_TRUE(DM->NewTable_Pos_Data());
    int lineNo = 0;
    // The line number is shared by reference, so each write continues from the one before: 01, 02,
    // 03.
    auto add = [&](const QString& bar) {
        PosLine l;
        l.Bar_Code = bar;
        QString error;
        const auto r = OpenSaleTable::write(DM->Tmp_Database(), &l, false, &lineNo, &error);
        EXPECT_EQ(r, OpenSaleTable::WriteResult::Written) << qPrintable(bar) << ": " << qPrintable(error);
    };
    add("A");
    DM->Tmp_Database().close();
    add("B");
    // Harsher than the close above: the connection's name is gone too, yet the earlier rows must
    // survive.
    QSqlDatabase::removeDatabase(TDM::TMP);
    add("C");
    EXPECT_EQ(ordNos(), QStringList({"01:A", "02:B", "03:C"}));
    ASSERT_TRUE(DM->NewTable_Pos_Data());
    // A new table starts empty, so the counter restarts with it and D becomes 01.
    lineNo = 0;
    add("D");
    EXPECT_EQ(ordNos(), QStringList({"01:D"}));
}
