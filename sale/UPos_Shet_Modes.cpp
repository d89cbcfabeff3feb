// Sale-mode and station function codes: points exchange (3001) and institution sale (3007) with
// their blinking indicators, the shift and day reports (4006), the buyer's business number
// (4007), invoice number setup (4008) and the upload and download companions (3011, 3012).
#include "sale/UPos_Shet.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/TellThenLog.h"
#include "core/LogErr.h"
#include "core/StationValues.h"
#include "office/CompanionNames.h"
#include "platform/Companions.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "reports/DayClassA.h"
#include "sale/DownloadWait.h"
#include "sale/ShetLinks.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace {

const QColor kYellow(0xFF, 0xFF, 0x00), kFuchsia(0xFF, 0x00, 0xFF), kLime(0x00, 0xFF, 0x00), kRed(0xFF, 0x00, 0x00);

void setColour(QPushButton* b, const QColor& c)
{
    b->setProperty("Color", c);
    b->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

QColor colour(const QPushButton* b)
{
    return b->property("Color").value<QColor>();
}

}  // namespace

void TFPos_Shet::buildModeControls()
{
    // The exchange panel lies over the top of the window while points exchange is on.
    Panel41 = new QFrame(this);
    Panel41->setObjectName(QStringLiteral("Panel41"));
    Panel41->setFrameShape(QFrame::Box);
    Image9 = new QLabel(Panel41);
    Image9->setObjectName(QStringLiteral("Image9"));
    Image9->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFF4C0, "
                                         "stop:1 #FFD27F);"));
    auto* row = new QHBoxLayout(Panel41);
    row->setContentsMargins(4, 2, 4, 2);
    fcImageBtn4 = new QPushButton(QStringLiteral("前台\r\n兌換作業"), Panel41);
    fcImageBtn4->setObjectName(QStringLiteral("fcImageBtn4"));
    fcImageBtn4->setFocusPolicy(Qt::NoFocus);
    fcImageBtn4->setMinimumSize(90, 60);
    row->addWidget(fcImageBtn4);
    // What the cashier needs in view: the member's points of yesterday and today, those
    // exchanged, those available and those this sale takes.
    const auto mirror = [this, row](const QString& caption, QLineEdit* source) {
        auto* l = new QLabel(caption, Panel41);
        auto* e = new QLineEdit(Panel41);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(90);
        e->setText(source->text());
        connect(source, &QLineEdit::textChanged, e, &QLineEdit::setText);
        row->addWidget(l);
        row->addWidget(e);
    };
    mirror(QStringLiteral("昨日"), ED_Vip_TPOINT);
    mirror(QStringLiteral("今日"), Ed_Vip_NPOINT);
    mirror(QStringLiteral("已兌"), Ed_Vip_UPOINT);
    mirror(QStringLiteral("可兌"), ED_VIP_UPOINT_AMT);
    mirror(QStringLiteral("本次"), ED_VIP_UPOINT_OK);
    row->addStretch();
    Panel41->hide();
    setColour(fcImageBtn4, kLime);
    setColour(fcImageBtn32, kYellow);
    connect(Timer_chg, &QTimer::timeout, this, [this] { runEvent([this] { Timer_chgTimer(); }); });
}

void TFPos_Shet::Key_Fun_Mode(int code)
{
    switch (code) {
    case 3001: pointsExchange(); break;
    case 3007: institutionSale(); break;
    case 4006: {
        App_Key_Type(QStringLiteral("00003"), QStringLiteral("MGR(管理)"));
        if (Chk_Cashier() == QLatin1String("OK")) {
            TFDayClassA reports(this);
            showModal(&reports);
        }
        // After the handover report the station signs off, whatever the password gave.
        if (Shift_Handed == 1)
            led4Click();
        break;
    }
    case 4007: buyerNumber(); break;
    case 4008: {
        // The roll setup of the invoice printer in use; receipts (A10 1) have none.
        if (Inv_Kind == 3) {
            if (Chk_Manager() != QLatin1String("OK"))
                break;
            ShetLinks::invoiceSetupWindow(true);
        } else if (Inv_Kind == 0 || Inv_Kind == 2) {
            ShetLinks::invoiceSetupWindow(false);
        } else {
            break;
        }
        showInvoiceNo();
        break;
    }
    case 3011:
        Con_Form(QStringLiteral("\r\n是否上傳銷售資料<> !!"));
        if (Con_Result == 1 && !companions().start(QString::fromLatin1(Companion::BatchUpload.file), {"0"}))
            Log_Err_Quietly(QStringLiteral("上傳程式無法啟動: ") + QString::fromLatin1(Companion::BatchUpload.file));
        break;
    case 3012: productDownload(); break;
    default: break;
    }
}

