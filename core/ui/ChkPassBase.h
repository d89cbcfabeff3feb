#pragma once
#include "core/PasswordCheck.h"
#include "core/ui/KeyPreviewDialog.h"

class QLabel;
class QLineEdit;

// What the cashier and the supervisor password windows share: employee number Edit1, the
// looked-up name Edit2, the masked password EdKeyIn, the result field OK_SW ("OK" or empty),
// the close controls and the keypad, over PasswordCheck.
class TChkPassBase : public TKeyPreviewDialog {
    Q_OBJECT
public:
    TChkPassBase(bool supervisor, const QString& title, QWidget* parent);
    QString result() const;

    QLabel* Lb_Tit;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLabel* Lb_Msg;
    QLineEdit* EdKeyIn;
    QLineEdit* OK_SW;
    TGradBtn* GradBtn49;
    QLabel* LblOk;
    TGradBtn* BtnExit;

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void lookUp();
    void checkPassword();
    void closeWithoutResult();
    void keypad(const QString& code);
    void enterField(QLineEdit* field);
    QLineEdit* keypadTarget();

    PasswordCheck m_check;
    QString m_buffer;
    QLineEdit* m_target = nullptr;
};
