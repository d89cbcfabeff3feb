#pragma once
#include "office/CardCapture.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;

// The attendance window: staff clock in ("上班") and out ("下班") by card, typed on the keypad
// or swiped; the day's rows are listed and the daily attendance list is printed.
class TFCard_ChkIn : public QDialog {
    Q_OBJECT
public:
    explicit TFCard_ChkIn(QWidget* parent = nullptr);

    QLabel* Lab_Title = nullptr;   // date, " <出勤資料> ", time
    QLabel* Lab_Mode = nullptr;    // "上班" / "下班" / empty
    QLabel* Lab_Date = nullptr;    // "印表日期--->" + the attendance date
    QLineEdit* EdKeyIn = nullptr;  // card number, masked
    QLabel* Lab1 = nullptr;        // clock-in time of the last employee
    QLabel* Lab2 = nullptr;        // clock-out time
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* fcImageBtn23 = nullptr;  // "上班"
    QPushButton* fcImageBtn1 = nullptr;   // "下班"
    QPushButton* fcShapeBtn14 = nullptr;  // "日報表"
    QPushButton* fcImageBtn36 = nullptr;  // "1.輸日期"
    QPushButton* fcShapeBtn17 = nullptr;  // "結束"
    QWidget* Pnl_Date = nullptr;          // the date pad
    QLineEdit* Ed_Date = nullptr;
    QTimer* Timer_Wait = nullptr;

    QString attendanceDate() const { return m_date; }

    void FormCreate();
    void Timer_WaitTimer();
    void Ini_Inqu();
    void MBtn_NoChanging(const QString& key);  // "0".."9", "清除", "確定"
    void BtnOk();
    void fcImageBtn23Click();
    void fcImageBtn1Click();
    void fcShapeBtn14Click();
    void fcImageBtn36Click();
    void fcButtonGroup1Changing(const QString& key);  // date pad
    void fcImageBtn20Click();                         // "MGR_關閉"
    void fcShapeBtn17Click();

    void AppPUB(int kind, const QString& labNo, const QString& time);
    void UpdatePUB(int kind, const QString& labNo, const QString& time);
    // The position of the installed printer of that name, as text, or empty.
    static QString GetPrnIndex(const QString& name);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_date;      // ROC "YYY/MM/DD"
    QString m_printer;   // P04
    QString m_dateBuf;
    CardCapture m_capture;
    bool m_opened = false;
};

inline TFCard_ChkIn* FCard_ChkIn = nullptr;
