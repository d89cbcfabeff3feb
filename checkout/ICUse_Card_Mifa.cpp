/*
 * Drives a MIFARE reader for the shared card window and keeps trying until a card passes or the
 * cashier cancels. The constructor opens the port the command line names and starts the timer;
 * each failed read starts it again. The port handle and the current chip id live in
 * MifaReader::state(), which outlasts the window, so they are set up and closed here.
 */
#include "checkout/ICUse_Card_Mifa.h"

#include "checkout/MifaReader.h"
#include "core/Globals.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TFICUse_Card_Mifa::TFICUse_Card_Mifa(QWidget* parent) : TICCardWindow(parent)
{
    setObjectName(QStringLiteral("FICUse_Card_Mifa"));
    SpeedButton2->setText(QStringLiteral("MGR/離開"));
    FICUse_Card_Mifa = this;
    takeRequest();
    const QStringList args = Program_Arguments ? Program_Arguments() : QCoreApplication::arguments();
    const int port = MifaReader::portCode(args);
    if (port < 0) {
        IC_Result = QStringLiteral("no");
        finish();
        return;
    }
    MifaReader::State& s = MifaReader::state();
    // The state may still hold values from an earlier window; the port counts as closed until it
    // is opened below.
    s.open = false;
    // A port number outside 1-4 opens nothing: every card wait fails until the cashier cancels.
    if (port > 0) {
        cardReaders().mifare->CAS_InitComm(port, &s.handle);
        s.open = true;
    }
    Timer_IC->start();
}

TFICUse_Card_Mifa::~TFICUse_Card_Mifa()
{
    releaseOnce();
    if (FICUse_Card_Mifa == this)
        FICUse_Card_Mifa = nullptr;
}

bool TFICUse_Card_Mifa::readCard()
{
    // Must come first: it also stores the chip id in the shared state, which the authentication of
    // every block uses.
    const QString uid = MifaReader::Mifa_GetUID();
    if (uid.isEmpty())
        return false;
    Edit7->setText(uid);
    MifaReader::Mifa_LoadKey(CardReaderSettings::mifareKeyA());
    for (int n = 1; n <= 4; ++n)
        if (MifaReader::Mifa_ReadRec(n, &m_rec[n - 1]) != 0)
            return false;
    m_read = true;
    return true;
}

// The card on the reader must be the card that was read.
bool TFICUse_Card_Mifa::mayWrite()
{
    // Asks the reader again, since the card may have been swapped or taken away after the read.
    const QString uid = MifaReader::Mifa_GetUID();
    if (uid.isEmpty() || uid != Edit7->text())
        return false;
    MifaReader::Mifa_LoadKey(CardReaderSettings::mifareKeyA());
    return true;
}

int TFICUse_Card_Mifa::writeRecord(int record, const QString& text)
{
    return MifaReader::Mifa_WriteRec(record, text);
}

void TFICUse_Card_Mifa::readFailed()
{
    addMemo(QStringLiteral("無法讀取卡片資料"));
    m_read = false;
    Timer_IC->start();
}

void TFICUse_Card_Mifa::releaseReader()
{
    MifaReader::State& s = MifaReader::state();
    if (s.open)
        cardReaders().mifare->CAS_CloseComm(s.handle);
    s.open = false;
}
