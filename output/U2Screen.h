#pragma once
#include <QWidget>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TF2Screen : public QWidget {
    Q_OBJECT
public:
    explicit TF2Screen(QWidget* parent = nullptr);
};

inline TF2Screen* F2Screen = nullptr;
