#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QTableWidget;
class QPushButton;

// The employee list "【員工資料視窗】": shows LOC_PERS (code and name only) and lets the start
// screen pick an employee by a double click or Enter in the grid. It writes nothing.
class TFEmp_Win : public QDialog {
    Q_OBJECT
public:
    explicit TFEmp_Win(QWidget* parent = nullptr);

    QLineEdit* Lab_No = nullptr;
    QLineEdit* CName = nullptr;
    QTableWidget* wwDBGrid1 = nullptr;
    QPushButton* Btn_Close = nullptr;

    void Load_Grid();
    void Show_Row(int row);
    void Pick_Row(int row);

    bool picked = false;
    QString pickedNo, pickedName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
