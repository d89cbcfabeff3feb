#pragma once
#include <QWidget>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFPos_Shet : public QWidget {
    Q_OBJECT
public:
    explicit TFPos_Shet(QWidget* parent = nullptr);
};

inline TFPos_Shet* FPos_Shet = nullptr;
