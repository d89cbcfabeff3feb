// The kitchen order ticket of one preparation station after a save: composed from the sale's
// print copy into the first print queue, behind the invoice.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/StationLink.h"
#include "core/StationValues.h"
#include "core/TellThenLog.h"
#include "core/dm_POS.h"
#include "output/KitchenTicket.h"
#include "output/SavedLines.h"

#include <QLineEdit>

void TFPos_Shet::Prn_Prin(int station)
{
    // The ticket leaves the sale's due record in the transaction that queues it (also when it is
    // left unprinted, told, or has no line of the station).
    const auto done = [this, station](const QList<PrintQueue::Line>& lines) {
        QString error;
        if (!paper().doneDue(DM->Tmp_Database(), InvoicePaper::DuePart::Ticket, PrintQueue::First, lines, {}, &error,
                             station))
            Tell_Then_Log(QStringLiteral("出單資料寫入失敗: %1 %2").arg(Edit6->text() + Edit2->text(), error));
    };
    if (Prn_Prin_Hook) {
        Prn_Prin_Hook(station);
        done({});
        return;
    }
    const KitchenTicket::Head head{Edit1->text(), Edit2->text(),  Edit7->text(), Edit12->text(),
                                   Edit16->text(), Edit6->text(), Edit4->text(), Inv_Page};
    const KitchenTicket::Printer printer{Inv_Cmd_Set, Prn_Init, Prn_LF, Prn_Feed, Prn_Cut, Prn_Page, Inv_Kind};
    QSqlDatabase db = DM->Database1();
    // The ticket leaves the invoice print state alone: a line-by-line invoice after it still
    // starts with its head and number.
    QList<PrintQueue::Line> lines;
    try {
        lines = KitchenTicket::compose(station, head,
                                       SavedLines::ticketLines(DM->Tmp_Database(), QStringLiteral("Pos_Data1")),
                                       [db](const QString& code) { return SavedLines::product(db, code); }, printer);
    } catch (const std::exception& e) {
        // After the save: told and logged with the sale's number, the rest of the save's steps
        // still run.
        const QString engine = QString::fromUtf8(e.what()), words = StationLink::inStationWords(engine);
        const QString text = QStringLiteral("出單資料讀取失敗: %1 %2").arg(Edit6->text() + Edit2->text(), words);
        Msg_Box(text);
        try {
            Log_Err(words == engine ? text : QStringLiteral("%1 (%2)").arg(text, engine));
        } catch (const std::exception&) {
        }
        done({});
        return;
    }
    done(lines);
}
