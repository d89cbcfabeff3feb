#pragma once
// A label printer at the far end of a pseudo-terminal pair: it answers each status query with
// the set byte (or nothing while none is set) and keeps every other byte it receives.
#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

#include "tests/support/PtyPair.h"

class FakeLabelPrinter {
public:
    // Starts answering on end b of the pair.
    void attach(PtyPair& pty);
    std::optional<unsigned char> answer;  // the status byte; none: a printer that does not answer
    QByteArray received;                  // what arrived, without the status queries
    int queries = 0;
    std::function<void()> onQuery;  // after each query was answered (or not)

private:
    QByteArray m_pending;
    QObject m_context;  // ends the receive handler with the printer
};
