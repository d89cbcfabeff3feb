#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFPOS_Rcv : public QDialog {
    Q_OBJECT
public:
    explicit TFPOS_Rcv(QWidget* parent = nullptr);
};

inline TFPOS_Rcv* FPOS_Rcv = nullptr;
