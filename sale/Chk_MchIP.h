#pragma once
#include <QDialog>

// Window shell of the order inquiry "查詢作業...": its class, name and caption; its behaviour
// comes with its own unit's work.
class TFChk_MchIP : public QDialog {
    Q_OBJECT
public:
    explicit TFChk_MchIP(QWidget* parent = nullptr);
    ~TFChk_MchIP() override;
};

inline TFChk_MchIP* FChk_MchIP = nullptr;
