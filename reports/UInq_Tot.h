#pragma once
#include "core/ui/KeyPreviewDialog.h"

class InqTotGrid;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFDayClassA;

// The totals inquiry of the report window: for the business date of the report window's
// selection, the sales of each shift and cashier with the day's subtotal, total and cups, and
// the coupons, gift vouchers and consumption vouchers taken. The cells come from InqTot::fill;
// the window only shows them.
class TFInq_Tot : public TKeyPreviewDialog {
    Q_OBJECT
public:
    // dayClass is the report window that opens the inquiry; it must outlive it.
    explicit TFInq_Tot(TFDayClassA* dayClass, QWidget* parent = nullptr);

    QPushButton *Btn_Caption = nullptr, *fcImageBtn20 = nullptr;
    QLineEdit* ED_Sal_date = nullptr;
    QTableWidget *sg2 = nullptr, *sg3 = nullptr, *sg4 = nullptr, *sg5 = nullptr, *sg6 = nullptr, *sg7 = nullptr;

    void FormShow();
    // Fills every grid for the date in ED_Sal_date; a database error is thrown after the cells
    // filled before it are shown.
    void inqu_AllData();
    void fcImageBtn20Click();

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    TFDayClassA* m_dayClass;
};
