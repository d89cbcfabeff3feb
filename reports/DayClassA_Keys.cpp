// The report window's keys and buttons, and Prn_Control: run a report here or hand it to the
// print-server companion.
#include "reports/DayClassA.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationParams.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/Companions.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "reports/DayClassKeys.h"
#include "reports/INV_Dele.h"
#include "reports/InPut_Amt.h"
#include "reports/Prn_Shet.h"
#include "reports/UInq_Tot.h"
#include "sale/UPos_Shet.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// runtime_error carries bytes, so the message travels as UTF-8.
[[noreturn]] void fail(const QString& error) { throw std::runtime_error(error.toStdString()); }

}  // namespace

// Tells forCharacter when a digit belongs to a field. Only the four fields that can be edited
// count, and the null test covers a window in which no control has the focus yet.
bool TFDayClassA::selectionEditHasFocus() const
{
    const QWidget* f = focusWidget();
    return f && (f == ED_Sal_Date || f == ED_Man_Code || f == Ed_Mch_No || f == Ed_Class_No);
}

// Gives true for a key that is dealt with here and false for one that should go on to the focused
// control. Function keys are tried first, by key code, and then characters by the text they typed.
// With row 4 current, Up copies row 4 and the grid moves to row 3; a following "3" copies row 3
// before its report is chosen.
bool TFDayClassA::previewKey(QKeyEvent* e, QObject* target)
{
    // The grid copies its current row before it moves, so a report key covers that row.
    if (target == static_cast<QObject*>(wwDBGridEx3) || target == wwDBGridEx3->viewport())
        runEvent([this] { wwDBGridEx3KeyDown(); });
    const DayClassKeys::Result fk = DayClassKeys::forKey(e->key());
    if (fk.action != DayClassKeys::Action::None) {
        runEvent([this, fk] {
            switch (fk.action) {
            case DayClassKeys::Action::Reprint:
                // The reprint dialog; a test replaces it through the hook.
                if (Open_Prn_Shet_Hook)
                    Open_Prn_Shet_Hook();
                else
                    Open_Prn_Shet(this);
                break;
            case DayClassKeys::Action::CloseQuery:
                close();
                break;
            case DayClassKeys::Action::GrantManager:
                // This return leaves only the lambda: the key still counts as handled, but nothing
                // is updated. The update below applies to the signed-on cashier in Edit4, not to
                // the one in the selection.
                if (Chk_Manager() != QLatin1String("OK"))
                    return;
                execBoundOrThrow(DM->Database1(), QStringLiteral("UPDATE LOC_PERS SET CHK_CODE = 'Y' WHERE LAB_NO = ?"),
                                 {Edit4->text()});
                Msg_Box(QStringLiteral("收銀員{") + Edit4->text() + QStringLiteral("}資料..OK \r\r請按 [Enter] 鍵繼續."));
                break;
            default:
                break;
            }
        });
        return true;
    }
    // Arrow keys and the like type no text, so they leave here and still move the grid.
    const QString text = e->text();
    if (text.size() != 1)
        return false;
    const DayClassKeys::Result r =
        DayClassKeys::forCharacter(text.at(0), Man_Level, {MG1, MG2, MG3, MG5, MG9}, selectionEditHasFocus());
    switch (r.action) {
    case DayClassKeys::Action::Close:
        close();
        return true;
    case DayClassKeys::Action::Report:
        // The report type is not the digit pressed: key 5 arrives here as type "7" and key 9 as
        // type "5".
        runEvent([this, r] {
            if (r.reportType == QLatin1String("1"))
                LblOkClick();
            else if (r.reportType == QLatin1String("2"))
                Label2Click();
            else
                askReport(r.reportType);
        });
        return true;
    case DayClassKeys::Action::OpenVoid:
        runEvent([this] {
            if (Chk_Manager() != QLatin1String("OK"))
                return;
            if (Open_Void_Hook) {
                Open_Void_Hook();
                return;
            }
            TFINV_Dele w(this);
            FINV_Dele = &w;
            // Forget is declared after the window and so is destroyed before it. FINV_Dele is thus
            // cleared while the window still exists, also when exec is left by an exception, and
            // never points at a dead object.
            struct Forget {
                ~Forget() { FINV_Dele = nullptr; }
            } forget;
            w.exec();
        });
        return true;
    default:
        return false;
    }
}

// Prn_Control and the report routines take no argument and read the shared Prn_Type, so it has to
// be set before the call. It keeps its value afterwards.
void TFDayClassA::askReport(const QString& type)
{
    Prn_Type = type;
    Prn_Control();
}

void TFDayClassA::LblOkClick() { askReport(QStringLiteral("1")); }

void TFDayClassA::Label2Click() { askReport(QStringLiteral("2")); }

