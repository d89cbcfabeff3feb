#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The staff window "【員工資料視窗】": employees (number, name, password) and their six
// program rights. Created by the sale screen's "人員" button for one use.
class TFWin_EmpA : public QDialog {
    Q_OBJECT
public:
    explicit TFWin_EmpA(QWidget* parent = nullptr);

    // Creates or renames one right row; needs no window (the start-up seeding calls it).
    // Database errors are thrown.
    static void App_use(const QString& labNo, const QString& pgNo, const QString& pgName);

    QTableWidget* DBGrid2 = nullptr;      // "編號", "名稱"
    QTableWidget* wwDBGridEx1 = nullptr;  // "代號", "程式名稱", "確定"
    QLineEdit* Lab_No = nullptr;
    QLineEdit* CName = nullptr;
    QLineEdit* PASSW = nullptr;  // masked
    QPushButton* fcImageBtn1 = nullptr;   // "存檔"
    QPushButton* fcImageBtn2 = nullptr;   // "權限存檔"
    QPushButton* fcImageBtn6 = nullptr;   // "刪除"
    QPushButton* fcImageBtn4 = nullptr;   // "清除"
    QPushButton* fcImageBtn48 = nullptr;  // "關閉"
    QPushButton* Button1 = nullptr;       // completes the rights rows

    void FormShow();
    void fcImageBtn1Click();
    void fcImageBtn6Click();
    void fcImageBtn4Click();
    void fcImageBtn48Click();
    void Button1Click();
    void DBGrid2CellClick(int row);
    void DBGrid2MouseUp(int row);
    void wwDBGridEx1DblClick(int row);

    // The employee whose rights the list shows.
    QString rightsOf() const { return m_rightsOf; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void openEmployees();
    void openRights(const QString& labNo);
    void fillFrom(int row);
    QString m_rightsOf;
};
