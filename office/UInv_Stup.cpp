/*
 * Runs the windows that change the invoice roll: the user gives year, month, word and an
 * eight-character number, and the roll is stored after a confirmation. TInvStupBase holds the
 * fields, the pads and the key handling, and m_electronic selects the extra range fields and
 * lookups; TFInv_Stup and TFInv_Stup3 each add their own buttons, keys and handling of the word.
 * Entering a field sets m_step, which tells the number pad where its digits go. GetWord() fills in
 * the word for the period, and both confirmations, Inv_Publ() and OKData(), lead through
 * storeAndClose() to store().
 */
#include "office/UInv_Stup.h"

#include "core/Dialogs.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "office/InvoiceRolls.h"
#include "platform/SilentRefusal.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kNoData = QStringLiteral("當月之發票基本資料未建立... \r\r請按 [Enter] 鍵繼續.");
const QString kUnusual = QStringLiteral("非正常發票之起始號碼... \r\r請按 [Enter] 鍵繼續.");

}  // namespace

TInvStupBase::TInvStupBase(bool electronic, const QString& mchNo, const QString& date, const QString& current,
                           QWidget* parent)
    : TKeyPreviewDialog(parent), m_electronic(electronic), m_date(date)
{
    setWindowTitle(electronic ? QStringLiteral("三聯式發票設定") : QStringLiteral("二聯式發票設定"));
    styleStationWindow(this);
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(QStringLiteral("換發票作業"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    title->setFont(big);
    grid->addWidget(title, 0, 0, 1, 4);
    int row = 1;
    // Places one entry field per grid row and moves row on. A null caption leaves the label cell
    // empty, so the number fields stand under the word as its continuation.
    auto field = [&](const char* name, const char* caption, int maxLength, bool readOnly) {
        auto* e = new TEntryEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        e->setReadOnly(readOnly);
        if (caption)
            grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(e, row++, 1);
        return e;
    };
    ED_Mch_No = field("ED_Mch_No", "機號", 4, true);
    ED_Mch_No->setText(mchNo);
    ED_YY = field("ED_YY", "年", 3, false);
    ED_MM = field("ED_MM", "月", 2, false);
    ED_INV_NO_Old = field("ED_INV_NO_Old", "目前號碼", 10, true);
    ED_INV_NO_Old->setText(current);
    ED_WORD = field("ED_WORD", "發票號碼", 4, false);
    ED_Inv_NO = field("ED_Inv_NO", nullptr, 8, false);
    if (electronic) {
        ED_INV_NO_INI = field("ED_INV_NO_INI", nullptr, 8, true);
        ED_INV_NO_END = field("ED_INV_NO_END", nullptr, 8, true);
    }
    grid->addWidget(new QLabel(QStringLiteral("例如: CT 輸入0320 既可"), this), row++, 0, 1, 2);
    // The machine number and the current number are for display, so Enter and Tab pass them by.
    ED_Mch_No->setFocusPolicy(Qt::NoFocus);
    ED_INV_NO_Old->setFocusPolicy(Qt::NoFocus);
    // The tab order the Enter key follows.
    setTabOrder(ED_YY, ED_MM);
    setTabOrder(ED_MM, ED_WORD);
    setTabOrder(ED_WORD, ED_Inv_NO);

    auto* pad = new QWidget(this);
    auto* padGrid = new QGridLayout(pad);
    for (TGradBtn* b : makeKeypad(pad, padGrid)) {
        // The last two characters of a key's object name are its code, which sPubNum_00Click()
        // interprets.
        const QString code = b->objectName().right(2);
        connect(b, &QAbstractButton::clicked, this, [this, code] { runEvent([&] { sPubNum_00Click(code); }); });
    }
    // Spans the rows used so far beside the fields: row is 8 here for the plain window, giving
    // rows 1 to 7, and 10 for the electronic one, giving rows 1 to 9.
    grid->addWidget(pad, 1, 2, row - 1, 1);

    // The letter pad: each letter with its number above it.
    auto* letters = new QWidget(this);
    auto* letterGrid = new QGridLayout(letters);
    for (int i = 0; i < 26; ++i) {
        const QString letter(QChar('A' + i));
        // The captions run from "01 A" to "26 Z". These are the numbers typed for a word: C is 03
        // and T is 20, so CT is 0320.
        auto* b = new TGradBtn(QStringLiteral("%1 %2").arg(i + 1, 2, 10, QChar('0')).arg(letter), letters);
        b->setObjectName(QStringLiteral("sPubNum_") + letter);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, letter] { runEvent([&] { sPubNum_AClick(letter); }); });
        letterGrid->addWidget(b, i / 9, i % 9);
    }
    auto padKey = [&](const char* name, const char* caption, int col, auto action) {
        auto* b = new TGradBtn(QString::fromUtf8(caption), letters);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, action);
        // Nine letters fill a row, so S to Z take columns 0 to 7 of row 2 and these keys follow in
        // columns 8 and 9.
        letterGrid->addWidget(b, 2, col);
    };
    padKey("sPubNum_AC", "清除", 8, [this] {
        m_letters.clear();
        ED_WORD->clear();
    });
    padKey("sPubNum_AOK", "確定", 9, [this] { m_letters.clear(); });
    grid->addWidget(letters, row++, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new TGradBtn(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        return b;
    };
    GradBtn1 = button("GradBtn1", electronic ? QStringLiteral("換發票+") : QStringLiteral("+1下一卷"));
    GradBtn2 = button("GradBtn2", electronic ? QStringLiteral("換發票-") : QStringLiteral("-1上一卷"));
    connect(GradBtn1, &QAbstractButton::clicked, this, [this] { runEvent([this] { GradBtn1Click(); }); });
    connect(GradBtn2, &QAbstractButton::clicked, this, [this] { runEvent([this] { GradBtn2Click(); }); });
    if (electronic) {
        // Reached only by their keys in this window.
        GradBtn1->hide();
        GradBtn2->hide();
    }
    // The three buttons under the letter pad all close the window.
    TGradBtn* ok = button("fcImageBtn31", QStringLiteral("確定"));
    TGradBtn* clear = button("fcImageBtn32", QStringLiteral("清除"));
    fcImageBtn33 = button("fcImageBtn33", QStringLiteral("MGR 關閉"));
    for (TGradBtn* b : {ok, clear, fcImageBtn33})
        connect(b, &QAbstractButton::clicked, this, &QDialog::reject);
    grid->addLayout(buttons, row++, 0, 1, 4);
    // Kept for the derived windows, which insert their own buttons at position 2, right after the
    // two roll buttons.
    m_buttons = buttons;
}

