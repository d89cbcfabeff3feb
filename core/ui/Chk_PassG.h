#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFChk_PassG : public QDialog {
    Q_OBJECT
public:
    explicit TFChk_PassG(QWidget* parent = nullptr);
};

inline TFChk_PassG* FChk_PassG = nullptr;
