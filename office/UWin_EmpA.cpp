#include "office/UWin_EmpA.h"

#include <QPushButton>
#include <QVBoxLayout>

TFWin_EmpA::TFWin_EmpA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FWin_EmpA"));
    setWindowTitle(QStringLiteral("人員資料"));
    auto* v = new QVBoxLayout(this);
    auto* close = new QPushButton(QStringLiteral("結束"), this);
    close->setObjectName(QStringLiteral("BitBtn1"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(close);
}
