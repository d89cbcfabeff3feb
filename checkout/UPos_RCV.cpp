/*
 * Payment dialog that shows the tenders and totals of the open sale and takes a typed amount as
 * the cash tender. The label texts are the working state: Sub_Tot copies them into a SettleFields,
 * lets that compute, and writes the result back. Showing the dialog first fetches the sale
 * screen's amounts and then recomputes. Keys typed in Ed_ID pass through eventFilter to
 * Ed_IDKeyPress, which decides whether the field gets them. The sale screen may be absent, so it
 * is tested before use.
 */
#include "checkout/UPos_RCV.h"

#include "core/Globals.h"
#include "platform/SilentRefusal.h"
#include "sale/UPos_Shet.h"

#include <QKeyEvent>

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFPOS_Rcv::TFPOS_Rcv(QWidget* parent) : QDialog(parent)
{
    setObjectName("FPOS_Rcv");
    setWindowTitle(QStringLiteral("結帳作業(收款)"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    // A null caption hides the label and gives it no row, though its text still holds a value, as
    // for La_Visa_Mode. An empty caption is not null, so La_POINT_CASH gets a visible row without
    // a name.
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
    // Undoes the "0" that mk gives each label, since this one holds a card number and not an
    // amount.
    La_Visa_No->clear();
    Lb_Mess = new QLabel(QStringLiteral("現金"), this);
    Lb_Mess->setObjectName("Lb_Mess");
    Ed_ID = new QLineEdit(this);
    Ed_ID->setObjectName("Ed_ID");
    Ed_ID->setMaxLength(15);
    Ed_ID->installEventFilter(this);
    // The field shows what is typed in upper case.
    connect(Ed_ID, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end, so its place is kept for typing in the middle
            // of the text. textEdited is not emitted by setText, so this handler does not call
            // itself.
            const int pos = Ed_ID->cursorPosition();
            Ed_ID->setText(t.toUpper());
            Ed_ID->setCursorPosition(pos);
        }
    });
    f->addRow(Lb_Mess, Ed_ID);
    Pa_Mess = new QFrame(this);
    Pa_Mess->setObjectName("Pa_Mess");
    La_Mess = new QLabel(Pa_Mess);
    La_Mess->setObjectName("La_Mess");
    (new QVBoxLayout(Pa_Mess))->addWidget(La_Mess);
    v->addWidget(Pa_Mess);
    Pa_Mess->hide();
    // Must come after all the widgets are built, because it writes to them.
    Clear_Amt();
}

void TFPOS_Rcv::Clear_Amt()
{
    Rcv_Type = 1;
    Lb_Mess->setText(QStringLiteral("現金"));
    // La_Sal_Amt and La_DisCount are not reset here; FormShow loads them from the sale screen.
    for (QLabel* l : {La_POINT_CASH, La_Cash, La_Visa, La_DisRol, La_Give, La_PdcShet, La_Consumer, La_Cash_Give,
                      La_N_RECAMT, La_DisTTT, La_Rel_Sal, La_Rel_Rcv, La_Change})
        l->setText(QStringLiteral("0"));
    La_Visa_Mode->setText(QStringLiteral("1"));
    La_Visa_No->clear();
    Ed_ID->clear();
}

void TFPOS_Rcv::Sub_Tot()
{
    // subTot changes only this copy, so the labels show the new totals once the copy is applied.
    SettleFields f = settleFields();
    f.subTot();
    applySettleFields(f);
}

void TFPOS_Rcv::Show_Mess()
{
    La_Mess->setText(QStringLiteral("結帳(存檔)完畢."));
}

void TFPOS_Rcv::FormShow()
{
    // Without a sale screen the three labels keep their texts, and the totals are computed from
    // those.
    if (TFPos_Shet* s = FPos_Shet) {
        La_Sal_Amt->setText(s->Ed_Sal_Amt->text());
        La_DisCount->setText(s->Ed_DisCount->text());
        La_DisTTT->setText(s->Ed_DisTTT->text());
    }
    Sub_Tot();
}

void TFPOS_Rcv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    runEvent([this] { FormShow(); });
}

// Returns true to swallow the key and false to let the field handle it. While Sal_New is 1 every
// key goes through unfiltered and Enter sets no cash.
bool TFPOS_Rcv::Ed_IDKeyPress(int key, const QString& text)
{
    if (Sal_New == 1)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!Ed_ID->text().isEmpty()) {
            // The entry replaces the cash instead of adding to it: 500 and then 300 leaves 300.
            // Cash and its mirror are set before Sub_Tot so that the totals include the new
            // amount.
            La_Cash->setText(Ed_ID->text());
            if (FPos_Shet)
                FPos_Shet->ED_CASH->setText(La_Cash->text());
            Ed_ID->clear();
            Sub_Tot();
        }
        // Enter is swallowed even on an empty field, where the cash stays as it was.
        return true;
    }
    // Backspace is let through by its key code, as the digit test below would refuse it.
    if (key == Qt::Key_Backspace)
        return false;
    // Whole amounts only: a decimal point would make the amount read as 0.
    const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
    // Keys that carry no text, such as the arrows, are refused here as well.
    return !digit;
}

bool TFPOS_Rcv::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ed_ID && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        bool swallow = false;
        // The answer comes back through the captured variable, which is read right after the call.
        runEvent([&] { swallow = Ed_IDKeyPress(k->key(), k->text()); });
        return swallow;
    }
    return QDialog::eventFilter(watched, event);
}
