#pragma once
#include "core/ui/KeyPreviewDialog.h"

class QLabel;
class QLineEdit;
class TGradBtn;

// What the two input windows share: the entry EdKeyIn (upper case, maximum length, masked
// by the preset "Y"), the keypad with its buffer, F6 turning the sign, and the accept
// (Enter in the entry, the entry reaching its maximum length after a key release, keypad
// 確定, 確定(&S)). The window cannot be left without a result: the result is the entry.
class TInputBase : public TKeyPreviewDialog {
    Q_OBJECT
public:
    explicit TInputBase(QWidget* parent = nullptr);
    QString result() const;
    void reject() override {}  // no way out but accepting

    QLabel* Lb_Tit;
    QLabel* Lb_Msg;
    QLabel* Lb_Amt;
    QLineEdit* EdKeyIn;
    TGradBtn* GradBtn1;

protected:
    // Title, prompt, preset ("Y" for a masked empty entry) and maximum length; a title with
    // "信用卡號" shows the preset as the amount due and masks the entry.
    void setUp(const QString& title, const QString& prompt, const QString& preset, int maxLength);
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void previewKeyRelease(QKeyEvent* e, QObject* target) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keypad(const QString& code);
    void acceptEntry();
    QString m_buffer;  // the digits the keypad has typed
    QWidget* m_keypadArea;
};