// Calls fieldEntered() itself because setFocus() on a field that already has the focus sends no
// FocusIn, and the number pad would then keep its old digits.
void TInvStupBase::focusField(QLineEdit* f)
{
    f->setFocus();
    fieldEntered(f);
}

void TInvStupBase::fieldEntered(QObject* f)
{
    // Entering the year, month or number field starts the number pad anew for it.
    if (f == ED_YY || f == ED_MM || f == ED_Inv_NO) {
        m_digits.clear();
        // 1 is the year, 2 the month and 3 the number. The word field does not change m_step,
        // since the number pad does not write to it.
        m_step = f == ED_YY ? 1 : f == ED_MM ? 2 : 3;
    }
}

bool TInvStupBase::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        fieldEntered(o);
    return TKeyPreviewDialog::eventFilter(o, e);
}

void TInvStupBase::showEvent(QShowEvent* e)
{
    TKeyPreviewDialog::showEvent(e);
    // Only the first show fills the fields; showing the window again must not overwrite what was
    // typed.
    if (m_shown)
        return;
    m_shown = true;
    watchChildren();
    // The date has the form YYY/MM/DD: "113/05/20" gives year "113" and month "05".
    ED_YY->setText(m_date.left(3));
    const QString mm = m_date.mid(4, 2);
    ED_MM->setText(m_electronic ? InvoiceRolls::periodMonth(mm) : mm);
    ED_Inv_NO->clear();
    if (m_electronic) {
        ED_INV_NO_INI->clear();
        ED_INV_NO_END->clear();
    }
    // The period lookup can tell that the month has no roll. Its message box must not run
    // while the window is still being shown (its screen window not yet mapped or sized), so
    // the lookup waits until the window stands on the screen whole.
    QMetaObject::invokeMethod(
        this,
        [this] {
            runEvent([this] {
                GetWord();
                // GetWord() leaves the focus on the word or the number, so it is brought back to
                // the year, where entry starts.
                focusField(ED_YY);
            });
        },
        Qt::QueuedConnection);
}

