#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QTableWidget;
class QPushButton;

// The shift list "【各種班別名稱建立】": shows and maintains LOC_WRK (F5 clear, F6 delete,
// F10 save) and lets the start screen pick a shift by a double click.
class TFWrk_Win : public QDialog {
    Q_OBJECT
public:
    explicit TFWrk_Win(QWidget* parent = nullptr);

    QLineEdit* P2Wrk_No = nullptr;
    QLineEdit* P2Wrk_Name = nullptr;
    QLineEdit* P2Work_Time = nullptr;
    QLineEdit* P2Start = nullptr;  // "HH:MM"
    QLineEdit* P2Over = nullptr;   // "HH:MM"
    QTableWidget* wwDBGrid1 = nullptr;
    QPushButton* Btn_Close = nullptr;

    void Load_Grid();
    void Show_Row(int row);     // click on a grid row
    void Pick_Row(int row);     // double click: pick and close
    void Find_Code();           // Enter in P2Wrk_No
    void Clear_Fields();        // F5
    void Delete_Shift();        // F6
    void Save_Shift();          // F10

    // The pick, read by the start screen after the list closed.
    bool picked = false;
    QString pickedNo, pickedName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
