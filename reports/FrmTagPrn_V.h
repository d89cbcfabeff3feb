#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFormTagPrn_V : public QDialog {
    Q_OBJECT
public:
    explicit TFormTagPrn_V(QWidget* parent = nullptr);
};

inline TFormTagPrn_V* FormTagPrn_V = nullptr;
