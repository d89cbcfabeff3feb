// The sale screen's background jobs: the member point-use upload after points-exchange sales,
// the spoken announcements, and what the screen does each time it is shown.
#include "sale/UPos_Shet.h"

#include "core/ClientDataSet.h"
#include "core/Dialogs.h"
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/TellThenLog.h"
#include "core/LogErr.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "output/PointUpload.h"
#include "platform/Clock.h"
#include "platform/Speech.h"

#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace {

QString saleWhere(const PointUpload::Sale& s)
{
    return QStringLiteral(" WHERE SAL_DATE = %1 AND SAL_NO = %2")
        .arg(RemoteSql::quoted(s.salDate), RemoteSql::quoted(s.salNo));
}

}  // namespace

QString TFPos_Shet::SdateToLdate(const QString& roc) { return PointUpload::SdateToLdate(roc); }

void TFPos_Shet::Timer_chg_appTimer()
{
    Timer_chg_app->stop();
    if (!DataModHttp)
        return;
    // The head office's reply carries the table's fields; the record to insert is made on them.
    auto ds = std::make_shared<ClientDataSet>();
    PointUpload::Remote remote;
    remote.present = [ds](const PointUpload::Sale& s) {
        DataModHttp->Http_Query(*ds, QStringLiteral("SELECT * FROM MEMPOINT_USED") + saleWhere(s));
        return !ds->isEmpty();
    };
    remote.insert = [ds](const PointUpload::Sale& s, const QString& created) {
        ds->Append();
        ds->setFieldValue(QStringLiteral("SAL_DATE"), s.salDate);
        ds->setFieldValue(QStringLiteral("SAL_NO"), s.salNo);
        ds->setFieldValue(QStringLiteral("MEMBER_ID"), s.cstNo);
        ds->setFieldValue(QStringLiteral("CARD_ID"), s.cstNo);
        ds->setFieldValue(QStringLiteral("U_POINT"), s.salAmt);
        ds->setFieldValue(QStringLiteral("SAL_AMT"), s.salAmt);
        ds->setFieldValue(QStringLiteral("CR_DATETIME"), created);
        return DataModHttp->Http_Exec(DataModHttp->Http_InsSQL(*ds, QStringLiteral("MEMPOINT_USED")));
    };
    // Nothing is shown: the rows wait for the next pass, also when the server link has gone
    // silent (the link check ends the pass within its bound).
    QSqlDatabase db;
    try {
        db = DM->Database1();
    } catch (const std::exception&) {
        Log_Err_Quietly(QStringLiteral("point upload: %1").arg(DM->lastError()));
        return;
    }
    const PointUpload::Result r = PointUpload::runPass(db, remote, posClock().now());
    if (!r.error.isEmpty())
        Log_Err_Quietly(QStringLiteral("point upload: %1 (%2 back to 1)").arg(r.error).arg(r.returned));
}

void TFPos_Shet::Timer_VoiceTimer()
{
    Timer_Voice->stop();
    // Queued behind whatever is still being said; the window goes on meanwhile.
    for (QString* text : {&Voice_Text, &Voice_Text2}) {
        if (text->isEmpty())
            continue;
        QString error;
        if (!speech().speak(*text, &error)) {
            // The texts stay for the next announcement.
            Msg_Box(QStringLiteral("語音無法使用: ") + error);
            return;
        }
        text->clear();
    }
}

void TFPos_Shet::FormShow()
{
    for (int i = 1; i <= 22; ++i) {
        if (Btn_Pdc[i])
            Btn_Pdc[i]->setText(QString());
        if (Btn_Price[i]) {
            if (i > 1 && Btn_Price[1]) {
                Btn_Price[i]->setFont(Btn_Price[1]->font());
                QPalette p = Btn_Price[i]->palette();
                p.setColor(QPalette::WindowText, Btn_Price[1]->palette().color(QPalette::WindowText));
                Btn_Price[i]->setPalette(p);
            }
            Btn_Price[i]->clear();
        }
    }
    GetInq_Type();
}
