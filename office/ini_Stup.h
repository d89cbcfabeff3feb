#pragma once
#include <QDialog>

// Window shell of the maintenance menu: its class, name and caption; its behaviour comes with
// its own unit's work.
class TFIni_Stup : public QDialog {
    Q_OBJECT
public:
    explicit TFIni_Stup(QWidget* parent = nullptr);
};