// Finds the word for the year and month in the fields. If no period is found, the electronic
// window tries the range lookup, which also proposes a number, and the other window shows a
// message. Either way the focus ends on the word, or on the number when the word field is
// disabled.
void TInvStupBase::GetWord()
{
    ED_WORD->clear();
    QString error;
    const auto period = InvoiceRolls::findPeriod(DM->Database1(), ED_YY->text(), ED_MM->text(), &error);
    if (period) {
        ED_WORD->setText(period->word);
        if (m_electronic) {
            ED_INV_NO_INI->setText(period->ini);
            ED_INV_NO_END->setText(period->end);
        }
    } else if (m_electronic) {
        rangeLookup(true);
    } else {
        Msg_Box(error.isEmpty() ? kNoData : error);
    }
    if (ED_WORD->isEnabled())
        focusField(ED_WORD);
    else
        focusField(ED_Inv_NO);
}

// Fills the word and both ends of the range from the lookup. With preset the first number of the
// range is also put into the number field; without it a number already typed stays. On failure a
// message is shown and the fields are left as they were.
bool TInvStupBase::rangeLookup(bool preset)
{
    QString error;
    const auto range = InvoiceRolls::findRange(DM->Database1(), ED_YY->text(), ED_MM->text(), &error);
    if (!range) {
        Msg_Box(error.isEmpty() ? kNoData : error);
        return false;
    }
    ED_WORD->setText(range->word);
    ED_INV_NO_INI->setText(range->ini);
    ED_INV_NO_END->setText(range->end);
    if (preset)
        ED_Inv_NO->setText(range->ini);
    return true;
}

bool TInvStupBase::store()
{
    InvoiceRolls::RollInput in;
    in.yy = ED_YY->text().trimmed();
    in.mm = ED_MM->text().trimmed();
    // Digits still standing in the word field are turned into letters here; if wordOf() finds no
    // word, the text goes on as typed.
    in.word = InvoiceRolls::wordOf(ED_WORD->text().trimmed()).value_or(ED_WORD->text().trimmed());
    in.number = ED_Inv_NO->text().trimmed();
    in.electronic = m_electronic;
    if (m_electronic) {
        in.rangeIni = ED_INV_NO_INI->text().trimmed();
        in.rangeEnd = ED_INV_NO_END->text().trimmed();
    }
    // An empty answer means the roll was stored; any other text is the reason it was not, and the
    // window stays open.
    const QString refusal = InvoiceRolls::storeRoll(DM->Database1(), in);
    if (!refusal.isEmpty()) {
        Msg_Box(refusal);
        return false;
    }
    // Tells sPubNum_00Click() that the window is closing, so it does not move the focus back to
    // the year.
    m_stored = true;
    return true;
}

void TInvStupBase::storeAndClose()
{
    if (!store())
        return;
    focusField(ED_YY);
    // This notice comes after the roll has been stored and does not undo it; the window closes
    // once it is answered.
    if (!m_electronic && InvoiceRolls::unusualStart(ED_Inv_NO->text().trimmed()))
        Msg_Box(kUnusual);
    accept();
}

