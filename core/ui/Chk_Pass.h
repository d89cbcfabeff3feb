#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFChk_Pass : public QDialog {
    Q_OBJECT
public:
    explicit TFChk_Pass(QWidget* parent = nullptr);
};

inline TFChk_Pass* FChk_Pass = nullptr;
