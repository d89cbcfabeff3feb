#include "core/LogErr.h"
#include "tests/support/StationFixture.h"

TEST_F(StationFixture, LogErrAppendsTimeStampedLinesInCallOrder)
{
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    Log_Err(QStringLiteral("第一"));
    Log_Err("second");
    EXPECT_EQ(QString::fromUtf8(readFile("ErrMessage.TXT")),
              QStringLiteral("<2026/03/05 14:07:09>第一\n<2026/03/05 14:07:09>second\n"));
}
