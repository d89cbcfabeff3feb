/*
 * Takes a member code from pad, keyboard or scanner and passes it to the sale screen. The three
 * routes meet in Inqu_Publ, which reads EdKeyIn, has padCode decode it, and either refuses it and
 * stays open or hands it over and closes. Pad presses gather in Pad_Buf and are copied to EdKeyIn.
 * An empty code and the "關  閉" button both take the member off the sale through clearSaleMember,
 * whereas "MGR 關閉" and the closing keys leave the sale as it was.
 */
#include "office/UVip_InquA.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "office/VipInquLogic.h"
#include "platform/SilentRefusal.h"
#include "sale/UPos_Shet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char* const kCaption = "會員資料查詢作業......(會員代號/卡號/電話/身份證號/手機)";

}  // namespace

TFVip_InquA::TFVip_InquA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVip_InquA"));
    // Holds until the first show, when FormShow sets the longer caption.
    setWindowTitle(QStringLiteral("會員查詢"));
    auto* root = new QVBoxLayout(this);

    auto* keys = new QHBoxLayout;
    const char* const keyCaptions[5] = {"會員代號", "卡號", "電話", "身份證號", "手機"};
    for (int i = 0; i < 5; ++i) {
        // No click handler is attached to these; FormShow merely enables or greys them.
        Keys[i] = new QPushButton(QString::fromUtf8(keyCaptions[i]), this);
        Keys[i]->setObjectName(QStringLiteral("Key_%1").arg(i + 1));
        Keys[i]->setFocusPolicy(Qt::NoFocus);
        keys->addWidget(Keys[i]);
    }
    root->addLayout(keys);

    EdKeyIn = new QLineEdit(this);
    EdKeyIn->setObjectName(QStringLiteral("EdKeyIn"));
    EdKeyIn->installEventFilter(this);
    root->addWidget(EdKeyIn);

    auto* pad = new QGridLayout;
    const auto mk = [this](int n, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("sPubNum_%1").arg(n, 2, 10, QChar('0')));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(64, 48);
        // The array is indexed by the button's number, so the largest, 67, needs 68 slots and the
        // numbers without a button stay null.
        sPubNum[n] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { runEvent([this, n] { sPubNum_00Click(n); }); });
        return b;
    };
    // Lays the digits out like a calculator: 7 goes to row 0, column 0, and 1 to row 2, column 0.
    for (int d = 1; d <= 9; ++d)
        pad->addWidget(mk(d, QString::number(d)), 2 - (d - 1) / 3, (d - 1) % 3);
    pad->addWidget(mk(0, QStringLiteral("0")), 3, 0);
    pad->addWidget(mk(13, QStringLiteral("清除")), 3, 1);
    pad->addWidget(mk(14, QStringLiteral("確定")), 3, 2);
    // Buttons 64 to 67 carry A to D down the fourth column. These are button numbers, not
    // character codes; sPubNum_00Click turns them back into letters.
    for (int i = 0; i < 4; ++i)
        pad->addWidget(mk(64 + i, QString(QChar('A' + i))), i, 3);
    root->addLayout(pad);

    auto* bottom = new QHBoxLayout;
    fcImageBtn1 = new QPushButton(QStringLiteral("關  閉"), this);
    fcImageBtn1->setObjectName(QStringLiteral("fcImageBtn1"));
    fcImageBtn33 = new QPushButton(QStringLiteral("MGR 關閉"), this);
    fcImageBtn33->setObjectName(QStringLiteral("fcImageBtn33"));
    for (QPushButton* b : {fcImageBtn1, fcImageBtn33}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(44);
        bottom->addWidget(b);
    }
    root->addLayout(bottom);
    connect(fcImageBtn1, &QPushButton::clicked, this, [this] { runEvent([this] { fcImageBtn1Click(); }); });
    connect(fcImageBtn33, &QPushButton::clicked, this, [this] { reject(); });
}

// Unregisters a pad destroyed while shown, unless another receiver holds slot 2 by then.
TFVip_InquA::~TFVip_InquA()
{
    if (ScanReceivers::get(2) == this)
        ScanReceivers::set(2, nullptr);
}

