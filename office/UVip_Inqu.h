#pragma once
#include "sale/IScanReceiver.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class ListRows;
class PagedRows;
class QTabWidget;
class QTableView;

// The member inquiry and maintenance window "會員資料查詢作業......": search, add, change, copy
// and delete members, see a member's sales, and hand a member code to the sale screen's member
// field (Edit13). Every value reaches the database bound.
class TFVip_Inqu : public QDialog, public IScanReceiver {
    Q_OBJECT
public:
    explicit TFVip_Inqu(QWidget* parent = nullptr);
    ~TFVip_Inqu() override;

    QLineEdit* EdKeyIn = nullptr;
    // Member fields: Edit1 number (read-only), Edit5 name, Edit6 phone, Edit2 extension, Edit4
    // mobile, Edit3 address, Edit7 note.
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit7 = nullptr;
    QTabWidget* bsSkinPageControl1 = nullptr;  // "基本資料", "會員銷售資料"
    QTableView* wwDBGridEx2 = nullptr;         // members
    QTableView* wwDBGridEx1 = nullptr;         // the member's sales
    QTableView* wwDBGridEx3 = nullptr;         // the lines of the chosen sale
    QPushButton *GradBtn1 = nullptr, *GradBtn2 = nullptr, *GradBtn3 = nullptr, *GradBtn4 = nullptr,
                *GradBtn5 = nullptr, *GradBtn6 = nullptr, *GradBtn7 = nullptr;
    QPushButton* SBN[16] = {};  // pad: 00-09 digits, 10 "00", 11 "<-", 12 "清", 13 "確定"

    void FormShow();
    void Inqu_Publ();
    // The next free member number; its counter is stored.
    QString Vip_No();
    // Inserts the member of the fields (number in Edit1) as a new row.
    void App_Data();
    void GradBtn1Click();  // "新增"
    void GradBtn7Click();  // "修改後存檔"
    void GradBtn3Click();  // "清除"
    void GradBtn5Click();  // "刪除"
    void GradBtn6Click();  // "複製"
    void GradBtn4Click();  // "查詢"
    void SBN00MouseDown(int number);
    void pickMember(int row);  // a row of the member list into the fields
    void bsSkinPageControl1Change();
    void pickSale(int row);
    void scanCode(const QString& code) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The member list: all members by number, or those whose card, phone, name, address or
    // mobile contains the key; then the list stands on the member given (or its first row). Only
    // the page shown is read, and the grid reads more as it scrolls.
    void openList(const QString& key, const QString& standOn);
    void clearFields();
    // The lists, in memory.
    PagedRows* m_members = nullptr;
    ListRows* m_sales = nullptr;
    ListRows* m_lines = nullptr;
};
