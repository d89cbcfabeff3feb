#pragma once
#include <QDialog>

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TFStr_Publ : public QDialog {
    Q_OBJECT
public:
    explicit TFStr_Publ(QWidget* parent = nullptr);
};

inline TFStr_Publ* FStr_Publ = nullptr;
