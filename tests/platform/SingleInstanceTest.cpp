/*
 * Takes the same lock name twice within one process and expects the second holder to be refused
 * until the first is destroyed.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(SingleInstance, SecondHolderOfTheSameNameIsRefusedOtherNamesRun)
{
    // The process id keeps test runs at the same time from refusing each other.
    const QString name = QStringLiteral("pos-test-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.isFirst());
        SingleInstance second(name);
        EXPECT_FALSE(second.isFirst());
        SingleInstance other(name + "-copy");
        EXPECT_TRUE(other.isFirst());
    }
    SingleInstance again(name);  // the lock goes with its holder
    EXPECT_TRUE(again.isFirst());
}