// Both settings are read at every call, so a change takes effect without reopening the window. A
// call ends in one of three ways: a request row for the companion, a message or silent return with
// nothing queued, or a report routine run here.
void TFDayClassA::Prn_Control()
{
    // 1. Where reports print, and whether deleted lines are listed ("1" and "Y" when missing).
    Prn_Place = Read_Publ(DM->Database1(), QStringLiteral("A17"));
    Dele_Prn = Read_Publ(DM->Database1(), QStringLiteral("A18"));
    // 2. Elsewhere: one request row per date and sale number for the print-server companion.
    if (Prn_Place != QLatin1String("1")) {
        // The number is two sale-screen fields joined as text: "01" in Edit6 and "0023" in Edit2
        // give "010023".
        const QString salNo = FPos_Shet ? FPos_Shet->Edit6->text() + FPos_Shet->Edit2->text() : QString(QLatin1String(""));
        QSqlDatabase tmp = DM->Tmp_Database();
        // The report type is not part of this test. While a row for the date and sale number
        // exists, a request for another type under the same number is turned away too.
        QSqlQuery q = execBoundOrThrow(tmp, QStringLiteral("SELECT 1 FROM Bar_Prin WHERE Sal_date = ? AND Sal_No = ?"),
                                       {ED_Sal_Date->text(), salNo});
        if (q.next()) {
            Msg_Box(QStringLiteral("列印要求已送出(同日期單號), 不再重送... \r\r請按 [Enter] 鍵繼續."));
            return;
        }
        execBoundOrThrow(tmp,
                         QStringLiteral("INSERT INTO Bar_Prin (Sal_date, Sal_No, Pub_Sal_No, Mch_NO, Class_No, Man_Code, "
                                        "PRN_Type, sTime, eTime, PRN_Code) VALUES (?, ?, '', ?, ?, ?, ?, '', '', 'P')"),
                         {ED_Sal_Date->text(), salNo, Ed_Mch_No->text(), Ed_Class_No->text(), ED_Man_Code->text(),
                          Prn_Type.left(1)});
        return;
    }
    // 3. Here: the type's routine, when the queue reaches a printer at all.
    const QString type = Prn_Type.left(1);
    // An unknown type ends here without a message, before the queue is looked at. The last else
    // below can therefore only mean type "7".
    if (type != "1" && type != "2" && type != "3" && type != "5" && type != "7")
        return;
    // A text that is not empty is the reason why the queue would not be printed. It is shown and
    // no routine runs, so no lines are added to a queue that nothing empties.
    const QString undrained = reportQueueUndrained(Inv_Port, Inv_Kind);
    if (!undrained.isEmpty()) {
        Msg_Box(undrained + QStringLiteral(" \r\r請按 [Enter] 鍵繼續."));
        return;
    }
    if (type == "1" || type == "2")
        Day_Detail();
    else if (type == "3")
        Day_PdcTOT();
    else if (type == "5")
        Day_Detail_A1();
    else
        Day_PdcTOT_DAY();
}

void TFDayClassA::SpeedButton7Click()
{
    // A report that ends on an error leaves the flag at 0; anything else hands the shift over.
    Shift_Handed = 0;
    askReport(QStringLiteral("5"));
    // An exception from askReport skips this line. Prn_Control's early returns do not, so the flag
    // is also set after a request that was already waiting.
    Shift_Handed = 1;
}

void TFDayClassA::SpeedButton6Click()
{
    if (Open_Inq_Tot_Hook) {
        Open_Inq_Tot_Hook();
        return;
    }
    TFInq_Tot w(this, this);
    w.exec();
}

void TFDayClassA::SpeedButton3Click()
{
    if (Open_Input_Amt_Hook) {
        Open_Input_Amt_Hook();
        return;
    }
    TFInput_Amt w(this);
    w.exec();
}

void TFDayClassA::SpeedButton9Click()
{
    // The sale screen's present cashier is asked for first, and the copy taken at creation serves
    // only when that screen is not open.
    const QString cashier = FPos_Shet ? FPos_Shet->Edit4->text() : Edit4->text();
    if (Chk_PersUse(cashier, QStringLiteral("004")) != 1)
        return;
    const QString program = StationSettings::value(QStringLiteral("Companions/Analysis"), QStringLiteral("POS_ANA"));
    // The program and its window class are two separate settings. They must name the same program,
    // or the test below looks for the wrong window and a second copy can be started.
    const QString windowClass =
        StationSettings::value(QStringLiteral("Companions/AnalysisClass"), QStringLiteral("TFPos_Ana"));
    if (companions().isRunning(windowClass))
        return;
    if (!companions().start(program))
        fail(QStringLiteral("分析報表程式 %1 無法啟動.").arg(program));
}

void TFDayClassA::SpeedButton135Click() { close(); }

void TFDayClassA::fcImageBtn1Click()
{
    bsSkinMonthCalendar1->move(24, 24);
    bsSkinMonthCalendar1->show();
    // The calendar overlaps the grid and the upper fields, so it has to be raised above its
    // sibling controls.
    bsSkinMonthCalendar1->raise();
}

// Only the date changes; cashier, register and shift stay as they were. The chosen date holds
// until a grid row is copied over it.
void TFDayClassA::bsSkinMonthCalendar1DblClick()
{
    ED_Sal_Date->setText(Date_Roc(bsSkinMonthCalendar1->selectedDate().toString(QStringLiteral("yyyy/MM/dd"))));
    bsSkinMonthCalendar1->hide();
}
