/*
 * Separates status queries, which are counted and answered, from the other bytes, which are
 * collected; the work is done in the port's readyRead signal, so an event loop or a wait on the
 * port has to deliver it.
 */
#include "tests/support/FakeLabelPrinter.h"

#include <QSerialPort>

#include "output/CupLabel.h"

void FakeLabelPrinter::attach(PtyPair& pty) {
    QSerialPort* port = pty.portB();
    QObject::connect(port, &QSerialPort::readyRead, &m_context, [this, port] {
        m_pending += port->readAll();
        const QByteArray q = CupLabel::statusQuery();
        for (int i; (i = m_pending.indexOf(q)) >= 0;) {
            received += m_pending.left(i);
            m_pending.remove(0, i + q.size());
            ++queries;
            if (answer) port->write(QByteArray(1, char(*answer)));
            if (onQuery) onQuery();
        }
        // A query cut between two reads waits for its rest.
        int keep = 0;
        // Tries the longest beginning of the query first: if the data ends in its first two bytes,
        // those two stay pending and the rest goes to received.
        for (int n = int(q.size()) - 1; n > 0 && !keep; --n)
            if (m_pending.endsWith(q.left(n))) keep = n;
        received += m_pending.left(m_pending.size() - keep);
        m_pending = m_pending.right(keep);
    });
}