// Confirmation used by the roll buttons and by Enter in the number field. It shows word and number
// together, and a no clears the number and starts again at the year.
void TInvStupBase::Inv_Publ()
{
    if (Con_Form(QStringLiteral("\r\n< ") + ED_WORD->text() + ED_Inv_NO->text() + QStringLiteral("-資料正確 > !!")) != 1) {
        ED_Inv_NO->clear();
        focusField(ED_YY);
        return;
    }
    storeAndClose();
}

void TInvStupBase::OKData()
{
    // A number that is not eight characters long is not stored, even after a yes.
    if (Con_Form(QStringLiteral("\r\n< 資料是否正確 > !!")) == 1 && ED_Inv_NO->text().size() == 8)
        storeAndClose();
}

// Puts the whole digit buffer into the field chosen by m_step. QLineEdit cuts the text at the
// field's maximum length, so 1134 in the year shows as 113.
void TInvStupBase::ShowData()
{
    QLineEdit* f = m_step == 1 ? ED_YY : m_step == 2 ? ED_MM : ED_Inv_NO;
    f->setText(m_digits);
}

// Code 13 clears the current field and 14 confirms it; for other codes the last character is the
// digit, so "07" adds 7. The eighth digit of the number asks for confirmation without waiting for
// 14.
void TInvStupBase::sPubNum_00Click(const QString& code)
{
    if (code == QLatin1String("13")) {
        m_digits.clear();
        ShowData();
        return;
    }
    if (code == QLatin1String("14")) {
        // Copied first, because the calls below move the focus and so change m_step.
        const int step = m_step;
        if (step == 1) {
            focusField(ED_MM);
        } else if (step == 2) {
            GetWord();
            // GetWord() may leave the focus on the word, but the number pad cannot write there, so
            // its next digits are directed to the number.
            focusField(ED_Inv_NO);
        } else {
            OKData();
            if (!m_stored)
                focusField(ED_YY);
        }
        m_digits.clear();
        return;
    }
    m_digits += code.right(1);
    ShowData();
    if (m_step == 3 && ED_Inv_NO->text().size() == 8)
        OKData();
}

void TInvStupBase::sPubNum_AClick(const QString& letter)
{
    // The test looks at the field and not at m_letters, so a word filled in by a lookup is
    // replaced as well: with CT shown, A gives "A".
    if (ED_WORD->text().size() >= 2)
        m_letters.clear();  // a letter after a whole word starts a new one
    m_letters += letter;
    ED_WORD->setText(m_letters);
}

void TInvStupBase::GradBtn1Click()
{
    // The next number is worked out from the current one shown in the window. If nextRoll() gives
    // none, nothing changes and no question appears.
    if (const auto next = InvoiceRolls::nextRoll(ED_INV_NO_Old->text().trimmed())) {
        ED_Inv_NO->setText(*next);
        Inv_Publ();
    }
}

void TInvStupBase::GradBtn2Click()
{
    if (const auto previous = InvoiceRolls::previousRoll(ED_INV_NO_Old->text().trimmed())) {
        ED_Inv_NO->setText(*previous);
        Inv_Publ();
    }
}

void TInvStupBase::wordEnter() { focusField(ED_Inv_NO); }

// Returns true for a key that is used up here. Escape, F1 and F6 close without storing; Enter
// works by the field it was pressed in.
bool TInvStupBase::previewKey(QKeyEvent* e, QObject* target)
{
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F1:
    case Qt::Key_F6:
        reject();
        return true;
    case Qt::Key_Left:
        GradBtn2Click();
        return true;
    case Qt::Key_Right:
    case Qt::Key_F8:
        GradBtn1Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Remembered before the focus moves, because focusWidget() names the next field
        // afterwards.
        QObject* f = target == this ? focusWidget() : target;
        // The focus moves on first; then the field's own Enter runs.
        focusNextChild();
        fieldEntered(focusWidget());
        if (f == ED_MM) {
            GetWord();
        } else if (f == ED_WORD) {
            wordEnter();
        } else if (f == ED_Inv_NO) {
            if (ED_Inv_NO->text().size() == 8) {
                Inv_Publ();
            } else {
                // The focus has already left the number field, so a number of the wrong length is
                // cleared and the focus is called back.
                ED_Inv_NO->clear();
                focusField(ED_Inv_NO);
            }
        }
        return true;
    }
    default:
        if (target == ED_WORD)
            return typeUpperCase(e, ED_WORD);
        return false;
    }
}

