#pragma once
// A station with the sale screen and its checkout window created; modal windows are recorded
// instead of shown. fill() puts a sale snapshot's values on the screen, the checkout labels
// and the open-sale table, as the sale screen and the settle codes leave them.
#include "checkout/SaleSnapshot.h"
#include "tests/support/StationFixture.h"

#include <QStringList>

class TFPos_Shet;

class CheckoutFixture : public StationFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void fill(const SaleSnapshot& s);
    // Stores a station parameter row and reloads the station values.
    void param(const QString& code, const QString& value);
    QString errLog() const;
    // Makes the line table refuse a line whose Taste is "REFUSED": a save that fails after it
    // wrote some of its rows.
    void refuseLines(const QString& table);

    TFPos_Shet* w = nullptr;
    QStringList modals;
};
