// The drawer kick and the drink-cup labels after a save, the label printer's status byte and
// the recovery of labels the printer did not take.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/RawPrint.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "output/CupLabel.h"
#include "output/LabelJob.h"
#include "output/SavedLines.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialOpen.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

void logQuietly(const QString& text)
{
    try {
        Log_Err(text);
    } catch (const std::exception&) {
    }
}

int tagDelayMs()
{
    bool ok = false;
    const int ms = Tag_Delay.trimmed().toInt(&ok);
    return ok ? std::clamp(ms, 1, 2000) : 1;
}

// The label printer on TSC_225Com.
class PortDevice : public LabelJob::Device {
public:
    explicit PortDevice(TFPos_Shet* w) : m_w(w) {}
    void send(const QByteArray& command) override { m_w->Tag_Send(command); }
    int status() override { return m_w->tagStatusQuery(); }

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
        if (CupLabel::ready(Tag_Status))
            break;
        if (look < 30)
            query();
    }
    if (Tag_Status == 32)
        Tag_Status = 0;
    return Tag_Status;
}

void TFPos_Shet::Timer_CashTimer()
{
    Timer_Cash->stop();
    if (m_tagBusy) {
        // A label job or its recovery is waiting on the printer: this sale's turn comes after it.
        Timer_Cash->start();
        return;
    }
    // A kick that fails is told and logged by the raw printing; the labels print all the same.
    Prn_Raw_Report(Publ_Text(QStringLiteral("P05")), QStringLiteral("123"), CupLabel::drawerKick());
    bool ok = false;
    const int n = Tag_Port.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= 4)
        TAG_Prin(Take_Type->text());
}

void TFPos_Shet::TAG_Prin(const QString& takeType)
{
    m_tagBusy = true;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{m_tagBusy};
    LabelJob::Input in;
    try {
        in.lines = SavedLines::labelLines(DM->Tmp_Database(), QStringLiteral("Pos_Data1"));
    } catch (const std::exception& e) {
        Msg_Box(QStringLiteral("標簽機異常...(未開or無紙)"));
        logQuietly(QStringLiteral("label job %1: %2").arg(Edit2->text(), QString::fromUtf8(e.what())));
        return;
    }
    in.base.storeName = Store_Name;
    in.base.takeType = takeType;
    in.base.storeTel = Store_Tel;
    in.base.changedSale = !Chg_Sal_No.isEmpty();
    in.base.date = Edit1->text();
    in.base.time = posClock().now().toString(QStringLiteral("HH:mm"));
    QSqlDatabase db = DM->Database1();
    in.invName = [db](const CupLabel::SaleLine& l) { return SavedLines::invName(db, l.pdcNo.trimmed()); };
    const QString changed = Chg_Sal_No;
    in.pickup = [changed](const CupLabel::SaleLine& l) {
        return changed.isEmpty() ? l.salNo.trimmed().right(4) : changed;
    };
    const QString mch = Edit6->text();
    in.optionCalories = [mch](const CupLabel::SaleLine& l, const QString& option) {
        return Sum_Calorie(l.salDate, mch + l.salNo.trimmed(), l.ordNo.trimmed().toInt(), QStringLiteral("無糖"),
                           option);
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
        logQuietly(QStringLiteral("label job %1: %2").arg(Edit2->text(), r.jobError));
    }
    if (r.fault)
        Timer_Prn_Err->start();
}

void TFPos_Shet::Timer_Prn_ErrTimer()
{
    Timer_Prn_Err->stop();
    if (m_tagBusy) {
        Timer_Prn_Err->start();
        return;
    }
    m_tagBusy = true;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{m_tagBusy};
    PortDevice device(this);
    try {
        if (LabelJob::replay(device, tagBackupPath()) == LabelJob::Replay::Fault)
            Timer_Prn_Err->start();
    } catch (const std::exception& e) {
        Msg_Box(QStringLiteral("標簽機異常...(重印/未開or無紙)"));
        logQuietly(QStringLiteral("label replay: %1").arg(QString::fromUtf8(e.what())));
        Timer_Prn_Err->start();
    }
}
