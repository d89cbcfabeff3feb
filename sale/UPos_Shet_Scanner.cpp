// The serial scanner's receive event and its routes, the sound player and the keep-in-front
// timer of the sale screen.
#include "sale/UPos_Shet.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/ui/InputBase.h"
#include "platform/SilentRefusal.h"
#include "platform/Sound.h"
#include "platform/StationSettings.h"
#include "sale/EntryRules.h"
#include "sale/IScanReceiver.h"
#include "sale/ScanFraming.h"
#include "sale/ShetLinks.h"

#include <QApplication>
#include <QLineEdit>
#include <QSerialPort>
#include <QTimer>

void TFPos_Shet::bindEntryEvents()
{
    connect(Ed_ID, &QLineEdit::returnPressed, this, [this] { runEvent([this] { Ed_IDKeyPress(QChar('\r')); }); });
    connect(ScanCom, &QSerialPort::readyRead, this, [this] { runEvent([this] { ScanComRxChar(); }); });
    connect(Timer_Fou, &QTimer::timeout, this, [this] { runEvent([this] { Timer_FouTimer(); }); });
}

void TFPos_Shet::Ed_IDKeyPress(QChar key)
{
    if (key == QChar('\r'))
        KeyIN_PUB();
}

void TFPos_Shet::ScanComRxChar()
{
    // Each code is delivered before the characters after it are collected, since its entry
    // may start a new sale, which empties Scan_Buf. Each code is its own event: a refusal of
    // one does not drop the codes after it.
    QByteArray data = ScanCom->readAll();
    while (!data.isEmpty()) {
        const qsizetype cr = data.indexOf('\r');
        const QByteArray piece = cr < 0 ? data : data.left(cr + 1);
        data.remove(0, piece.size());
        for (const QString& code : ScanFraming::feed(Scan_Buf, piece))
            runEvent([this, &code] { Scan_Deliver(code); });
    }
}

void TFPos_Shet::Scan_Deliver(const QString& code)
{
    // No code joins a sale being saved, whatever window waits for it.
    if (Save_Busy == 1) {
        sound().beep();
        return;
    }
    switch (Scan_Target) {
    case 0: {
        // A checkout, a void or a message box open over the sale screen, or item entry
        // already running: the code is not entered.
        QWidget* modal = QApplication::activeModalWidget();
        if (m_inEntry || modal) {
            sound().beep();
            return;
        }
        Ed_ID->setText(code);
        KeyIN_PUB();
        return;
    }
    case 1:
        if (IScanReceiver* r = ScanReceivers::get(1)) {
            r->scanRaw(code);
            r->scanCode(EntryRules::scanProductTest(code, Publ_Int(QStringLiteral("UPA"))));
        }
        return;
    case 2:
        if (IScanReceiver* r = ScanReceivers::get(2)) {
            r->scanCode(EntryRules::scanMember(code, StationSettings::value(QStringLiteral("Scanner/MemberIssuer1")),
                                               StationSettings::value(QStringLiteral("Scanner/MemberIssuer2"))));
            if (!Edit13->text().isEmpty())
                ShetLinks::getVip(this);
            Vip_Keep = Sal_New == 1 ? QStringLiteral("Y") : QString();
        }
        return;
    case 3:
        if (auto* input = qobject_cast<TInputBase*>(QApplication::activeModalWidget())) {
            input->EdKeyIn->setText(EntryRules::scanInput(code));
            input->accept();
        }
        return;
    default:
        return;
    }
}

void TFPos_Shet::Voice_Play(const QString& file)
{
    const QString path = SoundFiles::locate(file);
    if (path.isEmpty())
        return;
    sound().play(path);
    sound().pause(300);
}

void TFPos_Shet::Timer_FouTimer()
{
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = window();
    front->raise();
    front->activateWindow();
}
