#include "core/ui/InPutNO.h"

#include "core/ui/GradBtn.h"

#include <QLabel>
#include <QLineEdit>

TFInputNO::TFInputNO(const QString& title, const QString& unitWord, const QString& prompt, const QString& preset,
                     int maxLength, QWidget* parent)
    : TInputBase(parent)
{
    setObjectName(QStringLiteral("FInputNO"));
    setFixedSize(576, 297);
    Lb_Tit->setGeometry(12, 8, 340, 28);
    Lb_Msg->setGeometry(12, 40, 340, 24);
    EdKeyIn->setGeometry(12, 68, 340, 32);
    Lb_Amt->setGeometry(12, 104, 340, 24);
    GradBtn1->setGeometry(12, 246, 340, 40);
    m_keypadArea->setGeometry(356, 8, 212, 280);

    for (int n = 1; n <= 10; ++n) {
        auto* b = new TGradBtn(QString::number(n), this);
        b->setObjectName(QStringLiteral("Cup_NO_%1").arg(n, 2, 10, QChar('0')));
        b->setFocusPolicy(Qt::NoFocus);
        const int x = 12 + ((n - 1) % 5) * 68, y = 132 + ((n - 1) / 5) * 56;
        b->setGeometry(x, y + 16, 64, 36);
        auto* l = new QLabel(unitWord, this);
        l->setObjectName(n == 10 ? QStringLiteral("Btn_Price10") : QStringLiteral("Edit%1").arg(n));
        l->setGeometry(x, y, 64, 16);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::yellow);
        l->setPalette(p);
        // The button's number comes from the last two characters of its name.
        connect(b, &QAbstractButton::clicked, this, [this, b] { quantity(b->objectName().right(2).toInt()); });
        cupButtons << b;
        unitLabels << l;
    }
    if (unitWord == QStringLiteral("張"))
        cupButtons[9]->setText(QStringLiteral("0"));  // still gives 10

    setUp(title, prompt, preset, maxLength);
    watchChildren();
}

void TFInputNO::quantity(int n)
{
    EdKeyIn->setText(QString::number(n));
    m_buffer.clear();
    acceptEntry();
}
