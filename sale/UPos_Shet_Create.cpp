// Creation of the sale screen (FormCreate): sale pair, station status, the checkout and
// settings windows, scratch tables, counter files, the first parameter load, the sign-on
// timer, the counter code, the label printer's port and the administrator's rights.
#include "sale/UPos_Shet.h"

#include "checkout/SaleWriter.h"
#include "checkout/UncheckedSave.h"
#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/StationParams.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ScratchTables.h"
#include "core/SqlExec.h"
#include "core/StationDb.h"
#include "core/StationLink.h"
#include "core/TellThenLog.h"
#include "office/StaffStore.h"
#include "office/UStr_Publ.h"
#include "office/UWin_EmpA.h"
#include "output/DueParts.h"
#include "output/InvoicePaper.h"
#include "output/KitchenTicket.h"
#include "output/LabelRows.h"
#include "output/SavedLines.h"
#include "output/PrintQueue.h"
#include "platform/Clock.h"
#include "platform/StationSettings.h"
#include "sale/HeadFiles.h"
#include "sale/ShetLinks.h"
#include "sale/ShetRules.h"

#include <QFile>
#include <algorithm>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <stdexcept>
#include <QSerialPort>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>

void TFPos_Shet::FormCreate()
{
    // 1-2. Sale pair and station status.
    Tab_Main = QStringLiteral("Loc_Main");
    Tab_Mast = QStringLiteral("Loc_Mast");
    Chk_Login(QStringLiteral("L"), QStringLiteral("離線..."));

    // 3. The checkout and settings windows share this window's lifetime.
    if (!FPOS_Rcv)
        FPOS_Rcv = new TFPOS_Rcv();
    if (!FStr_Publ)
        FStr_Publ = new TFStr_Publ();

    // 4-5. Scratch tables by the data module's start-up rule. Without the open-sale table the
    // station cannot sell: the creation ends here.
    QString scratchError;
    if (!ShetLinks::scratchStartUp(&scratchError))
        throw std::runtime_error((QStringLiteral("暫存檔建立失敗: ") + scratchError).toStdString());
    // Payments an earlier run left held for the open sale just discarded are told now, once.
    FPOS_Rcv->Tell_Held_Of_Last_Run();

    // 6.
    Last_Key_Time = posClock().now().toString(QStringLiteral("HH:mm"));
    FPOS_Rcv->Pa_Mess->hide();
    FPOS_Rcv->Clear_Amt();
    Sal_New = 1;
    Sal_Busy = 0;

    // 7. The line-by-line paper as the last run left it (a folder of an earlier version: as its
    // counter files say, once), with the number a head left open at the last sign-off took: the
    // next lines go on its paper.
    InvoicePaper& linePaper = paper();
    InvoicePaper::StartReport paperReport = linePaper.load(DM->Tmp_Database());
    if (!linePaper.hadRow() && paperReport.failed.isEmpty()) {
        QString adoptError;
        if (!HeadFiles::adoptFiles(DM->Tmp_Database(), linePaper, &adoptError))
            paperReport.failed << QStringLiteral("發票狀態寫入失敗: ") + adoptError;
    }

    // 8. The restored size is the smallest at which the layout stays usable by touch.
    Memo2->clear();
    Scan_Target = 0;
    resize(1024, 768);

    // 9. First parameter load (silent about a used-up invoice roll) and the page sizes.
    Inv_Out_Msg = 0;
    Ini_Data();
    Type_Page_Size = 14;
    Class_Page_Size = 22;
    Pdc_Page_Size = 5;
    Order_Page_Size = 7;
    Inv_Out_Msg = 1;

    // Print lines an earlier run left queued go out after the sign-on; those queued for a printer
    // this station has no more (no port, or dot-matrix invoices through the spooler) never could,
    // and are dropped into the error log.
    for (const auto& [queue, none] : {std::pair{PrintQueue::First, Inv_Port <= 0 || Inv_Kind == 3},
                                      std::pair{PrintQueue::Three, Inv3_Port <= 0}}) {
        if (!none)
            continue;
        QString dropError;
        ScratchTables::logRows(DM->Tmp_Database(), QString::fromLatin1(queue), QStringLiteral("未列印資料捨棄"));
        if (!ShetLinks::emptyScratch(QString::fromLatin1(queue), &dropError))
            Msg_Box(QStringLiteral("暫存檔清除失敗(%1): ").arg(QString::fromLatin1(queue)) + dropError);
    }

    // What the paper held at the last stop is finished before any head of this run: a stored
    // sale's invoice completed as its settle would have (invoice only), a number taken and on no
    // paper ended on a voided paper of its own, and only a paper whose sale was never stored
    // ended as a void ends it. The cashier is told once.
    finishPaperAtStart(paperReport);
    showInvoiceNo();

    // 10. Sign-on 100 ms from now; the starting pages.
    Timer_Open->start();
    bsSkinPageControl1->setCurrentIndex(0);
    bsSkinPageControl3->setCurrentWidget(bsSkinTabSheet11);
    bsSkinPageControl2->setCurrentWidget(bsSkinTabSheet5);
    bsSkinPageControl4->setTabVisible(bsSkinPageControl4->indexOf(bsSkinTabSheet4), false);

    // 11. Counter code from the station's address when none is stored.
    if (Counter_Code.trimmed().isEmpty())
        deriveCounterCode();

    // 12-13.
    Input_Name.clear();
    openLabelPrinter();
    // Labels a stop left owed go to the label printer (or are filed for its recovery).
    resumeOwedLabels();

    // 14.
    grantAdminRights();

    // A save an earlier run could not confirm (its commit answer was lost) is looked up now.
    FPOS_Rcv->Load_Kept_Save();
}