void TFVip_InquA::FormShow()
{
    EdKeyIn->clear();
    EdKeyIn->setFocus();
    setWindowTitle(QString::fromUtf8(kCaption));
    // The indicators only show which keys the member lookup accepts.
    const bool on[3][5] = {{true, true, true, true, true},
                           {true, true, false, false, false},
                           {false, true, true, false, true}};
    // A setting outside 0 to 2 counts as 0, which lights all five. Mode 1 lights member number and
    // card; mode 2 lights card, phone and mobile.
    const int mode = Vip_Inq_Keys >= 0 && Vip_Inq_Keys <= 2 ? Vip_Inq_Keys : 0;
    for (int i = 0; i < 5; ++i)
        Keys[i]->setEnabled(on[mode][i]);
}

void TFVip_InquA::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ScanReceivers::set(2, this);
    runEvent([this] { FormShow(); });
}

void TFVip_InquA::hideEvent(QHideEvent* event)
{
    if (ScanReceivers::get(2) == this)
        ScanReceivers::set(2, nullptr);
    QDialog::hideEvent(event);
}

// The flag is set even when there is no sale screen; the rest needs one.
void TFVip_InquA::clearSaleMember()
{
    Vip_OK_YN = QStringLiteral("N");
    if (!FPos_Shet)
        return;
    // The page is found by its caption, so it may move among the tabs, but renaming it there means
    // changing the text here too.
    QTabWidget* pages = FPos_Shet->bsSkinPageControl3;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QStringLiteral("基本資料"))
            pages->setCurrentIndex(i);
    for (QLineEdit* e : {FPos_Shet->Edit13, FPos_Shet->Edit14, FPos_Shet->Edit15})
        e->clear();
}

// A refused code keeps the pad open with field and buffer emptied for another try, and shows a
// message if padCode supplied one. An accepted code closes the pad, whether or not it is empty.
void TFVip_InquA::Inqu_Publ()
{
    const VipInqu::PadResult r = VipInqu::padCode(EdKeyIn->text());
    if (r.refused) {
        if (!r.message.isEmpty())
            Msg_Box(r.message);
        EdKeyIn->clear();
        Pad_Buf.clear();
        return;
    }
    if (r.code.isEmpty())
        clearSaleMember();
    else if (FPos_Shet)
        FPos_Shet->Edit13->setText(r.code);
    Vip_Keep.clear();
    EdKeyIn->clear();
    EdKeyIn->setFocus();
    accept();
}

void TFVip_InquA::sPubNum_00Click(int number)
{
    if (number == 13) {
        Pad_Buf.clear();
        EdKeyIn->clear();
        return;
    }
    if (number == 14) {
        Inqu_Publ();
        // Cleared after the hand-over, so the next press starts a new code.
        Pad_Buf.clear();
        return;
    }
    // Starting from an empty buffer, presses 64, 1 and 2 give "A", "A1" and "A12".
    Pad_Buf += number >= 64 ? QString(QChar('A' + number - 64)) : QString::number(number);
    EdKeyIn->setText(Pad_Buf);
}

// Ends with accept, as a handed-over code does, so the dialog's result alone doesn't tell the two
// apart.
void TFVip_InquA::fcImageBtn1Click()
{
    clearSaleMember();
    Vip_Keep.clear();
    EdKeyIn->clear();
    Pad_Buf.clear();
    accept();
}

// A scan replaces the field's text and then goes through the same decoding and refusal as a typed
// code.
void TFVip_InquA::scanCode(const QString& code)
{
    EdKeyIn->setText(code);
    Inqu_Publ();
}

bool TFVip_InquA::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdKeyIn && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            runEvent([this] { Inqu_Publ(); });
            // Without this the line edit would pass Enter on to keyPressEvent, which also calls
            // Inqu_Publ, and the code would be handled twice.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFVip_InquA::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F6: reject(); return;
    case Qt::Key_Return:
    // Reached when the focus is somewhere other than the key field.
    case Qt::Key_Enter: runEvent([this] { Inqu_Publ(); }); return;
    default: QDialog::keyPressEvent(event);
    }
}
