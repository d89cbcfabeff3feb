#pragma once
#include "sale/IScanReceiver.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The product test scan "商品/條碼試刷": a code typed or scanned shows its product, prices,
// promotions and packages, and head office's stock and cost when the station shows them.
// It changes no table.
class TFPdc_Test : public QDialog, public IScanReceiver {
    Q_OBJECT
public:
    explicit TFPdc_Test(QWidget* parent = nullptr);
    ~TFPdc_Test() override;

    QLineEdit* Edit_Bar_Code = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* PubBtn_41 = nullptr;     // "條件查(中文)"
    QPushButton* fcImageBtn33 = nullptr;  // "MGR 關閉"

    void FormShow();
    void Inqu_Publ();
    void Inqu_Publ_All(const QString& code);
    void PubBtn_41Click();
    void fcImageBtn33Click();
    QStringList memoLines() const;

    // IScanReceiver: a scanned code is tested without the ">" line.
    void scanCode(const QString& code) override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(const QString& line);
    QString today() const;
};

inline TFPdc_Test* FPdc_Test = nullptr;
