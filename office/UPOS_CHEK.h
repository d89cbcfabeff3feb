#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFPos_Check : public QDialog {
    Q_OBJECT
public:
    explicit TFPos_Check(QWidget* parent = nullptr);
};

inline TFPos_Check* FPos_Check = nullptr;
