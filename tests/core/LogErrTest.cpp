/*
 * Checks the error log through the file it writes: a time-stamped line for each call, in call
 * order, and a refused write that leaves no trace. The fixed clock makes the expected bytes exact.
 */
#include "core/LogErr.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StationFixture.h"

#include <stdexcept>

TEST_F(StationFixture, LogErrAppendsTimeStampedLinesInCallOrder)
{
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    Log_Err(QStringLiteral("第一"));
    Log_Err("second");
    EXPECT_EQ(QString::fromUtf8(readFile("ErrMessage.TXT")),
              QStringLiteral("<2026/03/05 14:07:09>第一\n<2026/03/05 14:07:09>second\n"));
}

TEST_F(StationFixture, LogErrThrowsWhenTheDiskRefusesTheLineAndKeepsTheLogAsItWas)
{
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    Log_Err("first");
    const QByteArray before = readFile("ErrMessage.TXT");
    {
        // The log may not grow by a byte.
        FileSizeLimit full(before.size());
        EXPECT_THROW(Log_Err("second"), std::runtime_error);
    }
    EXPECT_EQ(readFile("ErrMessage.TXT"), before);
    // With the limit gone the next line follows "first" directly.
    Log_Err("third");
    EXPECT_EQ(readFile("ErrMessage.TXT"), before + "<2026/03/05 14:07:09>third\n");
}
