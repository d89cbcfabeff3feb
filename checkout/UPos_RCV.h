#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QFrame;

// The checkout window "結帳作業(收款)": holds the tenders of the open sale and works out the
// amount received, due and the change. Created once by the sale screen and kept hidden; the
// sale screen's codes fill its tender labels and call its routines directly.
class TFPOS_Rcv : public QDialog {
    Q_OBJECT
public:
    explicit TFPOS_Rcv(QWidget* parent = nullptr);

    // Tender and total labels; each holds a whole amount as digits ("0" when empty).
    QLabel* La_Cash = nullptr;
    QLabel* La_Visa = nullptr;
    QLabel* La_Visa_Mode = nullptr;  // hidden: "1" manual, "2" terminal A, "3" terminal B
    QLabel* La_Visa_No = nullptr;
    QLabel* La_DisRol = nullptr;
    QLabel* La_Give = nullptr;
    QLabel* La_PdcShet = nullptr;
    QLabel* La_Consumer = nullptr;
    QLabel* La_Cash_Give = nullptr;
    QLabel* La_POINT_CASH = nullptr;
    QLabel* La_N_RECAMT = nullptr;
    QLabel* La_Sal_Amt = nullptr;
    QLabel* La_DisCount = nullptr;
    QLabel* La_DisTTT = nullptr;
    QLabel* La_Rel_Sal = nullptr;
    QLabel* La_Rel_Rcv = nullptr;
    QLabel* La_Change = nullptr;
    QLineEdit* Ed_ID = nullptr;
    QLabel* Lb_Mess = nullptr;
    QFrame* Pa_Mess = nullptr;  // hidden message panel
    QLabel* La_Mess = nullptr;
    int Rcv_Type = 1;           // always 1 (cash)

    // Resets the tenders for a new sale (the sales amount and discount stay).
    void Clear_Amt();
    // Recomputes received, due and change and mirrors the tenders onto the sale screen.
    void Sub_Tot();
};

inline TFPOS_Rcv* FPOS_Rcv = nullptr;
