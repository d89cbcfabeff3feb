#pragma once
#include <QDialog>

// The staff window of the sale screen's function page ("人員"). Until the employee work fills
// it, it opens empty and closes with its button.
class TFWin_EmpA : public QDialog {
    Q_OBJECT
public:
    explicit TFWin_EmpA(QWidget* parent = nullptr);
};
