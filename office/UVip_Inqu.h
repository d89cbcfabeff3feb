#pragma once
#include <QDialog>

// The member inquiry and maintenance window "會員資料查詢作業......": search, add, change, copy
// and delete members, see a member's sales, and hand a member code to the sale screen.
class TFVip_Inqu : public QDialog {
    Q_OBJECT
public:
    explicit TFVip_Inqu(QWidget* parent = nullptr);
};
