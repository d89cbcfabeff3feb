// Line and price function codes: gift, sale or return, stamp price, allowance, half price,
// delete a line, amount, quantity, moving between lines, card prices and the promotion switch.
// Each runs after the refusals of the code table (Key_Fun) and ends with the re-pricing of the
// line it changed (rePrice: Tmp_Upd 1, AMT_PUB, Tmp_App).
#include "sale/UPos_Shet.h"

#include "sale/TasteRows.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "sale/FunCodes.h"
#include "sale/HeadFiles.h"
#include "sale/LineCodes.h"
#include "sale/OpenSaleTable.h"
#include "sale/PosAudit.h"
#include "sale/PosLine.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

const QString kPressEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

// The supervisor demand of a parameter: true when it is asked and not passed.
bool supervisorDeclines(const char* param)
{
    return Publ_Text(QString::fromLatin1(param)) == QLatin1String("Y") && Chk_Manager() != QLatin1String("OK");
}

void audit(TFPos_Shet& w, const AuditKey& key)
{
    w.App_Key_Type(QString::fromLatin1(key.type), QString::fromUtf8(key.name));
}

qint64 wholeOf(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// A text bound as itself: an empty text is '' rather than NULL.
QVariant text(const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// A gift line that belongs to another line.
bool linkedGift(const QString& sendOrdNo, const QString& salCode)
{
    return !sendOrdNo.trimmed().isEmpty() && salCode == QStringLiteral("贈");
}

}  // namespace

void TFPos_Shet::rePrice()
{
    Tmp_Upd = 1;
    AMT_PUB();
    Tmp_App();
}

void TFPos_Shet::Key_Fun_Line(int code)
{
    switch (code) {
    case 1009: lineGift(); break;
    case 1011: lineSaleReturn(); break;
    case 2008: lineStampPrice(); break;
    case 2009: lineAllowance(); break;
    case 2010: halfPrice(); break;
    case 4003: deleteLine(); break;
    case 4012: lineAmount(); break;
    case 4021:
    case 4022:
    case 4023: lineQuantity(code); break;
    case 4024:
    case 4025:
    case 4027: moveLine(code); break;
    case 4026: Sun_CR_TOT(); break;
    case 400901: promotionSwitch(); break;
    default: notBuilt(code); break;
    }
}

void TFPos_Shet::promotionSwitch()
{
    Ed_Psale_sw->setText(Ed_Psale_sw->text().isEmpty() ? QStringLiteral("優惠") : QString());
    // Set before the first item, the switch is kept through the new sale that item starts.
    Psale_Keep = Sal_New == 1 ? QStringLiteral("Y") : QString();
}

void TFPos_Shet::lineGift()
{
    if (supervisorDeclines("A85"))
        return;
    audit(*this, Audit::Gift);
    Ed_Sal_Code->setText(QStringLiteral("贈"));
    rePrice();
}

void TFPos_Shet::lineSaleReturn()
{
    const qint64 q = wholeOf(Ed_Qty->text());
    if (Ed_Sal_Code->text() != QStringLiteral("退")) {
        if (q > 0)
            Ed_Qty->setText(QString::number(-q));
        Ed_Sal_Code->setText(QStringLiteral("退"));
    } else {
        audit(*this, Audit::SaleReturn);
        if (q < 0)
            Ed_Qty->setText(QString::number(-q));
        Ed_Sal_Code->setText(QStringLiteral("銷"));
    }
    rePrice();
}

void TFPos_Shet::lineStampPrice()
{
    audit(*this, Audit::StampPrice);
    const QString a =
        Input_Data(QString(), QStringLiteral("輸入(印花價)_作業"), QStringLiteral("請輸入印花價:>"), QString(), 8);
    Ed_iRDD_Price->setText(a.isEmpty() ? QStringLiteral("0") : a);
    rePrice();
}

void TFPos_Shet::lineAllowance()
{
    QString choice = Publ_Text(QStringLiteral("K13"));
    if (choice == QLatin1String("0")) {
        choice = Input_Data(QString(), QStringLiteral("(折讓)選擇作業"), QStringLiteral("1.全 2.單 3.棄:>"), QString(), 1);
        if (choice.isEmpty())
            choice = QStringLiteral("3");
    }
    auto amount = [](const QString& title) {
        const QString d = LineCodes::digitsOf(Input_Data(QString(), title, QStringLiteral("請輸入折讓:>"), QString(), 8));
        return d.isEmpty() ? QStringLiteral("0") : d;
    };
    if (choice.startsWith(QLatin1Char('1'))) {
        audit(*this, Audit::AllowanceAll);
        Ed_DisTTT->setText(amount(QStringLiteral("輸入(折讓_全部)_作業")));
        // A typed allowance stays as the keypad's does; the totals would replace it with the
        // buy-five-get-one amount. A 0 ends it: the computed allowance comes back.
        DisTTT_Fixed = Ed_DisTTT->text() != QLatin1String("0") ? 999 : 0;
        rePrice();
    } else if (choice.startsWith(QLatin1Char('2'))) {
        // The single-line allowance reprices the current line: one on the line-by-line paper
        // keeps what it was printed with, whichever way the choice came (K13 "2" or the prompt),
        // and the message line says so.
        if (paper().linePrinted(Pos_Current())) {
            Ed_Mess->setText(FunCodes::printedLineWord(2009, FunCodes::Guard::AllowanceLineNotPrinted));
            refuseSilently();
        }
        audit(*this, Audit::AllowanceLine);
        Ed_iTTT_Amt->setText(amount(QStringLiteral("輸入(折讓_單品)_作業")));
        rePrice();
    } else {
        audit(*this, Audit::AllowanceCancel);
    }
}

void TFPos_Shet::halfPrice()
{
    audit(*this, Audit::DiscountAll);
    // Line numbers leave gaps where lines were deleted.
    for (int n = 1; n <= Line_No; ++n) {
        if (!Pos_Locate(OpenSaleTable::ordNoText(n)))
            continue;
        Show_Pub();
        Ed_iDis_Per->setText(QStringLiteral("50"));
        ED_Price->setText(Ed_Gen_Price->text());
        rePrice();
    }
}

bool TFPos_Shet::logDeletedLine(const PosLine& line, QString* error)
{
    // The option rows of the line (under the number of the saved sale being changed, if
    // any) and the deleted-line row go together or not at all.
    QSqlDatabase db = DM->Database1();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    const QString saleNo = Edit6->text() + Edit2->text();
    bool optionsGone = true;
    try {
        TasteRows::removeLine(db, TasteRows::lineKey(Edit1->text(), Edit6->text(), Chg_Sal_No, Edit2->text(),
                                                     line.Ord_No));
    } catch (const std::runtime_error& e) {
        *error = QString::fromUtf8(e.what());
        optionsGone = false;
    }
    QSqlQuery q(db);
    const bool ok =
        optionsGone &&
        execBound(q,
                  QStringLiteral("DELETE FROM LOC_DELE WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ? AND PDC_NO = ?"),
                  {text(Edit1->text()), saleNo, text(line.Ord_No), text(line.Pdc_No)}, error) &&
        execBound(q,
                  QStringLiteral("INSERT INTO LOC_DELE (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY, U_PRICE, PER, "
                                 "PER_AMT, AMT, SAL_CODE, V_CODE, TASTE, TEMP_NO) "
                                 "VALUES (?, ?, ?, ?, ?, ?, '', '', ?, ?, ?, ?, ?)"),
                  {text(Edit1->text()), saleNo, text(line.Ord_No), text(line.Pdc_No), text(line.Sal_Qty),
                   text(line.U_Price), text(line.Amt), text(line.Sal_Code), text(line.V_Code), text(line.Taste),
                   text(line.Temp_No.left(12))},
                  error);
    if (ok && db.commit())
        return true;
    if (ok)
        *error = db.lastError().text();
    db.rollback();
    return false;
}

void TFPos_Shet::deleteLine()
{
    if (supervisorDeclines("A84"))
        return;
    audit(*this, Audit::DeleteLine);
    QSqlDatabase tmp = DM->Tmp_Database();
    PosLine cur;
    bool found = false;
    QString error;
    if (!OpenSaleTable::find(tmp, Pos_Current(), &cur, &found, &error)) {
        Msg_Box(QStringLiteral("銷售明細讀取失敗: ") + error + kPressEnter);
        return;
    }
    if (!found)
        return;
    if (linkedGift(cur.Send_Ord_No, cur.Sal_Code))
        refuseSilently();
    QString key = cur.Ord_No;
    QString linked = LineCodes::dragsLinkedLine(cur.PSale_Flag) ? cur.Send_Ord_No.trimmed() : QString();
    // The line, then at most its linked line.
    for (int pass = 0; pass < 2; ++pass) {
        PosLine line;
        if (!OpenSaleTable::find(tmp, key, &line, &found, &error)) {
            Msg_Box(QStringLiteral("銷售明細讀取失敗: ") + error + kPressEnter);
            return;
        }
        if (!found)
            return;
        if (!logDeletedLine(line, &error)) {
            Msg_Box(QStringLiteral("單一刪除存檔失敗: ") + error + kPressEnter);
            return;
        }
        // The next line becomes current, else the one before.
        Pos_Locate(key);
        const bool hasNext = Pos_Move(1);
        if (!hasNext)
            Pos_Move(-1);
        QSqlQuery q(tmp);
        if (!execBound(q, QStringLiteral("DELETE FROM Pos_Data WHERE Ord_No = ?"), {key}, &error)) {
            Msg_Box(QStringLiteral("銷售明細刪除失敗: ") + error + kPressEnter);
            return;
        }
        const int left = OpenSaleTable::lineCount(tmp);
        if (left > 0) {
            clear_Sub();
        } else {
            // No line of the sale is left on a line-by-line head (a printed line cannot be
            // deleted): the next line goes under that head as a first line does, and takes a
            // number again when the head's went back.
            m_saleOnPaper = false;
            if (Edit3->text() == QLatin1String("Y") && Prn_Mode == 1 && paper().headOpen() && !paper().givenBack()) {
                // The open line-by-line invoice has no item left: its number goes back. Only a
                // number its head took goes back, and only once: a sale that opened no head (its
                // kind prints no line-by-line invoice) took none.
                QString e;
                if (!paper().giveBack(tmp, Inv_Params(), paperRoll(), &e))
                    Msg_Box(QStringLiteral("發票狀態寫入失敗, 發票號碼未退回: ") + e + kPressEnter);
            }
        }
        Show_TOT();
        refreshPosGrid();
        if (left > 0)
            Show_Taste();
        if (linked.isEmpty()) {
            Ed_Mess->setText(QStringLiteral("當筆交易作廢...OK"));
            Sal_Voided = 1;
            if (left == 0 && Chg_Sal_No.isEmpty())
                Sal_Busy = 0;
            return;
        }
        key = linked;
        linked.clear();
    }
}

void TFPos_Shet::lineAmount()
{
    if (Publ_Text(QStringLiteral("CKE")) == QLatin1String("N")) {
        Voice_Play(Stop_Sound);
        Msg_Box(QStringLiteral("<金額鍵>禁止使用..") + kPressEnter);
        refuseSilently();
    }
    if (supervisorDeclines("A76"))
        return;
    audit(*this, Audit::ManualAmount);
    const QString amount = Get_Sea(0, Ed_Pdc_Name->text()).left(6);
    if (amount.isEmpty())
        return;
    ED_Price->setText(amount);
    rePrice();
}

void TFPos_Shet::lineQuantity(int code)
{
    if (Tab_Main == QLatin1String("Loc_Main_V") && hasLines()) {
        Msg_Box(QStringLiteral("有收支資料處理,不可(改數量) ") + kPressEnter);
        refuseSilently();
    }
    if (ED_PSale_Flag->text() == QLatin1String("5") || Ed_Pdc_No->text().isEmpty() || !hasLines())
        refuseSilently();
    ED_PRN_OK->clear();
    const QString keep = ED_OR->text();
    if (linkedGift(ED_Send_OR->text(), Ed_Sal_Code->text()))
        refuseSilently();
    const qint64 q = wholeOf(Ed_Qty->text());
    qint64 next = 0;
    if (code == 4021) {
        for (;;) {
            QString answer = Ed_ID->text().trimmed();
            if (!answer.isEmpty())
                Ed_ID->clear();
            else
                answer = Input_No(QStringLiteral("手動輸入(商品數量)_作業"), QStringLiteral("杯"),
                                  QStringLiteral("請輸入數量:>"), QString(), 8);
            if (answer.isEmpty())
                return;
            if (const auto n = LineCodes::typedQuantity(answer, q)) {
                next = *n;
                break;
            }
        }
    } else {
        next = code == 4022 ? LineCodes::plusOne(q) : LineCodes::minusOne(q, Ed_Sal_Code->text());
    }
    Ed_Qty->setText(QString::number(next));
    rePrice();
    Pos_Locate(keep);
    Show_Pub();
}

void TFPos_Shet::moveLine(int code)
{
    if (code == 4027) {
        while (Pos_Move(1)) {
        }
    } else {
        Pos_Move(code == 4024 ? -1 : 1);
    }
    Show_Pub();
    if (code != 4027)
        Show_Taste();
}

void TFPos_Shet::Sun_CR_TOT()
{
    const QString flag = LineCodes::nextCardFlag(CR_FLAG->text());
    if (Sal_New == 1)
        return;
    for (int n = 1; n <= Line_No; ++n) {
        if (!Pos_Locate(OpenSaleTable::ordNoText(n)))
            continue;
        Show_Pub();
        CR_FLAG->setText(flag);
        ED_Price->setText(flag != QLatin1String("N") ? Ed_CR_PRICE->text() : Ed_Std_Price->text());
        Ed_Price_Add->setText(ED_Price->text());
        rePrice();
    }
    CR_FLAG->update();
}
