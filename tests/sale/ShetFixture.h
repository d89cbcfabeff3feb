#pragma once
// A station with the sale screen created against its fresh database: modal windows are
// recorded instead of shown, and every shared value the screen reads starts as at program start.
#include "tests/support/PtyPair.h"
#include "tests/support/StationFixture.h"

#include "sale/UPos_Shet.h"

#include <QDialog>
#include <QStringList>

class ShetFixture : public StationFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    TFPos_Shet* create();
    // Stores a station parameter row (sData as given, also empty).
    void param(const QString& code, const QString& value);
    QString panel(int i) const;
    // First value of a query on the scratch database (invalid when it fails or finds no row).
    QVariant tmp(const QString& sql);
    // Shown modal windows: "class|caption".
    QStringList modals;
    TFPos_Shet* w = nullptr;
};
