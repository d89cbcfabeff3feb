#pragma once
#include "sale/IScanReceiver.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The member code pad "會員查詢": the cashier keys or scans a member's code for the sale; the pad
// decodes the forms printed on member cards and hands the code to the sale screen's member
// field (Edit13). The sale screen looks the member up after the pad has closed.
class TFVip_InquA : public QDialog, public IScanReceiver {
    Q_OBJECT
public:
    explicit TFVip_InquA(QWidget* parent = nullptr);
    ~TFVip_InquA() override;

    QLineEdit* EdKeyIn = nullptr;
    QPushButton* sPubNum[68] = {};         // pad buttons by the number in their name (00-09, 13, 14, 64-67)
    QPushButton* Keys[5] = {};             // search-key indicators, in caption order
    QPushButton* fcImageBtn1 = nullptr;    // "關  閉": the sale without a member
    QPushButton* fcImageBtn33 = nullptr;   // "MGR 關閉"
    QString Pad_Buf;                       // what the pad's buttons entered

    void FormShow();
    void Inqu_Publ();
    void sPubNum_00Click(int number);
    void fcImageBtn1Click();
    void scanCode(const QString& code) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearSaleMember();
};

inline TFVip_InquA* FVip_InquA = nullptr;