void TFPos_Shet::pointsExchange()
{
    if (Refused_While_Sale_Held(QStringLiteral("兌換")) || refusedForPrintedLines())
        return;
    App_Key_Type(QStringLiteral("00040"), QStringLiteral("兌換作業"));
    const QString member = Edit13->text();
    // The open sale emptied here ends as a void ends it (the member's own setting applies again
    // below; the exchange is refused while a card is read).
    // Told when the scratch keeps the open sale's lines: the sale and the mode stay as they were.
    if (!endEmptiedSale() || !clearClick())
        return;
    if (FPOS_Rcv)
        FPOS_Rcv->Clear_Amt();
    Edit13->setText(member);
    Get_Vip();
    if (Chg_Mode == 1) {
        Chg_Mode = 0;
        Timer_chg->stop();
        Panel41->hide();
        // Back to the pair of the sign-on's mode (or of institution sale while it is on).
        Pair_Back_To_Sale();
    } else {
        Chg_Mode = 1;
        Panel41->setGeometry(1, 1, 790, 78);
        Image9->setGeometry(0, 0, Panel41->width(), Panel41->height());
        Image9->lower();
        Panel41->raise();
        Panel41->show();
        Timer_chg->start();
        Tab_Main = QStringLiteral("Loc_Main_Chg");
        Tab_Mast = QStringLiteral("Loc_Mast_Chg");
    }
}

void TFPos_Shet::institutionSale()
{
    if (Inst_Sale == 1) {
        Inst_Sale = 0;
        Timer_chg->stop();
        fcImageBtn32->hide();
        Pair_Back_To_Sale();
        // No member stays on an ordinary sale: the lookup clears it.
        Vip_Prev_Code = Edit13->text();
        Edit13->clear();
        Get_Vip();
        return;
    }
    Inst_Sale = 1;
    App_Key_Type(QStringLiteral("00032"), QStringLiteral("機關銷售"));
    Timer_chg->start();
    fcImageBtn32->show();
    fcImageBtn32->raise();
    Tab_Main = QStringLiteral("Loc_Main_S");
    Tab_Mast = QStringLiteral("Loc_Mast_S");
}

void TFPos_Shet::Timer_chgTimer()
{
    if (Inst_Sale == 1)
        setColour(fcImageBtn32, colour(fcImageBtn32) == kFuchsia ? kYellow : kFuchsia);
    else
        setColour(fcImageBtn4, colour(fcImageBtn4) == kRed ? kLime : kRed);
}

void TFPos_Shet::buyerNumber()
{
    const bool speech = Voice_On == QLatin1String("Y");
    if (!Edit11->text().trimmed().isEmpty()) {
        Edit11->clear();
        Disp_Com_Open(1);
    } else {
        for (;;) {
            const QString no = Input_Data(QString(), QStringLiteral("統一編號輸入"), QStringLiteral("輸入統一編號>"),
                                          QString(), 8);
            Edit11->setText(no);
            Disp_Com_Open(3);
            if (no.isEmpty() || Chk_UniNo(no))
                break;
            if (speech) {
                Voice_Text = QStringLiteral("統一編號資料錯誤");
                Timer_Voice->start();
            }
            Msg_Box(QStringLiteral("(統一編號:") + no + QStringLiteral(")資料錯誤..") + QStringLiteral("\r\r") +
                    QStringLiteral("請按 [Enter] 鍵繼續."));
            Edit11->clear();
        }
        if (speech) {
            // Read out digit by digit.
            const QString no = Edit11->text();
            QString spoken = QStringLiteral("統編為");
            for (int i = 0; i < 8; ++i)
                spoken += (i < no.size() ? QString(no[i]) : QString()) + ' ';
            Voice_Text = spoken;
            Timer_Voice->start();
        }
    }
    Tax_Keep = Sal_New == 1 ? QStringLiteral("Y") : QString();
}

void TFPos_Shet::productDownload()
{
    Con_Form(QStringLiteral("\r\n是否下載新品資料<> !!"));
    if (Con_Result != 1)
        return;
    const QString file = QString::fromLatin1(Companion::DataDownload.file);
    const QString windowClass = QString::fromLatin1(Companion::DataDownload.windowClass);
    if (!companions().start(file, {"0"})) {
        Log_Err_Quietly(QStringLiteral("下載程式無法啟動: ") + file);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    DownloadWait::Seams seams;
    seams.running = [&windowClass] { return companions().isRunning(windowClass); };
    seams.nowMs = [&clock] { return clock.elapsed(); };
    seams.sleepMs = Download_Sleep_Hook ? Download_Sleep_Hook : [](int ms) { QThread::msleep(ulong(ms)); };
    if (Download_Clock_Hook)
        seams.nowMs = Download_Clock_Hook;
    const int startSeconds = StationSettings::intValue(QStringLiteral("Companions/DownloadStartSeconds"), 10);
    const int waitSeconds = StationSettings::intValue(QStringLiteral("Companions/DownloadWaitSeconds"), 300);
    switch (DownloadWait::wait(startSeconds, waitSeconds, seams)) {
    case DownloadWait::End::Closed: break;
    case DownloadWait::End::NeverCame:
        Log_Err_Quietly(QStringLiteral("下載程式未回應 (%1 秒): %2").arg(startSeconds).arg(windowClass));
        break;
    case DownloadWait::End::TimedOut:
        Log_Err_Quietly(QStringLiteral("下載程式等待逾時 (%1 秒): %2").arg(waitSeconds).arg(windowClass));
        break;
    }
    GetInq_Type();
}
