#pragma once
// The sale screen of a station whose database is on the loopback Firebird server, reached
// through a relay the test can cut or make lose an answer: the drinks of the touch panels, an
// invoice roll from AB00000100 printed on the first invoice printer (what it prints is kept),
// and card terminal A, which approves at once and counts how often it was asked.
#include "tests/sale/TouchFixture.h"
#include "tests/support/ServerStation.h"

#include <memory>

class ServerShetFixture : public TouchFixture {
protected:
    // A server database of its own, or the one POS_SHET_SERVER_DB names (a station process of
    // another test's, which leaves it to that test).
    void SetUp() override;
    void TearDown() override;

    // Points the data module at the server database through port (the relay's by default).
    void connect(int port = 0);
    // Ends the station here: the sale screen and the data module go, so another process can
    // run in the program folder.
    void stop();
    // Starts the station again as the program starts in the program folder home: its settings
    // name the server database through port, and a new data module connects.
    void restartIn(const QString& home, int port);
    // The station's data on the server: drinks, products P1 (150) and P4 (10), the invoice
    // printer, the roll and the codes' switches.
    void stationData();
    // Creates and shows the sale screen (its parameter load reads the server's values) with the
    // card terminal on port 1.
    void openScreen();
    // A key pressed in the entry field, as the cashier presses it.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
    // Pays by card terminal A for the amount due (Ctrl+F7 with the amount typed).
    void payByCard();
    // The settle key (F10), its save's link losing the commit's answer ("lost") or cut at the
    // commit ("cut"), or left alone (empty).
    void settle(const QString& fault = {});
    // A count read on the server past the relay, whatever the station's link is doing.
    int onServer(const QString& sql);
    // What the invoice printer was given since the last call, decoded: its port file and what
    // is still queued for it, both emptied.
    QString paper();

    QString path;
    bool ownDatabase = false;
    std::unique_ptr<TcpRelay> relay;
    int terminals = 0;
};
