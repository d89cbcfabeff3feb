/*
 * Drives a contact card reader for the shared card window, in a single attempt: the constructor
 * lists the readers and starts the timer, readCard connects and fetches the four records, and any
 * failure answers "no" and closes. The connection stays open from the read to the write and is
 * dropped in releaseReader.
 */
#include "checkout/ICUse_Card.h"

#include "core/Globals.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

TFICUse_Card::TFICUse_Card(QWidget* parent) : TICCardWindow(parent)
{
    setObjectName(QStringLiteral("FICUse_Card"));
    FICUse_Card = this;
    takeRequest();
    try {
        ComboReaderName->addItems(reader().GetReaderOnSystem());
    } catch (const CardReaderError&) {
        Timer_IC->stop();
        IC_Result = QStringLiteral("no");
        finish();
        return;
    }
    ComboReaderName->setCurrentIndex(0);
    Timer_IC->start();
}

TFICUse_Card::~TFICUse_Card()
{
    releaseOnce();
    // Cleared only if it still points here, so that IC_Card_Open() sees no window once this one is
    // gone.
    if (FICUse_Card == this)
        FICUse_Card = nullptr;
}

bool TFICUse_Card::readCard()
{
    if (reader().CardConnect(ComboReaderName->itemText(0), &m_handle) != 0) {
        // m_connected is not set yet, so releaseReader would skip this handle; it is given back
        // here.
        reader().CardDisconnect(m_handle);
        return false;
    }
    m_connected = true;
    QString cid;
    if (reader().GetCID(m_handle, &cid))
        Edit7->setText(cid);
    // Refused keys read nothing: the empty card then fails the checks.
    if (reader().VerfyC3(m_handle, CardReaderSettings::contactKeys()) == 0) {
        for (int n = 1; n <= 4; ++n)
            m_rec[n - 1] = reader().GetStrRecord(m_handle, n);
        m_read = true;
    }
    return true;
}

bool TFICUse_Card::mayWrite()
{
    return m_connected && reader().VerfyC3(m_handle, CardReaderSettings::contactKeys()) == 0;
}

int TFICUse_Card::writeRecord(int record, const QString& text)
{
    return reader().SetStrRecord(m_handle, record, text);
}

void TFICUse_Card::readFailed()
{
    Timer_IC->stop();
    IC_Result = QStringLiteral("no");
    finish();
}

void TFICUse_Card::releaseReader()
{
    if (m_connected)
        reader().CardDisconnect(m_handle);
    m_connected = false;
}
