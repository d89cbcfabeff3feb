#pragma once
#include "core/ui/KeyPreviewDialog.h"

class QLineEdit;
class PagedRows;
class TwwDBGridEx;
struct PagedQuery;

// The reprint dialog of the report window: the cashier picks a saved sale (from the list or by
// typing) and has its invoice printed again by the invoice print companion (F1) or, on a
// station printing three-part invoices on the wide printer, by the three-part companion (F2),
// which finds the sale in FormTeskel.ini. The dialog prints nothing itself.
class TFPrn_Shet : public TKeyPreviewDialog {
    Q_OBJECT
public:
    explicit TFPrn_Shet(QWidget* parent = nullptr);

    QLineEdit *ED_Sal_Date = nullptr, *ED_SAL_NO = nullptr, *Ed_Mch_No = nullptr, *Ed_Class_No = nullptr,
              *ED_Man_Code = nullptr;
    TwwDBGridEx* wwDBGridEx3 = nullptr;
    PagedRows* Q_Main = nullptr;  // the sale list, the pages read of it

    void FormShow();
    void wwDBGridEx3KeyDown();
    void Prn_SHET();
    void Prn_SHETLQ();
    void fcImageBtn20Click();

    // The sale list: one row per saved sale of Loc_Main, every date, in the order of date, sale
    // number, shift, cashier and register, with its row count. Read from its end, a page at a
    // time, over the descending index in that order.
    static PagedQuery saleList();

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void showEvent(QShowEvent* e) override;

private:
    bool fieldHasFocus() const;
};

// The report window's F1: creates the dialog, shows it modally and frees it.
void Open_Prn_Shet(QWidget* parent);
