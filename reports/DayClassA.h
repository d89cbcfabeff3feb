#pragma once
#include "core/ui/KeyPreviewDialog.h"
#include "reports/InvoiceRanges.h"
#include "reports/ReportLines.h"
#include "reports/ReportViews.h"

#include <QByteArray>
#include <functional>
#include <QString>

class QCalendarWidget;
class QLineEdit;
class QPushButton;
class ListRows;
class TwwDBGridEx;

// The shift and day report window: the cashier's and supervisor's menu at the end of a shift
// and of a day. Every report but the daily ranking is chosen by a report type that
// Prn_Control runs here (into the first print queue) or hands to the print-server companion.
class TFDayClassA : public TKeyPreviewDialog {
    Q_OBJECT
public:
    explicit TFDayClassA(QWidget* parent = nullptr);

    // --- Values of the window's unit: they outlive an instance and are shared by the reports.
    static inline QString Prn_Type;  // report type "1", "2", "3", "5" or "7"
    // The menu flags MG1..MG9 ("Y" when the row is missing), read at every creation.
    static inline QString MG1, MG2, MG3, MG4, MG5, MG6, MG7, MG8, MG9;
    static inline QString Prn_Place = QStringLiteral("1");  // A17, read by every Prn_Control
    static inline QString Dele_Prn = QStringLiteral("Y");   // A18: list deleted lines
    static inline QByteArray Prn_CRLF;                      // the report line end, set at creation
    static inline QString Visa_Name1, Visa_Name2;           // acquirers of card terminals 1 and 2

    // --- Header copies of the sale screen and the selection of the reports.
    QLineEdit *Edit4 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr;
    QLineEdit *ED_Sal_Date = nullptr, *ED_Man_Code = nullptr, *Ed_Mch_No = nullptr, *Ed_Class_No = nullptr;
    TwwDBGridEx* wwDBGridEx3 = nullptr;
    ListRows* Q_Main = nullptr;  // the recorded shifts, in memory
    QCalendarWidget* bsSkinMonthCalendar1 = nullptr;
    QPushButton *fcImageBtn1 = nullptr, *fcImageBtn3 = nullptr, *fcImageBtn5 = nullptr, *fcImageBtn7 = nullptr;
    QPushButton *SpeedButton3 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr, *SpeedButton9 = nullptr,
             *SpeedButton135 = nullptr, *SpeedButton1 = nullptr;

    // --- Shared by the reports (also without a window).
    // The cashier's and the shift's names, "********" when unknown; a database error is thrown.
    static QString get_Man(const QString& labNo);
    static QString get_Class(const QString& wrkNo);
    // Sets Visa_Name1/Visa_Name2 from the card terminals' bank settings.
    static void get_Visa();
    // A report with the first printer's Prn_Init2 in front of its text lines.
    static ReportLines newReport();
    // Appends the report's lines to the first print queue (Inv_Prin_App); when the report
    // ended on a database error, that error is then thrown, so the event shows it while the
    // lines before it stay queued and print.
    static void queueReport(const ReportLines& r);
    // The lines of VIEW_POS2 for a business date; a database error is thrown.
    static QList<ViewPos2Row> DoViewPOS2(const QString& salDate);
    // Appends the invoice ranges of the selection (selector "5", "7": the register's day, "9":
    // the selected cashier's shift) and keeps them in Inv_Prin; false with r.error set on a
    // database error.
    bool Inv_S_E(const QString& selector, ReportLines& r);

    // --- The window's handlers.
    void FormShow();
    void wwDBGridEx3KeyDown();
    void wwDBGridEx3DblClick();
    void LblOkClick();
    void Label2Click();
    void Prn_Control();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton9Click();
    void SpeedButton135Click();
    void fcImageBtn1Click();
    void bsSkinMonthCalendar1DblClick();

    // --- Report routines run by Prn_Control.
    void Day_Detail();      // "1" and "2": the signed-on cashier's shift
    void Day_PdcTOT();      // "3": the day's product totals
    void Day_Detail_A1();   // "5": shift handover (the handover report's unit)
    void Day_PdcTOT_DAY();  // "7": day total of all shifts (the day total report's unit)

    // The windows this one opens modally. Open_Void_Hook, Open_Inq_Tot_Hook and
    // Open_Input_Amt_Hook replace the void window, the totals inquiry and the daily amounts (for
    // tests); Open_Prn_Shet_Hook is set by the reprint dialog's unit (unset, F1 does nothing).
    static inline std::function<void()> Open_Void_Hook, Open_Inq_Tot_Hook, Open_Input_Amt_Hook, Open_Prn_Shet_Hook;

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void copyGridRow();
    void askReport(const QString& type);
    bool selectionEditHasFocus() const;
    InvRangeSelection rangeSelection(const QString& selector) const;
};

inline TFDayClassA* FDayClassA = nullptr;