void TInvStupBase::previewKeyRelease(QKeyEvent*, QObject*) {}

TFInv_Stup::TFInv_Stup(const QString& mchNo, const QString& date, const QString& current, QWidget* parent)
    : TInvStupBase(false, mchNo, date, current, parent)
{
    GradBtn3 = new TGradBtn(QStringLiteral("數量->換字軌"), this);
    GradBtn3->setObjectName(QStringLiteral("GradBtn3"));
    GradBtn3->setFocusPolicy(Qt::NoFocus);
    m_buttons->insertWidget(2, GradBtn3);
    connect(GradBtn3, &QAbstractButton::clicked, this, [this] { runEvent([this] { GradBtn3Click(); }); });
}

// Switches the word field on or off. While it is off, GetWord() sends the focus straight to the
// number, though store() still reads the word shown. Switching it on empties it for a new word.
void TFInv_Stup::GradBtn3Click()
{
    if (ED_WORD->isEnabled()) {
        ED_WORD->setEnabled(false);
        focusField(ED_YY);
    } else {
        ED_WORD->setEnabled(true);
        ED_WORD->clear();
        focusField(ED_WORD);
    }
}

bool TFInv_Stup::previewKey(QKeyEvent* e, QObject* target)
{
    // Insert is handled before the base class sees the key and does the same as the button.
    if (e->key() == Qt::Key_Insert) {
        GradBtn3Click();
        return true;
    }
    return TInvStupBase::previewKey(e, target);
}

// Checked on release because the fourth digit is not yet in the field when its key press is
// previewed. Digits that name no word stay as typed, and the focus moves on all the same.
void TFInv_Stup::previewKeyRelease(QKeyEvent*, QObject* target)
{
    // Four digits name the word as soon as they are typed.
    if (target == ED_WORD && ED_WORD->text().size() == 4) {
        if (const auto word = InvoiceRolls::wordOf(ED_WORD->text()))
            ED_WORD->setText(*word);
        focusField(ED_Inv_NO);
    }
}

TFInv_Stup3::TFInv_Stup3(const QString& mchNo, const QString& date, const QString& current, QWidget* parent)
    : TInvStupBase(true, mchNo, date, current, parent)
{
    fcImageBtn8 = new TGradBtn(QStringLiteral("購物卡"), this);
    fcImageBtn8->setObjectName(QStringLiteral("fcImageBtn8"));
    fcImageBtn8->setFocusPolicy(Qt::NoFocus);
    auto* period = new TGradBtn(QStringLiteral("兩個月一期"), this);
    period->setObjectName(QStringLiteral("GradBtn4"));
    period->setFocusPolicy(Qt::NoFocus);
    m_buttons->insertWidget(2, fcImageBtn8);
    m_buttons->insertWidget(3, period);
    connect(fcImageBtn8, &QAbstractButton::clicked, this, [this] { runEvent([this] { fcImageBtn8Click(); }); });
}

// Fetches the word and range again but keeps a number already entered; the focus goes to the
// number even if the lookup fails.
void TFInv_Stup3::fcImageBtn8Click()
{
    rangeLookup(false);
    focusField(ED_Inv_NO);
}

// Here the four digits become letters on Enter, not on key release as in TFInv_Stup.
void TFInv_Stup3::wordEnter()
{
    if (ED_WORD->text().size() == 4)
        if (const auto word = InvoiceRolls::wordOf(ED_WORD->text()))
            ED_WORD->setText(*word);
    focusField(ED_Inv_NO);
}

bool TFInv_Stup3::previewKey(QKeyEvent* e, QObject* target)
{
    if (e->key() == Qt::Key_F2) {
        fcImageBtn8Click();
        return true;
    }
    return TInvStupBase::previewKey(e, target);
}
