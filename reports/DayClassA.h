#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFDayClassA : public QDialog {
    Q_OBJECT
public:
    explicit TFDayClassA(QWidget* parent = nullptr);
};

inline TFDayClassA* FDayClassA = nullptr;
