#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFormGetRemoteData : public QDialog {
    Q_OBJECT
public:
    explicit TFormGetRemoteData(QWidget* parent = nullptr);
};

inline TFormGetRemoteData* FormGetRemoteData = nullptr;
