#pragma once
// Golden byte files of the printed reports (tests/fixtures/reports), shared by the report
// tests. POS_WRITE_GOLDEN=1 writes them anew from the current output; each written file is
// read and checked by hand before it is committed.
#include "tests/output/InvoiceGolden.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>

inline QByteArray reportGolden(const QString& name, const QByteArray& actual)
{
    QFile f(QStringLiteral(POS_SOURCE_DIR "/tests/fixtures/reports/") + name);
    if (qEnvironmentVariableIsSet("POS_WRITE_GOLDEN")) {
        if (f.open(QIODevice::WriteOnly))
            f.write(actual);
        return actual;
    }
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}

// Compares printed bytes with a golden file, showing both as readable lines on a difference.
#define EXPECT_REPORT_GOLDEN(name, bytes, lineEnd)                                                          \
    do {                                                                                                    \
        const QByteArray actual_ = (bytes);                                                                 \
        const QByteArray golden_ = reportGolden(name, actual_);                                             \
        EXPECT_TRUE(golden_ == actual_) << qPrintable(QString(name)) << "\n" << qPrintable(readable(actual_, lineEnd).join('\n')) << "\n-- golden --\n" \
                                    << qPrintable(readable(golden_, lineEnd).join('\n'));                   \
    } while (0)
