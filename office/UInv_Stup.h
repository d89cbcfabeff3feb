#pragma once
// The invoice roll setup windows: TFInv_Stup "二聯式發票設定" starts a two-part roll of 250
// numbers, TFInv_Stup3 "三聯式發票設定" an electronic invoice range of a two-month period.
// The cashier types the year, month, word (two letters, or four digits naming them) and the
// first number, on the keyboard or the window's number and letter pads, or steps to the next
// or previous roll; the roll is stored after a confirmation. Each window is made for one use.
#include "core/ui/KeyPreviewDialog.h"

#include <QString>

class QHBoxLayout;
class QLabel;
class TGradBtn;

class TInvStupBase : public TKeyPreviewDialog {
    Q_OBJECT
public:
    // mchNo: the register (Edit6); date: the business date "YYY/MM/DD" (Edit1); current: the
    // next invoice number the sale screen shows (Edit10).
    TInvStupBase(bool electronic, const QString& mchNo, const QString& date, const QString& current,
                 QWidget* parent = nullptr);

    QLineEdit *ED_Mch_No, *ED_YY, *ED_MM, *ED_WORD, *ED_Inv_NO, *ED_INV_NO_Old;
    QLineEdit *ED_INV_NO_INI = nullptr, *ED_INV_NO_END = nullptr;  // electronic only
    TGradBtn *GradBtn1, *GradBtn2, *fcImageBtn33;
    // True once a roll was stored.
    bool stored() const { return m_stored; }

    void GetWord();     // period lookup
    void Inv_Publ();    // accept from Enter and the roll keys
    void OKData();      // accept from the number pad
    void GradBtn1Click();  // next roll
    void GradBtn2Click();  // previous roll

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void previewKeyRelease(QKeyEvent* e, QObject* target) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Stores the roll of the fields; true when stored (a refusal is told and nothing changes).
    bool store();
    void storeAndClose();
    // The electronic range of the period from EINVOICE_WORD; preset puts its first number in
    // the number field. false (and told) when the period has none.
    bool rangeLookup(bool preset);
    void focusField(QLineEdit* f);
    void fieldEntered(QObject* f);
    virtual void wordEnter();  // Enter in the word field
    void sPubNum_00Click(const QString& code);
    void sPubNum_AClick(const QString& letter);
    void ShowData();

    const bool m_electronic;
    const QString m_date;
    QString m_digits;   // the number pad's buffer
    QString m_letters;  // the letter pad's buffer
    int m_step = 1;     // 1 year, 2 month, 3 number
    bool m_stored = false;
    bool m_shown = false;
    QHBoxLayout* m_buttons = nullptr;
};

class TFInv_Stup : public TInvStupBase {
    Q_OBJECT
public:
    TFInv_Stup(const QString& mchNo, const QString& date, const QString& current, QWidget* parent = nullptr);
    TGradBtn* GradBtn3;  // "數量->換字軌"
    void GradBtn3Click();  // word-entry toggle

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void previewKeyRelease(QKeyEvent* e, QObject* target) override;
};

class TFInv_Stup3 : public TInvStupBase {
    Q_OBJECT
public:
    TFInv_Stup3(const QString& mchNo, const QString& date, const QString& current, QWidget* parent = nullptr);
    TGradBtn* fcImageBtn8;  // "購物卡": the range lookup
    void fcImageBtn8Click();

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void wordEnter() override;
};
