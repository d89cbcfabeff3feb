#pragma once
#include <QDialog>

// Window shell of the product test scan "商品/條碼試刷": its class, name and caption; its
// behaviour comes with its own unit's work.
class TFPdc_Test : public QDialog {
    Q_OBJECT
public:
    explicit TFPdc_Test(QWidget* parent = nullptr);
};

inline TFPdc_Test* FPdc_Test = nullptr;
