/*
 * Shows a question with two to four numbered buttons and keeps the number chosen. Buttons and
 * digit keys both go through answerWith, which stores the number and accepts; reject stores 2.
 * Since the cancel button accepts as well, the dialog's own result code does not tell the choices
 * apart, and callers need answer().
 */
#include "core/ui/Conform.h"

#include "core/ui/GradBtn.h"

#include <QKeyEvent>
#include <QLabel>

TFConForm::TFConForm(const QString& text, const QString& mode, QWidget* parent) : TKeyPreviewDialog(parent)
{
    setObjectName(QStringLiteral("FConForm"));
    setWindowTitle(QStringLiteral("資料檢查"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(320, 180);
    styleStationWindow(this);
    LblMsgBox = new QLabel(shownText(text), this);
    LblMsgBox->setObjectName(QStringLiteral("LblMsgBox"));
    LblMsgBox->setAlignment(Qt::AlignCenter);
    LblMsgBox->setWordWrap(true);
    LblMsgBox->setGeometry(10, 10, 300, 110);
    const auto button = [this](const char* name, const QString& caption, int x, int n) {
        auto* b = new TGradBtn(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 130, 72, 36);
        connect(b, &QAbstractButton::clicked, this, [this, n] { answerWith(n); });
        return b;
    };
    GradBtn1 = button("GradBtn1", QStringLiteral("確定(&1)"), 6, 1);
    GradBtn49 = button("GradBtn49", QStringLiteral("取消(&2)"), 84, 2);
    GradBtn2 = button("GradBtn2", QString(), 162, 3);
    GradBtn3 = button("GradBtn3", QString(), 240, 4);
    // The hiding also switches the keys off: previewKey takes 3 and 4 just while their buttons are
    // not hidden.
    GradBtn2->hide();
    GradBtn3->hide();
    if (mode == QLatin1String("OVER")) {
        GradBtn2->setText(QStringLiteral("關機(&3)"));
        GradBtn2->show();
    } else if (mode == QLatin1String("PRIN") || mode == QLatin1String("PRIN1")) {
        GradBtn2->setText(QStringLiteral("只印含稅(&3)"));
        GradBtn2->show();
        // PRIN1 builds on PRIN, so it shows all four buttons.
        if (mode == QLatin1String("PRIN1")) {
            GradBtn3->setText(QStringLiteral("印賒帳(&4)"));
            GradBtn3->show();
        }
    }
    GradBtn1->setFocus();
    watchChildren();
}

void TFConForm::answerWith(int n)
{
    // Stored before accept, which ends the dialog and lets the caller read the answer.
    m_answer = n;
    accept();
}

void TFConForm::reject()
{
    m_answer = 2;
    QDialog::reject();
}

bool TFConForm::previewKey(QKeyEvent* e, QObject*)
{
    // Ctrl and Alt combinations are left to Qt, so Alt+1 still reaches the button's own shortcut.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = e->text();
    if (t == QLatin1String("1") || t == QLatin1String("2")) {
        answerWith(t.toInt());
        return true;
    }
    if ((t == QLatin1String("3") && GradBtn2->isVisibleTo(this)) || (t == QLatin1String("4") && GradBtn3->isVisibleTo(this))) {
        answerWith(t.toInt());
        return true;
    }
    return false;
}
