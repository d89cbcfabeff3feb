#pragma once
#include "sale/MemberLookup.h"

#include <QDialog>
#include <QString>

#include <vector>

class QPushButton;
class QSqlQueryModel;
class QTableView;

// The member chooser "會員多筆資料查詢作業.....": the members one code found, numbered in a list
// (scratch table VipInqu); the cashier picks one by click, Enter or its typed number. The
// chosen member's CARD_ID goes to Pick_Value (empty when closed without a choice).
class TFVip_Inqu_Sub : public QDialog {
    Q_OBJECT
public:
    // Writes the rows found into the list (a failed write throws std::runtime_error).
    explicit TFVip_Inqu_Sub(const std::vector<MemberLookup::Member>& rows, QWidget* parent = nullptr);

    QTableView* wwDBGridEx2 = nullptr;
    QPushButton* sPubNum_12 = nullptr;   // "倒退"
    QPushButton* sPubNum_13 = nullptr;   // "清除"
    QPushButton* fcImageBtn33 = nullptr;  // "MGR 關閉"
    QString sInqKey;  // the typed row number

    int currentRow() const;
    void typeDigit(QChar digit);
    void sPubNum_12Click();
    void sPubNum_13Click();
    void pick();  // the current row becomes the choice; closes
    void Close_pub();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void go(int row);
    std::vector<MemberLookup::Member> m_rows;
    QSqlQueryModel* m_model = nullptr;
};
