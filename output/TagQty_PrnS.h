#pragma once
// "選印標籤": the label and bill reprint of a reloaded order. The cashier ticks the lines whose
// cup labels print again, sets how many each gets, and prints those labels or the order's bill.
// Works on the open-sale table, which holds the reloaded order; every way out starts the sale
// screen's clear timer.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QModelIndex;
class TGradBtn;
class TwwDBGridEx;

class TFTagQty_PrnS : public QDialog {
    Q_OBJECT
public:
    explicit TFTagQty_PrnS(QWidget* parent = nullptr);

    TwwDBGridEx* wwDBGridEx1 = nullptr;
    QLineEdit* Ed_Qty = nullptr;
    QWidget* fcButtonGroup1 = nullptr;  // keypad: buttons "0".."9", "清除", "確定"
    TGradBtn* GradBtn6 = nullptr;       // "全印"
    TGradBtn* GradBtn7 = nullptr;       // "全不印"
    TGradBtn* GradBtn86 = nullptr;      // "數量+"
    TGradBtn* GradBtn87 = nullptr;      // "數量-"
    TGradBtn* GradBtn4 = nullptr;       // "清除"
    TGradBtn* GradBtn5 = nullptr;       // "標籤"
    TGradBtn* GradBtn85 = nullptr;      // "帳單"
    QPushButton* fcImageBtn1 = nullptr; // "結束"
    QPushButton* fcImageBtn4 = nullptr; // "標籤_印表處理"

    // The current line's Ord_No (empty without lines) and the pickup number in use.
    QString currentOrdNo() const { return m_cur; }
    QString pickupNo() const { return m_pickup; }

    void wwDBGridEx1MouseUp(const QModelIndex& index);
    void wwDBGridEx1DblClick(const QModelIndex& index);
    void GradBtn6Click();  // every line "Y"
    void GradBtn7Click();  // every line "N"
    void keypadClick(const QString& caption);
    void GradBtn86Click();
    void GradBtn87Click();
    void GradBtn5Click();   // labels
    void GradBtn85Click();  // bill

    void done(int r) override;

protected:
    void keyPressEvent(class QKeyEvent* e) override;

private:
    void reload();
    void makeCurrent(const QString& ordNo);
    QString field(const QString& ordNo, const char* column) const;
    void setField(const QString& ordNo, const char* column, const QString& value);
    void setAll(const QString& yn);
    void writeQty(const QString& qty);
    void stepQty(int delta);

    QSqlQueryModel* m_model = nullptr;
    QString m_cur;
    QString m_opened;  // the line current when the window opened
    QString m_pickup;
    bool m_firstKey = true;
    bool m_closing = false;
};