InvoicePaper::StoredCheck TFPos_Shet::dueStoredCheck() const
{
    return [](const QJsonObject& due, bool* isStored, QString* error) {
        SaleSnapshot s;
        s.Tab_Main = due.value("table").toString();
        s.Edit1 = due.value("date").toString();
        s.Edit6 = due.value("mchNo").toString();
        s.Edit2 = due.value("salNo").toString();
        const qint64 tx = due.value("transaction").toInteger();
        // A changed sale's rows are told from its earlier ones by the transaction that wrote them.
        if (tx != 0)
            s.Chg_Sal_No = s.Edit2;
        return saleStored(DM->Database1(), s, tx, isStored, error);
    };
}

bool TFPos_Shet::dueTicketLines(const QJsonObject& tickets, int station, QList<PrintQueue::Line>* lines,
                                QString* error) const
{
    const KitchenTicket::Printer printer{Inv_Cmd_Set, Prn_Init, Prn_LF, Prn_Feed, Prn_Cut, Prn_Page, Inv_Kind};
    QSqlDatabase db = DM->Database1();
    try {
        *lines = KitchenTicket::compose(station, DueParts::ticketHead(tickets), DueParts::ticketLines(tickets),
                                        [db](const QString& code) { return SavedLines::product(db, code); }, printer);
    } catch (const std::exception& e) {
        *error = StationLink::inStationWords(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TFPos_Shet::tellPaperReport(InvoicePaper::StartReport report)
{
    for (const QString& line : report.logged)
        if (!report.told.contains(line))
            Log_Err_Quietly(line);
    // What was done is in the log before its box waits: a stop while the box is shown (the box
    // then returns unanswered, and nothing more is logged) loses no word of it. What could not be
    // done is told first, then logged.
    if (!report.told.isEmpty())
        Log_Err_Quietly(report.told.join(QStringLiteral(" / ")));
    const QStringList words = report.failed + report.told;
    if (words.isEmpty())
        return;
    Msg_Box(words.join(QStringLiteral("\r")) + QStringLiteral("\r\r請按 [Enter] 鍵繼續."));
    if (!report.failed.isEmpty())
        Log_Err_Told(report.failed.join(QStringLiteral(" / ")));
}

void TFPos_Shet::setDueServices()
{
    InvoicePaper::DueServices services;
    services.stored = dueStoredCheck();
    services.ticket = [this](const QJsonObject& tickets, int station, QList<PrintQueue::Line>* lines,
                             QString* error) { return dueTicketLines(tickets, station, lines, error); };
    services.tell = [this](const InvoicePaper::StartReport& words) {
        for (const QString& line : words.logged + words.told)
            Log_Err_Quietly(line);
        if (!words.told.isEmpty())
            Ed_Mess->setText(words.told.join(QStringLiteral(" ")));
    };
    services.labelsOwed = [this] { resumeOwedLabels(); };
    paper().setDueServices(std::move(services));
}

void TFPos_Shet::finishPaperAtStart(InvoicePaper::StartReport& report)
{
    StationDbConfig link;
    link.path = DM->Database1().databaseName();
    setDueServices();
    // Labels a stop left in their rows (the label job had them, or had not run yet) go to the
    // label printer after the start: its word names them with their sale.
    QList<LabelRows::Row> leftLabels;
    QString labelsError;
    if (!LabelRows::list(DM->Tmp_Database(), &leftLabels, &labelsError))
        report.failed << QStringLiteral("標簽資料讀取失敗: %1").arg(labelsError);
    paper().finishAtStart(DM->Tmp_Database(), Inv_Params(), paperRoll(), dueStoredCheck(), link.isServer(), &report);
    for (const LabelRows::Row& row : leftLabels) {
        const QString head = QStringLiteral("停機前已結帳之銷售 (序號 %1) 已補送列印: ").arg(DueParts::labelSale(row.labels).salNo);
        const auto it = std::find_if(report.told.begin(), report.told.end(),
                                     [&head](const QString& t) { return t.startsWith(head); });
        if (it == report.told.end())
            report.told << head + QStringLiteral("標簽");
        else if (!it->endsWith(QStringLiteral("標簽")))
            *it += QStringLiteral(", 標簽");
    }
    // A sale whose save is to be looked up is told by the look-up, which says what was printed.
    if (!paper().finishedAtStart().isEmpty() && QFile::exists(UncheckedSaveFile::path()))
        report.told.removeIf([](const QString& t) {
            return t.contains(QStringLiteral("補印完成")) || t.contains(QStringLiteral("已補送列印"));
        });
    tellPaperReport(report);
}

void TFPos_Shet::deriveCounterCode()
{
    QString address, message;
    if (!ShetLinks::stationAddress(&address, &message)) {
        // No address: the station works on as a single station with the inner-counter code.
        if (!message.isEmpty())
            Msg_Box(message);
        address.clear();
    }
    const QString code = ShetRules::counterCodeFor(address);
    QString error;
    if (!runEnded(DM->Database1(),
                  QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', ?) "
                                 "MATCHING (ID_NO)"),
                  {QStringLiteral("A99"), code, QStringLiteral("櫃台代號 A.外櫃 B,C,D,E,F,G內櫃 ")}, &error)) {
        Msg_Box(QStringLiteral("櫃台代號存檔失敗: ") + error);
        return;
    }
    Counter_Code = code;
}

void TFPos_Shet::openLabelPrinter()
{
    Tag_Port = Read_Publ(QStringLiteral("B15"));
    Tag_Delay = Read_Publ(QStringLiteral("B16"));
    bool ok = false;
    const int n = Tag_Port.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= 4)
        openPortWarn(TSC_225Com, n);
}

void TFPos_Shet::grantAdminRights()
{
    const QString admin = StationSettings::value(QStringLiteral("Station/Admin_Lab_No")).trimmed();
    if (admin.isEmpty())
        return;
    QSqlDatabase db = DM->Database1();
    QList<QSqlRecord> rights;
    QString error;
    if (!readRows(db, QStringLiteral("SELECT PG_NO FROM PERS_USE WHERE LAB_NO = ? ORDER BY PG_NO"), {admin}, &rights,
                  &error, 1)) {
        Msg_Box(QStringLiteral("程式權限讀取失敗: ") + error);
        return;
    }
    if (!rights.isEmpty())
        return;  // the administrator has rights already
    // All six rights or none: one transaction.
    try {
        inTransaction(db, [&] {
            for (const Staff::Program& p : Staff::kPrograms)
                TFWin_EmpA::App_use(admin, QString::fromLatin1(p.pgNo), QString::fromUtf8(p.pgName));
        });
    } catch (const std::exception& e) {
        Msg_Box(QStringLiteral("程式權限存檔失敗: ") + QString::fromStdString(e.what()));
    }
}
