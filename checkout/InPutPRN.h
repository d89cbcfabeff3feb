#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFInputPRN : public QDialog {
    Q_OBJECT
public:
    explicit TFInputPRN(QWidget* parent = nullptr);
};

inline TFInputPRN* FInputPRN = nullptr;
