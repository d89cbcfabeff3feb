#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFVip_InquA : public QDialog {
    Q_OBJECT
public:
    explicit TFVip_InquA(QWidget* parent = nullptr);
};

inline TFVip_InquA* FVip_InquA = nullptr;
