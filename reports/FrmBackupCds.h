#pragma once
#include <QDialog>

// The day backup window "日資料被份". The sale screen's sign-off creates it, shows it modally
// and frees it; the backup itself comes with the reports' work.
class TFormDataCSD : public QDialog {
    Q_OBJECT
public:
    explicit TFormDataCSD(QWidget* parent = nullptr);
};
