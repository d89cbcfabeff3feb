/*
 * Takes one card request from start to answer: copy the request, read the card, check it, then
 * report it or write it. Button1Click is the hub: it lets the reader's part fill m_rec, checks
 * number, date and balances, and for a write goes on to SpeedButton1Click, which plans the new
 * balances and stores them record by record. The answer leaves through the result globals, and
 * finish() then closes the window and gives the reader back. A derived constructor must call
 * takeRequest() before it starts Timer_IC, since later steps use only those copies.
 */
#include "checkout/ICCardWindow.h"

#include "checkout/CardRecords.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLineEdit* field(QWidget* parent, const char* name, bool visible = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setVisible(visible);
    return e;
}

// Text that is not a whole number counts as 0: " 120 " gives 120, while a blank field or "12.5"
// gives 0.
qint64 whole(const QLineEdit* e)
{
    bool ok = false;
    const qint64 v = e->text().trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

QString lastFour(const QString& cardNo)
{
    return cardNo.trimmed().right(4);
}

}  // namespace

TICCardWindow::TICCardWindow(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("IC晶片卡作業"));
    ComboReaderName = new QComboBox(this);
    ComboReaderName->setObjectName(QStringLiteral("ComboReaderName"));
    Edit7 = field(this, "Edit7");
    Edit7->setEchoMode(QLineEdit::Password);
    Ed_Card = field(this, "Ed_Card");
    EditA = field(this, "EditA");
    Ed_Sum = field(this, "Ed_Sum");
    Edit1 = field(this, "Edit1");
    // Hidden, but not idle: Button1Click puts the balances B, C and D here, and SpeedButton1Click
    // reads them back to plan the write.
    EditB = field(this, "EditB", false);
    EditC = field(this, "EditC", false);
    EditD = field(this, "EditD", false);
    Edit2 = field(this, "Edit2", false);
    Edit3 = field(this, "Edit3", false);
    Edit4 = field(this, "Edit4", false);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("Connect"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    SpeedButton1 = new QPushButton(QStringLiteral("自動扣值"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("MGR 離開"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    Timer_IC = new QTimer(this);
    Timer_IC->setObjectName(QStringLiteral("Timer_IC"));
    Timer_IC->setInterval(100);

    auto* form = new QFormLayout;
    form->addRow(ComboReaderName);
    form->addRow(QStringLiteral("PINCODE："), Edit7);
    form->addRow(QStringLiteral("卡號："), Ed_Card);
    form->addRow(QStringLiteral("前期餘額"), EditA);
    form->addRow(QStringLiteral("本次扣點"), Ed_Sum);
    form->addRow(QStringLiteral("可用餘額"), Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(Label3);
    root->addWidget(Memo1);
    root->addLayout(buttons);
    // Only children that exist by now get the filter, so this stays after the last control; one
    // added later could take F6 before the window sees it.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    connect(Timer_IC, &QTimer::timeout, this, [this] { runEvent([this] { Timer_ICTimer(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runEvent([this] { Button1Click(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { runEvent([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { runEvent([this] { SpeedButton2Click(); }); });
}

// Cannot release the reader itself: releaseReader() is virtual and the derived part is already
// gone here, so each derived destructor calls releaseOnce().
TICCardWindow::~TICCardWindow() = default;

// A wrong mode does not close the window here: "no" is set in advance, and Button1Click still
// reads a card before it answers and closes. The stamp is fixed here as well, so a write carries
// the time the request was taken, not the time of the write.
void TICCardWindow::takeRequest()
{
    m_mode = IC_Req_Mode.trimmed().toLower();
    m_reqNo = IC_Req_No;
    m_reqAmt = IC_Req_Amt;
    if (m_mode != QLatin1String("r") && m_mode != QLatin1String("w"))
        IC_Result = QStringLiteral("no");
    Label3->setText(CardRecords::stampOf(posClock().now()));
}

void TICCardWindow::Timer_ICTimer()
{
    Timer_IC->stop();
    setWindowTitle(QStringLiteral("IC晶片卡作業") + posClock().now().toString(QStringLiteral("HHmmss")));
    Button1Click();
}

void TICCardWindow::Button1Click()
{
    if (m_finished)
        return;
    Timer_IC->stop();
    // Cleared first, so that a read that stops halfway cannot leave an earlier card's records, or
    // its leave to write, in place.
    m_read = false;
    for (QString& r : m_rec)
        r.clear();
    if (!readCard()) {
        readFailed();
        return;
    }
    Ed_Card->setText(m_rec[0]);
    // A top-up that loads bills makes the greatest of them the card's last bill; one without
    // bills (a difference only) keeps the card's own.
    if (m_read && IC_Write_TopUp == 1 && !IC_Bill_Max.isEmpty())
        m_rec[3] = IC_Bill_Max;
    if (Ed_Card->text().trimmed().isEmpty()) {
        addMemo(QStringLiteral("卡片未開卡不可使用"));
        addMemo(QStringLiteral("無法讀取卡片資料"));
        m_read = false;
        // Where this does not count as a failure, the card goes on to the date check with m_read
        // false, so its answer can only be "no".
        if (emptyCardFails()) {
            readFailed();
            return;
        }
    } else {
        addMemo(QStringLiteral("--------------"));
    }
    if (CardRecords::Date_Rtn_Pass(m_rec[2]) != QLatin1String("OK")) {
        addMemo(m_rec[2] + QStringLiteral(">日期檢查失敗"));
        readFailed();
        return;
    }
    addMemo(QStringLiteral("日期檢查成功"));
    const CardRecords::Amounts a = CardRecords::readAmounts(m_rec[1], m_rec[2].left(14));
    EditA->setText(QString::number(a.A));
    EditB->setText(QString::number(a.B));
    EditC->setText(QString::number(a.C));
    EditD->setText(QString::number(a.D));
    if (!CardRecords::sound(a)) {
        addMemo(QStringLiteral("卡片資料異常"));
        readFailed();
        return;
    }
    addMemo(QStringLiteral("卡片資料檢查成功"));

    const QString card = Ed_Card->text();
    if (m_mode == QLatin1String("r")) {
        if (m_read)
            addMemo(QStringLiteral("卡片資料檢查成功_True"));
        Show_Data(card, Edit7->text(), m_rec[3], EditA->text(), m_read ? QStringLiteral("ok") : QStringLiteral("no"));
        addMemo(QStringLiteral("OK"));
        finish();
    } else if (m_mode == QLatin1String("w")) {
        // The card must be the one the request names, blanks at the ends aside. Another card is
        // not written and its number is not reported.
        if (card.trimmed() != m_reqNo.trimmed()) {
            addMemo(QStringLiteral("卡號二次驗證錯誤.."));
            Show_Data(QString(), Edit7->text(), QString(), QStringLiteral("0"), QStringLiteral("no"));
            finish();
        } else if (m_read) {
            SpeedButton1Click();
        } else {
            Show_Data(card, Edit7->text(), m_rec[3], EditA->text(), QStringLiteral("no"));
            finish();
        }
    } else {
        addMemo(QStringLiteral("Type r/w 驗證錯誤.."));
        Show_Data(QString(), Edit7->text(), QString(), QStringLiteral("0"), QStringLiteral("no"));
        finish();
    }
}

void TICCardWindow::SpeedButton1Click()
{
    // The button can be pressed at any moment, so the write itself makes sure that one was asked
    // for, a card was read and no answer was given yet.
    if (m_finished || m_mode != QLatin1String("w") || !m_read)
        return;
    Ed_Sum->setText(m_reqAmt.trimmed());
    const bool topUp = IC_Write_TopUp == 1;
    const CardRecords::Amounts cardNow{whole(EditA), whole(EditB), whole(EditC), whole(EditD)};
    const CardRecords::WritePlan plan = CardRecords::planWrite(cardNow, Ed_Sum->text(), topUp);
    const QString card = Ed_Card->text().trimmed();
    if (plan.outcome != CardRecords::WriteOutcome::Write) {
        // Nothing is written: a write of nothing, one the balance does not cover and one the
        // card cannot hold all fail, so no caller takes them for a payment.
        addMemo(CardRecords::refusalText(plan.outcome));
        Show_Data(card, Edit7->text(), m_rec[3], EditA->text(), QStringLiteral("no"));
        finish();
        return;
    }
    Edit1->setText(QString::number(plan.next.A));
    Edit2->setText(QString::number(plan.next.B));
    Edit3->setText(QString::number(plan.next.C));
    Edit4->setText(QString::number(plan.next.D));

    bool ok = mayWrite();
    // Records 2 and 3 must carry the same stamp: the next read hands the first 14 characters of
    // record 3 to readAmounts together with record 2.
    const QString stamp = Label3->text();
    const QString records[4] = {card, CardRecords::amountsRecord(plan.next, stamp), CardRecords::Date_Chg_Pass(stamp),
                                m_rec[3]};
    if (ok) {
        // A card pulled between two records keeps part of the write; the records before and
        // after let the office put it right.
        try {
            Log_Err(QStringLiteral("晶片卡寫入 卡號末四碼 %1 原記錄2 %2 原記錄3 %3 新記錄2 %4 新記錄3 %5")
                        .arg(lastFour(card), m_rec[1], m_rec[2], records[1], records[2]));
        } catch (const std::exception&) {
            // The trace is a help, not a condition of the write.
        }
        // Record 4, the last bill, changes only with a top-up, so other writes stop after record
        // 3. The first record that fails ends the loop and later ones keep their old text.
        const int last = topUp ? 4 : 3;
        for (int n = 1; n <= last && ok; ++n) {
            // An empty record is passed over and is no failure: a top-up with no last bill writes
            // records 1 to 3 and can still answer "ok".
            if (records[n - 1].trimmed().isEmpty())
                continue;
            ok = writeRecord(n, records[n - 1]) == 0;
        }
    }
    // Only a complete write reports the new balance. The 0 sent with "no" is not the card's
    // balance, as some records may already be changed.
    if (ok)
        Show_Data(card, Edit7->text(), records[3], QString::number(plan.next.A), QStringLiteral("ok"));
    else
        Show_Data(card, Edit7->text(), records[3], QStringLiteral("0"), QStringLiteral("no"));
    finish();
}

// The card number "OUT" tells the caller a cancel from a failure, which also answers "no".
void TICCardWindow::SpeedButton2Click()
{
    m_read = false;
    Timer_IC->stop();
    Show_Data(QStringLiteral("OUT"), Edit7->text(), QString(), QStringLiteral("0"), QStringLiteral("no"));
    finish();
}

void TICCardWindow::Show_Data(const QString& cardNo, const QString& chipId, const QString& record4,
                              const QString& amount, const QString& result)
{
    IC_Rtn_No = cardNo;
    IC_Rtn_Data = chipId;
    IC_Rtn_Text = record4;
    IC_Rtn_Amt = amount;
    IC_Result = result;
}

QStringList TICCardWindow::memoLines() const
{
    return Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TICCardWindow::addMemo(const QString& line)
{
    Memo1->appendPlainText(line);
}

void TICCardWindow::finish()
{
    m_finished = true;
    Timer_IC->stop();
    done(0);
}

// Both finish() and QDialog's own reject() end here, so the flag, the timer and the reader are
// settled whichever way the window closes.
void TICCardWindow::done(int r)
{
    m_finished = true;
    Timer_IC->stop();
    releaseOnce();
    QDialog::done(r);
}

// An unanswered request has to pass through the cancel, or the caller would find values left from
// an earlier request in the result globals.
void TICCardWindow::reject()
{
    if (m_finished)
        QDialog::reject();
    else
        runEvent([this] { SpeedButton2Click(); });
}

// Runs from done() and again from the derived destructor; the flag is set before the call, so the
// reader is released once.
void TICCardWindow::releaseOnce()
{
    if (m_cleaned)
        return;
    m_cleaned = true;
    releaseReader();
}

void TICCardWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F6) {
        runEvent([this] { SpeedButton2Click(); });
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return;  // only the cancel answers the caller
    QDialog::keyPressEvent(event);
}

// F6 reaches the window before any of its controls.
bool TICCardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F6) {
        runEvent([this] { SpeedButton2Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
