// The sale screen's links to services of the data module, the global routines and other
// windows (see ShetLinks.h).
#include "sale/ShetLinks.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/PubNoLink.h"
#include "core/SaleNumbers.h"
#include "core/LogErr.h"
#include "core/ScratchTables.h"
#include "core/StationLink.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/Globals.h"
#include "office/UInv_Stup.h"
#include "output/TagQty_PrnS.h"
#include "sale/UPos_Shet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// The sale screen's fields that the day sale numbers and the shared link write.
class ScreenNumberView : public ISaleNumberView {
public:
    // Both users of this view build it on the stack for one call, so whoever receives its address
    // must not keep it after that call returns.
    explicit ScreenNumberView(TFPos_Shet* s) : m_s(s) {}
    void setPubSalNo(const QString& text) override { m_s->Ed_Pub_Sal_No->setText(text); }
    void setLabel63(const QString& text) override { m_s->Label63->setText(text); }
    void clearMemo2() override { m_s->Memo2->clear(); }
    void addMemo2(const QString& line) override { m_s->Memo2->appendPlainText(line); }

private:
    TFPos_Shet* m_s;
};

}  // namespace

namespace ShetLinks {

bool scratchStartUp(QString* error)
{
    if (DM->NewTable_StartUp())
        return true;
    *error = DM->lastError();
    return false;
}

// Empties a table only if ScratchTables knows its name, so a mistyped or foreign name ends in an
// error and never reaches the DELETE. A known table that is absent is rebuilt from its layout,
// which leaves it just as empty.
bool emptyScratch(const QString& table, QString* error)
{
    const ScratchTables::Layout* l = ScratchTables::find(table);
    if (!l) {
        *error = QStringLiteral("not a scratch table: ") + table;
        return false;
    }
    QSqlDatabase db = DM->Tmp_Database();
    if (!ScratchTables::exists(db, QString::fromLatin1(l->table))) {
        // A table lost since the start is made again, empty.
        return ScratchTables::recreate(db, *l, error);
    }
    QSqlQuery q(db);
    // SQL cannot bind a table name as a value, so it is placed in the text, quoted, and taken from
    // the layout found above rather than from the caller's string.
    if (!q.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(l->table)))) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

namespace {
// Shared path of previewSaleNo (mode 0) and takeSaleNo (mode 1). The arguments are filled again
// from the station values on each call, so a changed setting counts from the next number on. On
// false, the reason is in error.
bool cardShow(TFPos_Shet* screen, const QString& date, int mode, QString* seq, QString* error)
{
    ScreenNumberView view(screen);
    SaleNumberArgs a;
    a.mchNo = Sign_Mch;
    a.pubNoOn = PubNo_On;
    a.counterCode = Counter_Code;
    a.pubNoHost = PubNo_Host;
    a.pubNoPath = Publ_Text(QStringLiteral("N93"));
    a.pubNoReset = PubNo_Reset;
    a.view = &view;
    if (DM->Card_Show(date, mode, seq, a))
        return true;
    *error = DM->lastError();
    return false;
}
}  // namespace

bool previewSaleNo(TFPos_Shet* screen, const QString& date, QString* seq, QString* error)
{
    return cardShow(screen, date, 0, seq, error);
}

bool takeSaleNo(TFPos_Shet* screen, const QString& date, QString* seq, QString* error)
{
    return cardShow(screen, date, 1, seq, error);
}

// A std::runtime_error from Get_InvNo does not leave this function: the operator sees a message
// and the caller gets the text "error", which must be tested for before the result is used as a
// number. With a savedSale, the message names that sale and is also logged.
QString nextInvoiceNo(const QString& mchNo, const QString& invSwitch, const QString& savedSale)
{
    try {
        return Get_InvNo(mchNo, invSwitch);
    } catch (const std::runtime_error& e) {
        const QString engine = QString::fromUtf8(e.what()), words = StationLink::inStationWords(engine);
        if (savedSale.isEmpty()) {
            Msg_Box(QStringLiteral("發票號碼讀取失敗: ") + words);
        } else {
            // The two-argument arg fills both places in one pass, so a percent sign inside
            // savedSale is not taken for a place marker.
            const QString text = QStringLiteral("發票號碼讀取失敗: %1 %2").arg(savedSale, words);
            Msg_Box(text);
            try {
                // The engine's own text is added in brackets only when the station wording differs
                // from it: words W and engine E for sale S log "... S W (E)", while equal texts
                // are logged once.
                Log_Err(words == engine ? text : QStringLiteral("%1 (%2)").arg(text, engine));
            } catch (const std::exception&) {
            }
        }
        return QStringLiteral("error");
    }
}

bool stationAddress(QString* address, QString* message)
{
    return PubNoLink::Get_BasIP(address, message);
}

bool connectPubNo(TFPos_Shet* screen, const QString& host)
{
    ScreenNumberView view(screen);
    return PubNoLink::Connect_PubNO(host, PubNoLink::Settings::fromStation(Publ_Text(QStringLiteral("N93"))), &view);
}

void invoiceSetup() { invoiceSetupWindow(false); }

void invoiceSetupWindow(bool electronic)
{
    TFPos_Shet* w = FPos_Shet;
    if (!w)
        return;
    const QString mchNo = w->Edit6->text(), date = w->Edit1->text(), current = w->Edit10->text();
    if (electronic) {
        TFInv_Stup3 dlg(mchNo, date, current, w);
        TFPos_Shet::showModal(&dlg);
    } else {
        TFInv_Stup dlg(mchNo, date, current, w);
        TFPos_Shet::showModal(&dlg);
    }
    // Reset after either window, whatever its outcome, but not when there was no sale screen to
    // open it on.
    Inv_Step = 0;
}

void getVip(TFPos_Shet* screen)
{
    screen->Get_Vip();
}

void tagQtyReprint()
{
    TFTagQty_PrnS dlg(FPos_Shet);
    TFPos_Shet::showModal(&dlg);
}

}  // namespace ShetLinks
