// The drawer kick and the drink-cup labels after a save, the label printer's status byte and
// the recovery of labels the printer did not take.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/TellThenLog.h"
#include "core/LogErr.h"
#include "core/RawPrint.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "output/CupLabel.h"
#include "output/DueParts.h"
#include "output/LabelJob.h"
#include "output/LabelRows.h"
#include "output/InvoicePaper.h"
#include "output/SavedLines.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialOpen.h"
#include "platform/SilentRefusal.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

// Labels of a sale that the printer did not take and the disk refused to file: they are in no
// file, so the cashier prints them again from the order inquiry once the disk has room.
void tellUnfiled(const QString& salNo, int labels, const QString& error)
{
    const QString text = QStringLiteral("單號 %1 的標簽 %2 張未列印, 也無法存入備份檔 Prn_BK.TXT.\r"
                                        "磁碟有空間後: 標簽請由改單查詢的 補印 補印.")
                             .arg(salNo, QString::number(labels));
    Msg_Box(text + QStringLiteral("\r\r原因: ") + error + QStringLiteral("\r\r請按 [Enter] 鍵繼續."));
    Log_Err_Quietly(QStringLiteral("label job %1: %2 labels neither printed nor filed: %3")
                   .arg(salNo, QString::number(labels), error));
}

int tagDelayMs()
{
    bool ok = false;
    const int ms = Tag_Delay.trimmed().toInt(&ok);
    return ok ? std::clamp(ms, 1, 2000) : 1;
}

// The label printer is taken for the scope's time.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyScope() { m_busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
};

// The label printer on TSC_225Com.
class PortDevice : public LabelJob::Device {
public:
    explicit PortDevice(TFPos_Shet* w) : m_w(w) {}
    void send(const QByteArray& command) override { m_w->Tag_Send(command); }
    int status() override { return m_w->tagStatusQuery(); }
    bool stopping() override { return m_w->closePending(); }

private:
    TFPos_Shet* m_w;
};

}  // namespace

void TFPos_Shet::Tag_Send(const QByteArray& command)
{
    QSerialPort* p = TSC_225Com;
    if (!p->isOpen())
        throw std::runtime_error("label printer port not open");
    const QByteArray bytes = command + '\r';
    if (p->write(bytes) != bytes.size())
        throw std::runtime_error(p->errorString().toStdString());
    // Bounded: a label is a few hundred bytes at 9600 baud.
    for (int i = 0; p->bytesToWrite() > 0 && i < 5; ++i)
        p->waitForBytesWritten(1000);
    if (p->bytesToWrite() > 0)
        throw std::runtime_error("label printer does not take data");
}

QString TFPos_Shet::tagBackupPath() { return ProgramFolder::path(QStringLiteral("Prn_BK.TXT")); }

void TFPos_Shet::TSC_225ComRxChar()
{
    const QByteArray got = TSC_225Com->readAll();
    if (!got.isEmpty())
        Tag_Status = static_cast<unsigned char>(got.at(0));
}

