#pragma once
#include <QDialog>

class QLabel;
class TGradBtn;

// The print-choice dialog "印表控制": after each saved sale the cashier picks how many detailed
// receipts, simple receipts and number tags the printing companion prints; the counts go to
// QTY.ini (section Seek, sDate1..sDate3), written whole at every close and never read back.
class TFInputPRN : public QDialog {
    Q_OBJECT
public:
    explicit TFInputPRN(QWidget* parent = nullptr);

    QLabel* Lb_1 = nullptr;  // detailed receipts
    QLabel* Lb_2 = nullptr;  // simple receipts (its button is disabled: stays 0)
    QLabel* Lb_3 = nullptr;  // number tags
    TGradBtn* GradBtn1 = nullptr;  // "印詳細"
    TGradBtn* GradBtn2 = nullptr;  // "簡式"
    TGradBtn* GradBtn3 = nullptr;  // "號碼牌"
    TGradBtn* GradBtn4 = nullptr;  // "歸零"
    TGradBtn* GradBtn5 = nullptr;  // "不印"
    TGradBtn* GradBtn6 = nullptr;  // "印出"

    // Writes the three counts to QTY.ini in the program folder; false when it cannot be written.
    static bool writeCounts(int detailed, int simple, int tags);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void addOne(QLabel* count);
    void finish(bool print);
    bool m_written = false;
};

inline TFInputPRN* FInputPRN = nullptr;
