#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFCard_ChkIn : public QDialog {
    Q_OBJECT
public:
    explicit TFCard_ChkIn(QWidget* parent = nullptr);
};

inline TFCard_ChkIn* FCard_ChkIn = nullptr;
