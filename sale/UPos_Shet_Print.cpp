// The sale screen's print queues: appending lines, and the two drain timers that send them to
// the invoice printers' ports, with the side jobs of the first drain (indicators, clock).
#include "sale/UPos_Shet.h"

#include "checkout/SaleSnapshot.h"
#include "checkout/UPos_RCV.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "output/PrintQueue.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>

#include <stdexcept>

namespace {

void appendTo(const char* table, const QByteArray& text, const QByteArray& cmdEcho)
{
    QString error;
    if (!PrintQueue::append(DM->Tmp_Database(), QString::fromLatin1(table), text, cmdEcho, &error))
        throw std::runtime_error(QStringLiteral("列印資料存檔失敗: %1").arg(error).toStdString());
}

void paint(QPushButton* b, const QString& colour)
{
    b->setStyleSheet(QStringLiteral("background: %1;").arg(colour));
    b->setProperty("colour", colour);
}

}  // namespace

void TFPos_Shet::Inv_Prin_App(const QByteArray& text, const QString&, const QByteArray& cmdEcho)
{
    appendTo(PrintQueue::First, text, cmdEcho);
}

void TFPos_Shet::Inv_Prin_App3(const QByteArray& text, const QString&, const QByteArray& cmdEcho)
{
    appendTo(PrintQueue::Three, text, cmdEcho);
}

void TFPos_Shet::bindPrintTimers()
{
    connect(Timer_Prin, &QTimer::timeout, this, [this] { runEvent([this] { Timer_PrinTimer(); }); });
    connect(Timer_Prin3, &QTimer::timeout, this, [this] { runEvent([this] { Timer_Prin3Timer(); }); });
    // The save takes its invoice numbers through this window, which knows how the sale prints.
    TFPOS_Rcv::Inv_Take_Hook = [](SaleSnapshot& s) { return FPos_Shet ? FPos_Shet->Inv_Take(s) : QString(); };
}

void TFPos_Shet::Timer_PrinTimer()
{
    // 1-3. Side jobs, at every tick whatever the printer.
    bool dueOk = false;
    const qint64 due = Ed_AccTOT->text().trimmed().toLongLong(&dueOk);
    if (Sal_New == 1 || !dueOk || due == 0) {
        m_blink24 = false;
        paint(fcImageBtn24, QStringLiteral("green"));
    } else {
        m_blink24 = !m_blink24;
        paint(fcImageBtn24, m_blink24 ? QStringLiteral("lime") : QStringLiteral("green"));
    }
    if (IC_Use_Amt > 0) {
        m_blink36 = !m_blink36;
        paint(fcImageBtn36, m_blink36 ? QStringLiteral("#4080FF") : QStringLiteral("green"));
    }
    Label71->setText(posClock().now().toString(QStringLiteral("HH:mm:ss")));

    // 4-5. Dot-matrix invoices go through the spooler, and port 0 is no printer: the lines stay.
    if (Inv_Kind == 3 || Inv_Port <= 0)
        return;
    Timer_Prin->stop();
    drainTick(QString::fromLatin1(PrintQueue::First), Inv_Port, 1, m_prnRetry);
    Timer_Prin->start();
}

void TFPos_Shet::Timer_Prin3Timer()
{
    Timer_Prin3->stop();
    drainTick(QString::fromLatin1(PrintQueue::Three), Inv3_Port, 2, m_prn3Retry);
    // Off once the queue is empty, unless a three-part invoice is still being composed; a
    // failing printer keeps it on for the retries.
    QString error;
    const bool waiting = PrintQueue::head(DM->Tmp_Database(), QString::fromLatin1(PrintQueue::Three), &error).has_value();
    if (Prn3_Writing == 1 || waiting)
        Timer_Prin3->start();
}

void TFPos_Shet::drainTick(const QString& table, int portCode, int printer, DrainRetry& retry)
{
    const QDateTime now = posClock().now();
    if (!retry.due(now))
        return;
    std::unique_ptr<PrintSink> file = fileSinkFor(portCode, printer);
    std::unique_ptr<SerialPrintSink> serial;
    if (!file) {
        // The three-part printer shares the first printer's port only when both name the same one.
        QSerialPort* port = MCH_Com;
        if (printer == 2 && portCode != Inv_Port) {
            if (!Prn3_Com) {
                Prn3_Com = new QSerialPort(this);
                Prn3_Com->setObjectName(QStringLiteral("Prn3_Com"));
            }
            port = Prn3_Com;
        }
        if (port->isOpen() && portNumber(port) != portCode)
            port->close();
        serial = std::make_unique<SerialPrintSink>(port, portCode);
    }
    PrintSink& sink = file ? *file : static_cast<PrintSink&>(*serial);
    const DrainResult r = drainQueue(DM->Tmp_Database(), table, sink);
    if (serial && serial->port() == MCH_Com && MCH_Com->isOpen())
        Inv_Com_Open = 1;
    if (retry.record(r, now)) {
        // Told once per outage; the lines stay queued and are tried again after a pause.
        const QString text = QStringLiteral("發票機列印失敗: %1").arg(r.error);
        try {
            Log_Err(text);
        } catch (const std::exception&) {
        }
        Msg_Box(text);
    }
}