int TFPos_Shet::tagStatusQuery()
{
    Tag_Status = 999;
    if (m_closePending)
        return Tag_Status;
    if (!TSC_225Com->isOpen()) {
        // Closed after a failed job: the recovery opens it again.
        bool ok = false;
        const int n = Tag_Port.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 4 || !openStationPort(TSC_225Com, n, false))
            return Tag_Status;
    }
    const int delay = tagDelayMs();
    auto query = [this] { TSC_225Com->write(CupLabel::statusQuery()); };
    query();
    // 31 looks; each pause runs the window's events, so the answer (and the cashier) get through.
    for (int look = 0; look < 31; ++look) {
        QEventLoop loop;
        QTimer pause;
        pause.setSingleShot(true);
        connect(&pause, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(TSC_225Com, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
        pause.start(delay);
        loop.exec();
        if (m_closePending)
            return Tag_Status = 999;  // the station is closing: the job files the rest
        if (CupLabel::ready(Tag_Status))
            break;
        if (look < 30)
            query();
    }
    if (Tag_Status == 32)
        Tag_Status = 0;
    return Tag_Status;
}

TFPos_Shet::CashSale TFPos_Shet::cashSaleNow(const QString& takeType) const
{
    CashSale sale;
    try {
        sale.lines = SavedLines::labelLines(DM->Tmp_Database(), QStringLiteral("Pos_Data1"));
    } catch (const std::exception& e) {
        sale.readError = QString::fromUtf8(e.what());
    }
    sale.takeType = takeType;
    sale.changedSale = Chg_Sal_No;
    sale.date = Edit1->text();
    sale.salNo = Edit2->text();
    sale.mch = Edit6->text();
    return sale;
}

void TFPos_Shet::Cash_Queue(bool labels)
{
    CashSale sale;
    if (labels)
        sale = cashSaleNow(Take_Type->text());
    sale.labels = labels;
    if (labels && paper().dueOwes(InvoicePaper::DuePart::Labels)) {
        // The labels leave the sale's due record for a row of their own, which the label job
        // removes once they are sent or filed: the next sale's record never waits on the printer.
        QSqlDatabase tmp = DM->Tmp_Database();
        const QJsonObject part = paper().duePart(InvoicePaper::DuePart::Labels);
        QString error;
        qint64 id = 0;
        // Not flushed on its own: the row's flushed removal (or the invoice's flushed commit)
        // takes it to the disk; a cut before that leaves the labels owed by the record.
        if (paper().doneDue(tmp, InvoicePaper::DuePart::Labels, nullptr, {},
                            [&](QString* e) { return LabelRows::add(tmp, part, &id, e); }, &error, -1, false))
            sale.dueRow = id;
        else
            Log_Err_Quietly(QStringLiteral("label job %1: owed labels not recorded: %2").arg(sale.salNo, error));
    }
    m_cashSales.push_back(sale);
    Timer_Cash->start();
}

void TFPos_Shet::resumeOwedLabels()
{
    QList<LabelRows::Row> rows;
    QString error;
    if (!LabelRows::list(DM->Tmp_Database(), &rows, &error)) {
        Log_Err_Quietly(QStringLiteral("owed labels: %1").arg(error));
        return;
    }
    bool added = false;
    for (const LabelRows::Row& row : rows) {
        if (std::any_of(m_cashSales.begin(), m_cashSales.end(),
                        [&row](const CashSale& s) { return s.dueRow == row.id; }) ||
            m_labelRowsRunning.contains(row.id) || m_labelRowsSent.contains(row.id))
            continue;
        const DueParts::LabelSale l = DueParts::labelSale(row.labels);
        CashSale sale;
        sale.lines = l.lines;
        sale.takeType = l.takeType;
        sale.changedSale = l.changedSale;
        sale.date = l.date;
        sale.salNo = l.salNo;
        sale.mch = l.mch;
        // Its kick went with its own settle, or is not owed after a stop.
        sale.kicked = true;
        sale.dueRow = row.id;
        m_cashSales.push_back(sale);
        added = true;
    }
    if (added)
        QTimer::singleShot(0, this, [this] { runEvent([this] { runCashSales(); }); });
}

void TFPos_Shet::endLabelRow(const CashSale& sale)
{
    if (sale.dueRow == 0)
        return;
    QString error;
    if (!LabelRows::remove(DM->Tmp_Database(), sale.dueRow, &error)) {
        // Sent: never sent again by this station; the removal is tried at the job's next turn.
        m_labelRowsSent.insert(sale.dueRow);
        Log_Err_Quietly(QStringLiteral("label job %1: owed labels' row not removed: %2").arg(sale.salNo, error));
    }
}

void TFPos_Shet::endSentLabelRows()
{
    for (auto it = m_labelRowsSent.begin(); it != m_labelRowsSent.end();) {
        QString error;
        if (LabelRows::remove(DM->Tmp_Database(), *it, &error))
            it = m_labelRowsSent.erase(it);
        else
            ++it;
    }
}

void TFPos_Shet::Timer_CashTimer()
{
    Timer_Cash->stop();
    if (std::none_of(m_cashSales.begin(), m_cashSales.end(), [](const CashSale& s) { return !s.kicked; }))
        m_cashSales.push_back(cashSaleNow(Take_Type->text()));
    // One kick per saved sale, whatever the label printer is doing. A kick that fails is told
    // and logged by the raw printing; the labels print all the same. The sales are marked
    // first: the box of a failed kick runs events, and a save meanwhile queues its own sale.
    int kicks = 0;
    for (CashSale& sale : m_cashSales)
        if (!sale.kicked) {
            sale.kicked = true;
            ++kicks;
        }
    const QString printer = Publ_Text(QStringLiteral("P05"));
    for (int i = 0; i < kicks; ++i)
        Prn_Raw_Report(printer, QStringLiteral("123"), CupLabel::drawerKick());
    runCashSales();
}

void TFPos_Shet::runCashSales()
{
    // A job or a recovery waiting on the printer runs this again when it ends.
    if (m_tagBusy)
        return;
    bool ok = false;
    const int n = Tag_Port.trimmed().toInt(&ok);
    const bool labels = ok && n >= 1 && n <= 4;
    endSentLabelRows();
    // Bounded: each job takes one sale off; a sale saved during a job's waits is added behind.
    // While the station closes, every waiting sale has its labels filed.
    while (!m_cashSales.empty() && (m_cashSales.front().kicked || m_closePending)) {
        const CashSale sale = m_cashSales.front();
        // Labels owed by a row go only while the disk takes the row's end: else they and the
        // sales behind them wait for the job's next turn (the next sale's, a recovery's or the
        // next start's), and nothing of them is out twice.
        QString error;
        if (sale.dueRow != 0 && labels && sale.labels &&
            !LabelRows::beforeSend(DM->Tmp_Database(), sale.dueRow, &error)) {
            Log_Err_Quietly(QStringLiteral("label job %1: labels wait, their row cannot be written: %2")
                                .arg(sale.salNo, error));
            break;
        }
        m_cashSales.pop_front();
        m_labelRowsRunning.insert(sale.dueRow);
        if (labels && sale.labels)
            printLabels(sale);
        // Sent, filed or told: the labels are owed no more.
        endLabelRow(sale);
        m_labelRowsRunning.remove(sale.dueRow);
    }
    endPendingClose();
}

void TFPos_Shet::TAG_Prin(const QString& takeType)
{
    printLabels(cashSaleNow(takeType));
    endPendingClose();
}

void TFPos_Shet::endPendingClose()
{
    // The job that had the window on its stack has ended: the confirmed close goes on.
    if (m_closePending && !m_tagBusy)
        close();
}

void TFPos_Shet::printLabels(const CashSale& sale)
{
    const BusyScope busy(m_tagBusy);
    if (!sale.readError.isEmpty()) {
        Msg_Box(QStringLiteral("標簽機異常...(未開or無紙)"));
        Log_Err_Quietly(QStringLiteral("label job %1: %2").arg(sale.salNo, sale.readError));
        return;
    }
    LabelJob::Input in;
    in.lines = sale.lines;
    in.base.storeName = Store_Name;
    in.base.takeType = sale.takeType;
    in.base.storeTel = Store_Tel;
    in.base.changedSale = !sale.changedSale.isEmpty();
    in.base.date = sale.date;
    in.base.time = posClock().now().toString(QStringLiteral("HH:mm"));
    QSqlDatabase db = DM->Database1();
    in.invName = [db](const CupLabel::SaleLine& l) { return SavedLines::invName(db, l.pdcNo.trimmed()); };
    // Every label of the sale carries the number the sale was stored under. A line's own number
    // in the print copy is the one the screen showed when it was keyed, which a settle the disk
    // refused has since passed: one customer's cups would come out under two pickup numbers.
    const QString pickup = sale.changedSale.isEmpty() ? sale.salNo.trimmed().right(4) : sale.changedSale;
    in.pickup = [pickup](const CupLabel::SaleLine&) { return pickup; };
    const QString storedNo = sale.mch + sale.salNo.trimmed();
    in.optionCalories = [storedNo](const CupLabel::SaleLine& l, const QString& option) {
        return Sum_Calorie(l.salDate, storedNo, l.ordNo.trimmed().toInt(), QStringLiteral("無糖"), option);
    };
    in.onLineError = [] { Msg_Box(QStringLiteral("error_Bar_Code")); };
    in.onFault = [](int status) { Msg_Box(QStringLiteral("標簽機....異常") + QString::number(status)); };
    Memo1->clear();
    in.onLine = [this](const QString& code) { Memo1->appendPlainText(code); };
    PortDevice device(this);
    const LabelJob::Report r = LabelJob::printSale(device, in, tagBackupPath());
    if (!r.jobError.isEmpty()) {
        closeStationPort(TSC_225Com);
        Msg_Box(QStringLiteral("標簽機異常...(未開or無紙)"));
        Log_Err_Quietly(QStringLiteral("label job %1: %2").arg(sale.salNo, r.jobError));
    }
    if (r.unfiled > 0)
        tellUnfiled(sale.mch + sale.salNo, r.unfiled, r.fileError);
    else if (!r.fileError.isEmpty())
        Log_Err_Quietly(QStringLiteral("label job %1: %2").arg(sale.salNo, r.fileError));
    if (r.fault && !r.stopped)
        Timer_Prn_Err->start();
}

void TFPos_Shet::Timer_Prn_ErrTimer()
{
    Timer_Prn_Err->stop();
    if (m_tagBusy) {
        Timer_Prn_Err->start();
        return;
    }
    {
        const BusyScope busy(m_tagBusy);
        PortDevice device(this);
        try {
            if (LabelJob::replay(device, tagBackupPath()) == LabelJob::Replay::Fault)
                Timer_Prn_Err->start();
        } catch (const std::exception& e) {
            Msg_Box(QStringLiteral("標簽機異常...(重印/未開or無紙)"));
            Log_Err_Quietly(QStringLiteral("label replay: %1").arg(QString::fromUtf8(e.what())));
            Timer_Prn_Err->start();
        }
    }
    // Sales saved while the recovery waited on the printer.
    runCashSales();
}
