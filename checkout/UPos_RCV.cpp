#include "checkout/UPos_RCV.h"

#include "sale/UPos_Shet.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
qint64 amountOf(const QLabel* l)
{
    bool ok = false;
    const qint64 v = l->text().trimmed().toLongLong(&ok);
    return ok ? v : 0;
}
}  // namespace

TFPOS_Rcv::TFPOS_Rcv(QWidget* parent) : QDialog(parent)
{
    setObjectName("FPOS_Rcv");
    setWindowTitle(QStringLiteral("結帳作業(收款)"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    auto mk = [this, f](QLabel*& l, const char* name, const QString& caption) {
        l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (caption.isNull())
            l->hide();
        else
            f->addRow(caption, l);
    };
    mk(La_Cash, "La_Cash", QStringLiteral("現金"));
    mk(La_Visa, "La_Visa", QStringLiteral("信用卡"));
    mk(La_Visa_Mode, "La_Visa_Mode", QString());
    mk(La_Visa_No, "La_Visa_No", QStringLiteral("NO:"));
    mk(La_DisRol, "La_DisRol", QStringLiteral("折價券"));
    mk(La_Give, "La_Give", QStringLiteral("禮券"));
    mk(La_PdcShet, "La_PdcShet", QStringLiteral("提貨單"));
    mk(La_Consumer, "La_Consumer", QStringLiteral("消費券"));
    mk(La_Cash_Give, "La_Cash_Give", QStringLiteral("現金禮卷"));
    mk(La_POINT_CASH, "La_POINT_CASH", QStringLiteral(""));
    mk(La_N_RECAMT, "La_N_RECAMT", QStringLiteral("賒帳額"));
    mk(La_Sal_Amt, "La_Sal_Amt", QStringLiteral("銷售額"));
    mk(La_DisCount, "La_DisCount", QStringLiteral("折扣額"));
    mk(La_DisTTT, "La_DisTTT", QStringLiteral("折讓額"));
    mk(La_Rel_Sal, "La_Rel_Sal", QStringLiteral("應收額"));
    mk(La_Rel_Rcv, "La_Rel_Rcv", QStringLiteral("實收額"));
    mk(La_Change, "La_Change", QStringLiteral("找零"));
    La_Visa_No->clear();
    Lb_Mess = new QLabel(QStringLiteral("現金"), this);
    Lb_Mess->setObjectName("Lb_Mess");
    Ed_ID = new QLineEdit(this);
    Ed_ID->setObjectName("Ed_ID");
    Ed_ID->setMaxLength(15);
    f->addRow(Lb_Mess, Ed_ID);
    Pa_Mess = new QFrame(this);
    Pa_Mess->setObjectName("Pa_Mess");
    La_Mess = new QLabel(Pa_Mess);
    La_Mess->setObjectName("La_Mess");
    (new QVBoxLayout(Pa_Mess))->addWidget(La_Mess);
    v->addWidget(Pa_Mess);
    Pa_Mess->hide();
    Clear_Amt();
}

void TFPOS_Rcv::Clear_Amt()
{
    Rcv_Type = 1;
    Lb_Mess->setText(QStringLiteral("現金"));
    for (QLabel* l : {La_POINT_CASH, La_Cash, La_Visa, La_DisRol, La_Give, La_PdcShet, La_Consumer, La_Cash_Give,
                      La_N_RECAMT, La_DisTTT, La_Rel_Sal, La_Rel_Rcv, La_Change})
        l->setText(QStringLiteral("0"));
    La_Visa_Mode->setText(QStringLiteral("1"));
    La_Visa_No->clear();
    Ed_ID->clear();
}

void TFPOS_Rcv::Sub_Tot()
{
    const qint64 received = amountOf(La_Cash) + amountOf(La_Visa) + amountOf(La_DisRol) + amountOf(La_Give) +
                            amountOf(La_PdcShet) + amountOf(La_Consumer) + amountOf(La_Cash_Give) +
                            amountOf(La_POINT_CASH) + amountOf(La_N_RECAMT);
    La_Rel_Rcv->setText(QString::number(received));
    TFPos_Shet* s = FPos_Shet;
    qint64 addOn = 0;
    if (s) {
        s->Ed_Rel_Rcv->setText(La_Rel_Rcv->text());
        const std::pair<QLineEdit*, QLabel*> mirrors[] = {
            {s->Ed_Give, La_Give},       {s->Ed_Disrol, La_DisRol},     {s->Ed_Cash_Give, La_Cash_Give},
            {s->ED_PDCSHET, La_PdcShet}, {s->ED_Visa, La_Visa},         {s->ED_CASH, La_Cash},
            {s->ED_N_RECAMT, La_N_RECAMT}, {s->ED_POINT_CASH, La_POINT_CASH}, {s->ED_Consumer, La_Consumer}};
        for (const auto& [edit, label] : mirrors)
            edit->setText(label->text());
        bool ok = false;
        addOn = s->ED_THEA_AMT->text().trimmed().toLongLong(&ok);
        if (!ok)
            addOn = 0;
    }
    const qint64 due = amountOf(La_Sal_Amt) + addOn - amountOf(La_DisCount) - amountOf(La_DisTTT);
    La_Rel_Sal->setText(QString::number(due));
    const qint64 change = received - due;
    La_Change->setText(QString::number(change));
    if (s) {
        s->Ed_Change->setText(La_Change->text());
        s->Ed_Chg->setText(La_Change->text());
    }
}
