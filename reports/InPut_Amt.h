#pragma once
#include "core/ui/KeyPreviewDialog.h"

#include <QList>

class QLabel;
class QLineEdit;
class QWidget;
class TGradBtn;

// The daily amount window of the report window: the takings counted for the morning and the
// evening shift of the sale screen's business date, with the day's weather and holiday, kept
// in LOC_DATE (DailyAmountStore). Amounts come from the keypad only.
class TFInput_Amt : public TKeyPreviewDialog {
    Q_OBJECT
public:
    explicit TFInput_Amt(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // the heading
    QLineEdit *Edit3 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Ed_Amt1 = nullptr, *ED_Amt2 = nullptr,
              *ED_STATUS = nullptr, *EdKeyIn = nullptr;
    TGradBtn *fcImageBtn3 = nullptr, *fcImageBtn15 = nullptr, *fcImageBtn5 = nullptr, *fcImageBtn1 = nullptr,
             *fcImageBtn2 = nullptr, *GradBtn1 = nullptr, *GradBtn2 = nullptr;
    QWidget* Pnl_Weather = nullptr;  // the weather choices, shown by "天氣"
    QList<TGradBtn*> Btn_Pdc2;       // Btn_Pdc2_01 .. Btn_Pdc2_08
    QList<TGradBtn*> sPubNum;        // the keypad

    void FormShow();
    // Saves both shifts and closes; a database error is thrown and the window stays open.
    void BtnOkClick();
    // A keypad button by the two characters after "sPubNum_" in its name.
    void sPubNum_00Click(const QString& code);
    void fcImageBtn3Click();
    void fcImageBtn15Click();
    void fcImageBtn5Click();
    void fcImageBtn1Click();
    void fcImageBtn2Click();
    void Btn_Pdc2_01Click(const QString& weather);
    void GradBtn1Click();
    void GradBtn2Click();

    // The item the keypad works on: 1 date, 2 holiday, 3 weather, 4 morning, 5 evening amount.
    int item() const { return m_item; }

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void previewKeyRelease(QKeyEvent* e, QObject* target) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void reset();
    void chooseItem(int item, const QString& status, bool emptyBuffer);
    void showBuffer();
    QString m_buffer;
    int m_item = 0;
};
