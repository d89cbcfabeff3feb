// Stored-value cards at the till: the card read into the sale (3002), the top-up of the bills
// head office booked for the card (3003, and with every read when K14 is "Y"), the cancel
// (3004) and the card as a member code (3010).
#include "checkout/ICCardWindow.h"
#include "checkout/UPos_RCV.h"
#include "core/ClientDataSet.h"
#include "core/Dialogs.h"
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "platform/Sound.h"
#include "sale/CardTopUps.h"
#include "sale/SaleWidgets.h"
#include "sale/ShetLinks.h"
#include "sale/UPos_Shet.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlRecord>

namespace {

void beepTwice()
{
    sound().beep();
    sound().beep();
}

qint64 num(const QString& text)
{
    return CardTopUps::whole(text);
}

// The first row's first column of a head-office query; *found false without a row.
QString remoteFirst(const QString& sql, bool* found)
{
    if (!DataModHttp)
        throw RemoteSqlError(QStringLiteral("總部連線未設定"));
    ClientDataSet ds;
    DataModHttp->Http_Query(ds, sql);
    *found = !ds.isEmpty() && ds.fieldCount() > 0;
    if (!*found)
        return QString();
    ds.First();
    const QVariant v = ds.value(0, 0);
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

void TFPos_Shet::Key_Fun_Card(int code)
{
    switch (code) {
    case 3002: {
        App_Key_Type(QStringLiteral("00033"), QStringLiteral("IC禮卷讀取"));
        IC_Card_No.clear();
        IC_Balance.clear();
        IC_Bal_New.clear();
        const QString text = Get_IcCard();
        StatusBar1->setPanel(6, text);
        // A card that was not taken leaves the member of the sale as it was.
        if (text.isEmpty())
            return;
        // The card's member, read and ended before the lookup and the top-up show anything.
        QList<QSqlRecord> member;
        const QSqlDatabase db = DM->Database1();
        if (!readRows(db,
                      QStringLiteral("SELECT FIRST 1 MEMBER_ID, VIP_TAX, ICPASS_YN, ICPASS FROM VIPCARD_SUB "
                                     "WHERE SUBCARD_ID = ?"),
                      {IC_Card_No}, &member)
            || member.isEmpty())
            readRows(db, QStringLiteral("SELECT FIRST 1 MEMBER_ID, VIP_TAX, ICPASS_YN, ICPASS FROM MEMBER WHERE CARD_ID = ?"),
                     {IC_Card_No}, &member);
        if (!member.isEmpty()) {
            Edit13->setText(member.first().value(0).toString());
            Vip_Tax_YN = member.first().value(1).toString();
            Vip_ICPass_YN = member.first().value(2).toString();
            Vip_ICPass = member.first().value(3).toString();
        } else {
            Edit13->setText(IC_Card_No.trimmed());
        }
        Ed_ID->clear();
        {
            // The card's own lookup: exact keys, the first member, no chooser; back to 0 also
            // when the lookup ends the event.
            Vip_Inq_Flag = 999;
            const auto flagBack = qScopeGuard([] { Vip_Inq_Flag = 0; });
            ShetLinks::getVip(this);
        }
        Vip_Card_Prefix = Publ_Text(QStringLiteral("A61"));
        Vip_Keep = Sal_New == 1 ? QStringLiteral("Y") : QString();
        Card_Keep = Vip_Keep;
        Scan_Target = 0;
        if (Publ_Text(QStringLiteral("K14")) == QLatin1String("Y"))
            IC_TopUp_Step();
        IC_Bal_Prn = 1;
        break;
    }
    case 3003:
        App_Key_Type(QStringLiteral("00034"), QStringLiteral("IC禮卷存值"));
        if (Edit13->text().isEmpty()) {
            Msg_Box(QStringLiteral("ERR17_(晶片卡)未讀取..\r\r請按 [Enter] 鍵繼續."));
            return;
        }
        IC_TopUp_Step();
        break;
    case 3004:
        App_Key_Type(QStringLiteral("00035"), QStringLiteral("IC取消作業"));
        // The card's member goes, and the kind he set with him.
        dropMemberKind();
        MAN_SALE->setText(QStringLiteral("N"));
        SHET_YN->setText(QStringLiteral("N"));
        Edit13->clear();
        Edit14->clear();
        Edit15->clear();
        Edit3->setText(invoiceFlag());
        ED_PDCSHET->setStyleSheet(QStringLiteral("background: white;"));
        dropCardState();
        Vip_Card_Prefix.clear();
        IC_Bal_Prn = 0;
        ShetLinks::getVip(this);
        // A sale that comes to print line by line goes onto the paper now, as at a member's change.
        Inv_Prin_Loaded();
        break;
    case 3010: {
        if (!IC_Card_No.isEmpty() || num(IC_Balance) > 0)
            return;
        App_Key_Type(QStringLiteral("00042"), QStringLiteral("IC輸入購物卡"));
        // The station's own search keys, whatever a scanned member card set before.
        Vip_Inq_Mode = Vip_Inq_Keys;
        Vip_Prev_Code.clear();
        const QString typed = Ed_ID->text().trimmed();
        if (!typed.isEmpty()) {
            Edit13->setText(typed);
            Ed_ID->clear();
            ShetLinks::getVip(this);
        } else {
            IC_Card_No.clear();
            IC_Balance.clear();
            IC_Bal_New.clear();
            StatusBar1->setPanel(6, QString());
            const QString text = Get_IcCard();
            StatusBar1->setPanel(6, text);
            if (!text.isEmpty()) {
                // The card names the member and does not pay; its text stays in panel 6.
                Edit13->setText(IC_Card_No.trimmed());
                ED_PDCSHET->setStyleSheet(QStringLiteral("background: white;"));
                dropCardState();
                StatusBar1->setPanel(6, text);
            }
            if (!Edit13->text().isEmpty())
                ShetLinks::getVip(this);
        }
        Vip_Keep = Sal_New == 1 ? QStringLiteral("Y") : QString();
        Scan_Target = 0;
        Vip_Card_Prefix.clear();
        Disp_Com_Open(Edit13->text().isEmpty() ? 1 : 4);
        if (Vip_OK_YN == QLatin1String("Y")) {
            Ed_ID->setText(QStringLiteral("2999"));
            KeyIN_PUB();
        }
        break;
    }
    default: break;
    }
}

QString TFPos_Shet::Get_IcCard()
{
    if (IC_Card_Open())
        return QString();
    ED_PDCSHET->setStyleSheet(QStringLiteral("background: white;"));
    IC_Result.clear();
    IC_Write_TopUp = 0;
    IC_Req_Mode = QStringLiteral("r");
    IC_Req_No = QStringLiteral("AAA");
    IC_Req_Amt = QStringLiteral("0");
    IC_Topup_Amt = QStringLiteral("0");
    IC_Card_Show();

    if (IC_Result.toUpper() != QLatin1String("OK")) {
        if (num(ED_PDCSHET->text()) != 0) {
            ED_PDCSHET->setText(QStringLiteral("0"));
            FPOS_Rcv->La_PdcShet->setText(QStringLiteral("0"));
            FPOS_Rcv->Sub_Tot();
        }
        Msg_Box(QStringLiteral("ERR1  <IC 晶片(1)Card Error>..( 卡片損毀or資料異常 )..."));
        return QString();
    }
    // A stopped card: the read has ended when the box shows.
    QList<QSqlRecord> stopped;
    if (readRows(DM->Database1(), QStringLiteral("SELECT FIRST 1 PIN_CODE FROM SMARTCARD_DATA WHERE PIN_CODE = ?"),
                 {IC_Rtn_Data}, &stopped)
        && !stopped.isEmpty()) {
        Msg_Box(QStringLiteral("ERR12_(晶片卡)停用..!!!..\r\r請按 [Enter] 鍵繼續."));
        return QString();
    }
    IC_Card_No = IC_Rtn_No;
    IC_Balance = IC_Rtn_Amt;
    IC_Last_Bill = IC_Rtn_Text;
    IC_PIN_Code = IC_Rtn_Data;
    ED_PDCSHET->setStyleSheet(QStringLiteral("background: red;"));

    if (Publ_Text(QStringLiteral("A87")) == QLatin1String("Y")) {
        const QString today = posClock().now().toString(QStringLiteral("yyyy/MM/dd"));
        bool found = false;
        QString t = remoteFirst(CardTopUps::loadedSumQuery(IC_Card_No, today), &found);
        if (!found)
            t = QStringLiteral("0");
        if (t != QLatin1String("0")) {
            const qint64 opening = num(remoteFirst(CardTopUps::openingQuery(IC_Card_No), &found));
            const qint64 paid = num(remoteFirst(CardTopUps::paidQuery(IC_Card_No), &found));
            IC_Topup_Amt = QString::number(opening + num(t) - paid - num(IC_Balance));
        }
    }

    const qint64 avail = num(IC_Balance) + IC_Use_Amt;
    IC_Avail = QString::number(avail);
    Disp_Com_Open(6);
    return CardTopUps::statusText(IC_Card_No, avail);
}

bool TFPos_Shet::ICRead_PUB(qint64* sum)
{
    IC_Read_Done = 1;
    *sum = 0;
    // Only bills this read finds go onto the card as its last bill; none keeps the card's own.
    IC_Bill_Max.clear();
    const QString date = CardTopUps::gregorian(Edit1->text());
    ClientDataSet ds;
    try {
        if (!DataModHttp)
            throw RemoteSqlError(QStringLiteral("總部連線未設定"));
        DataModHttp->Http_Query(ds, CardTopUps::pendingQuery(IC_Card_No, IC_Last_Bill, date, IC_PIN_Code));
    } catch (const SilentRefusal&) {
        IC_Read_Done = 0;  // the connection message was shown
        throw;
    } catch (const std::exception&) {
        beepTwice();
        Msg_Box(QStringLiteral("ERR38_<讀取時(語法錯誤)Midas.Dll>...... \r\r請按 [Enter] 鍵繼續."));
        IC_Read_Done = 0;
        return false;
    }
    IC_Bill_Ids.clear();
    if (ds.isEmpty()) {
        beepTwice();
        Ed_Mess->setText(QStringLiteral("<IC卡><無儲值資料...>!!"));
        IC_Read_Done = 0;
        IC_Topup_Sum = 0;
        return true;
    }
    const int idField = ds.fieldIndex(QStringLiteral("MASTERBILLID"));
    const int cashField = ds.fieldIndex(QStringLiteral("ADD_CASH"));
    QString max;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const QString id = ds.value(r, idField).toString().trimmed();
        IC_Bill_Ids << id;
        if (id > max)
            max = id;
        *sum += num(ds.value(r, cashField).toString());
    }
    IC_Bill_Max = max;
    IC_Topup_Sum = *sum;
    return true;
}

void TFPos_Shet::ICSave_PUB()
{
    if (IC_Card_Open())
        return;
    // The card is written first (its last bill becomes IC_Bill_Max, so no bill loads twice);
    // only then are the bills marked loaded at head office.
    const qint64 amount = num(IC_Topup_Amt) + IC_Topup_Sum;
    IC_Result.clear();
    IC_Write_TopUp = 1;
    IC_Req_Mode = QStringLiteral("w");
    IC_Req_No = IC_Card_No;
    IC_Req_Amt = QString::number(amount);
    IC_Card_Show();
    IC_Write_TopUp = 0;
    if (IC_Result.toUpper() != QLatin1String("OK")) {
        beepTwice();
        Msg_Box(QStringLiteral("ERR16_<IC晶片 Card 異常>...... \r\r請按 [Enter] 鍵繼續."));
        return;  // IC_Read_Done stays 1: no further top-up until the next parameter load
    }
    // The difference is on the card now: a further top-up of this sale must not load it again.
    IC_Topup_Amt = QStringLiteral("0");
    IC_Card_No = IC_Rtn_No;
    IC_Balance = IC_Rtn_Amt;
    IC_Last_Bill = IC_Rtn_Text;
    ED_PDCSHET->setStyleSheet(QStringLiteral("background: red;"));
    Ed_Mess->setText(QStringLiteral("<IC卡>.儲值<%1>OK!").arg(amount));
    StatusBar1->setPanel(6, CardTopUps::statusText(IC_Card_No, num(IC_Balance) + IC_Use_Amt));

    if (!IC_Bill_Ids.isEmpty()) {
        const QString date = CardTopUps::gregorian(Edit1->text());
        bool marked = false;
        try {
            marked = DataModHttp &&
                     DataModHttp->Http_Exec(CardTopUps::markStatement(IC_Card_No, IC_Bill_Ids, date, Edit6->text()));
        } catch (const std::exception&) {
            marked = false;
        }
        if (!marked) {
            beepTwice();
            Msg_Box(QStringLiteral("ERR17_<IC晶片 UpDate 異常>...... \r\r請按 [Enter] 鍵繼續."));
            try {
                Log_Err(QStringLiteral("ERR17_<IC晶片 UpDate 異常> 已存入卡片未標記的儲值單: ") +
                        IC_Bill_Ids.join(QLatin1Char(',')));
            } catch (const std::exception& e) {
                Msg_Box(QStringLiteral("錯誤記錄檔無法寫入: ") + QString::fromUtf8(e.what()));
            }
            return;  // IC_Read_Done stays 1: these bills are on the card already
        }
    }
    IC_Bill_Ids.clear();
    IC_Read_Done = 0;
}

void TFPos_Shet::IC_TopUp_Step()
{
    if (IC_Read_Done == 1)
        return;
    qint64 sum = 0;
    if (!ICRead_PUB(&sum))
        return;
    if (sum > 0 || IC_Topup_Amt != QLatin1String("0")) {
        ICSave_PUB();
        if (IC_Read_Done == 1)
            return;
    }
    IC_Read_Done = 0;
}
