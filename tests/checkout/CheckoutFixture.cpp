#include "tests/checkout/CheckoutFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/SaleSample.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

void CheckoutFixture::SetUp()
{
    StationFixture::SetUp();
    Sign_Date = QStringLiteral("115/12/15");
    Sign_Man = QStringLiteral("001");
    Sign_Mch = QStringLiteral("0001");
    Sign_Class = QStringLiteral("1");
    Sal_New = 1;
    Sal_Busy = 0;
    Chg_Sal_No.clear();
    Hold_Date.clear();
    Hold_Order.clear();
    Tab_Main = QStringLiteral("Loc_Main");
    Tab_Mast = QStringLiteral("Loc_Mast");
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        modals << QStringLiteral("%1|%2").arg(QString::fromLatin1(d->metaObject()->className()), d->windowTitle());
        return 0;
    };
    w = new TFPos_Shet();
    FPos_Shet = w;
    // The station is signed on already. Left running, the sign-on the screen schedules 100 ms
    // after its creation comes up in whichever event loop a test spins first once that time has
    // passed (a companion wait, say) and starts the sale screen afresh, clearing what the test
    // put on it.
    w->Timer_Open->stop();
    dlg.shown.clear();  // what the screen's creation said about missing devices
}

void CheckoutFixture::TearDown()
{
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    TFPos_Shet::Shet_ShowModal = nullptr;
    TFPOS_Rcv::Inv_Take_Hook = nullptr;
    TFPOS_Rcv::Save_Pause_Hook = nullptr;
    Tab_Main = QStringLiteral("Loc_Main");
    Tab_Mast = QStringLiteral("Loc_Mast");
    Chg_Sal_No.clear();
    StationFixture::TearDown();
}

void CheckoutFixture::param(const QString& code, const QString& value)
{
    exec(QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', '') "
                        "MATCHING (ID_NO)"),
         {code, value});
    Load_Station_Values(db());
}

void CheckoutFixture::refuseLines(const QString& table)
{
    exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT CK_%1_REFUSED CHECK (TASTE IS DISTINCT FROM 'REFUSED')")
             .arg(table));
}

QString CheckoutFixture::errLog() const { return QString::fromUtf8(readFile("ErrMessage.TXT")); }

void CheckoutFixture::fill(const SaleSnapshot& s) { putSaleOnScreen(s); }
