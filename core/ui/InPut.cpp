#include "core/ui/InPut.h"

#include "core/ui/GradBtn.h"

#include <QLabel>
#include <QLineEdit>

TFInput::TFInput(const QString& nameLine, const QString& title, const QString& prompt, const QString& preset,
                 int maxLength, QWidget* parent)
    : TInputBase(parent)
{
    setObjectName(QStringLiteral("FInput"));
    setFixedSize(588, 264);
    Lb_Name = new QLabel(nameLine, this);
    Lb_Name->setObjectName(QStringLiteral("Lb_Name"));
    EdKeyIn_Name = new QLineEdit(this);
    EdKeyIn_Name->setObjectName(QStringLiteral("EdKeyIn_Name"));
    auto* remarkBtn = new TGradBtn(QStringLiteral("備註"), this);  // has no action of its own
    remarkBtn->setObjectName(QStringLiteral("GradBtn2"));
    remarkBtn->setFocusPolicy(Qt::NoFocus);

    Lb_Tit->setGeometry(12, 8, 340, 28);
    Lb_Name->setGeometry(12, 40, 340, 24);
    Lb_Msg->setGeometry(12, 70, 340, 24);
    EdKeyIn->setGeometry(12, 98, 340, 32);
    Lb_Amt->setGeometry(12, 134, 340, 24);
    remarkBtn->setGeometry(12, 164, 64, 32);
    EdKeyIn_Name->setGeometry(82, 164, 270, 32);
    GradBtn1->setGeometry(12, 208, 340, 44);
    m_keypadArea->setGeometry(364, 8, 212, 248);

    setUp(title, prompt, preset, maxLength);
    EdKeyIn_Name->clear();
    watchChildren();
}

QString TFInput::remark() const { return EdKeyIn_Name->text(); }
