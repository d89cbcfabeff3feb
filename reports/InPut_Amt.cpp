/*
 * Builds the daily amount dialog in code and moves one day's figures between its fields and
 * DailyAmountStore. Showing the window resets the fields, takes the date from the sale screen and
 * loads that day's record. The item buttons set m_item, which decides where the keypad's digits,
 * collected in m_buffer, are displayed. The save paths meet in BtnOkClick, which reads the fields
 * rather than the buffer and closes only after the store has accepted the data.
 */
#include "reports/InPut_Amt.h"

#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "platform/SilentRefusal.h"
#include "reports/DailyAmounts.h"
#include "sale/UPos_Shet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

namespace {

// The most digits an amount field takes.
constexpr int AmountDigits = 10;

// Takes a pointer to member so that callers can name a sale screen field without testing the
// window first; with no sale screen the result is an empty text.
QString screenText(QLineEdit* TFPos_Shet::*field) { return FPos_Shet ? (FPos_Shet->*field)->text() : QString(); }

// A read-only field also refuses focus, so clicking it leaves the cursor where it was. Only Edit9
// and EdKeyIn are made writable.
QLineEdit* field(QWidget* parent, const char* name, int maxLength, bool readOnly)
{
    auto* e = new TEntryEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    if (readOnly)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Without a focus policy of its own a click would pull the cursor out of EdKeyIn, and Enter saves
// only while that field is the target.
TGradBtn* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new TGradBtn(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(96, 40);
    return b;
}

}  // namespace

TFInput_Amt::TFInput_Amt(QWidget* parent) : TKeyPreviewDialog(parent)
{
    setObjectName("FInput_Amt");
    setWindowTitle(QStringLiteral("日金額資料輸入"));
    setFixedSize(640, 420);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    styleStationWindow(this);
    // The controls must exist before reset() runs, since it writes to the fields without testing
    // their pointers.
    buildControls();
    watchChildren();
    reset();
}

void TFInput_Amt::buildControls()
{
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("每日實收輸入"), this);
    Label1->setObjectName("Label1");
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 6);
    Label1->setFont(big);
    grid->addWidget(Label1, 0, 0, 1, 3);

    fcImageBtn3 = button(this, "fcImageBtn3", QStringLiteral("日期"));
    fcImageBtn15 = button(this, "fcImageBtn15", QStringLiteral("節日"));
    fcImageBtn5 = button(this, "fcImageBtn5", QStringLiteral("天氣"));
    fcImageBtn1 = button(this, "fcImageBtn1", QStringLiteral("早班金額"));
    fcImageBtn2 = button(this, "fcImageBtn2", QStringLiteral("晚班金額"));
    Edit3 = field(this, "Edit3", 10, true);
    Edit9 = field(this, "Edit9", 10, false);
    Edit8 = field(this, "Edit8", 10, true);
    Ed_Amt1 = field(this, "Ed_Amt1", AmountDigits, true);
    ED_Amt2 = field(this, "ED_Amt2", AmountDigits, true);
    const std::pair<TGradBtn*, QLineEdit*> items[] = {
        {fcImageBtn3, Edit3}, {fcImageBtn15, Edit9}, {fcImageBtn5, Edit8}, {fcImageBtn1, Ed_Amt1}, {fcImageBtn2, ED_Amt2}};
    // The five items take rows 1 to 5, leaving row at 6 for the status and key fields. It is 7
    // afterwards, so the keypad spans row - 1 = 6 rows from row 1, and the bottom buttons go on
    // row 7.
    int row = 1;
    for (const auto& [b, e] : items) {
        grid->addWidget(b, row, 0);
        grid->addWidget(e, row++, 1);
    }
    ED_STATUS = field(this, "ED_STATUS", 10, true);
    grid->addWidget(ED_STATUS, row, 0);
    EdKeyIn = field(this, "EdKeyIn", 8, false);
    grid->addWidget(EdKeyIn, row++, 1);

    auto* pad = new QWidget(this);
    auto* padGrid = new QGridLayout(pad);
    sPubNum = makeKeypad(pad, padGrid);
    for (TGradBtn* b : sPubNum) {
        // The last two characters of the object name are the key's code, "sPubNum_14" giving "14",
        // so renaming a keypad button changes what it does.
        const QString code = b->objectName().right(2);
        connect(b, &QAbstractButton::clicked, this, [this, code] { runEvent([&] { sPubNum_00Click(code); }); });
    }
    grid->addWidget(pad, 1, 2, row - 1, 1);

    GradBtn1 = button(this, "GradBtn1", QStringLiteral("存檔"));
    GradBtn2 = button(this, "GradBtn2", QStringLiteral("關閉"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(GradBtn1);
    bottom->addWidget(GradBtn2);
    grid->addLayout(bottom, row, 0, 1, 3);

    // Each click goes through runEvent, as the keypad and the weather choices do; a new button
    // belongs in this table rather than in a direct connection.
    const std::pair<TGradBtn*, void (TFInput_Amt::*)()> handlers[] = {
        {fcImageBtn3, &TFInput_Amt::fcImageBtn3Click}, {fcImageBtn15, &TFInput_Amt::fcImageBtn15Click},
        {fcImageBtn5, &TFInput_Amt::fcImageBtn5Click}, {fcImageBtn1, &TFInput_Amt::fcImageBtn1Click},
        {fcImageBtn2, &TFInput_Amt::fcImageBtn2Click}, {GradBtn1, &TFInput_Amt::GradBtn1Click},
        {GradBtn2, &TFInput_Amt::GradBtn2Click}};
    for (const auto& [b, handler] : handlers)
        connect(b, &QAbstractButton::clicked, this, [this, handler] { runEvent([this, handler] { (this->*handler)(); }); });

    // The weather choices float over the fields; a choice copies its caption into Edit8.
    Pnl_Weather = new QWidget(this);
    Pnl_Weather->setObjectName("Pnl_Weather");
    Pnl_Weather->setAutoFillBackground(true);
    auto* wl = new QGridLayout(Pnl_Weather);
    const QStringList weathers{QStringLiteral("晴天"), QStringLiteral("雨天"), QStringLiteral("陰天"),
                               QStringLiteral("多雲"), QStringLiteral("多雲時晴"), QStringLiteral("颱風"),
                               QStringLiteral("冰雹"), QStringLiteral("陣雨")};
    for (int i = 0; i < weathers.size(); ++i) {
        // The number is padded to two digits, so i = 0 gives Btn_Pdc2_01.
        TGradBtn* b = button(Pnl_Weather, qPrintable(QStringLiteral("Btn_Pdc2_%1").arg(i + 1, 2, 10, QChar('0'))),
                             weathers.at(i));
        // Four choices to a row: i = 5 lands on row 1, column 1.
        wl->addWidget(b, i / 4, i % 4);
        Btn_Pdc2 << b;
        connect(b, &QAbstractButton::clicked, this,
                [this, w = weathers.at(i)] { runEvent([&] { Btn_Pdc2_01Click(w); }); });
    }
    // The panel is in no layout of the window, so it has to be sized here, after its buttons are
    // added, and placed by hand.
    Pnl_Weather->adjustSize();
    Pnl_Weather->move(20, 120);
    Pnl_Weather->hide();
}

// Puts the window back to an empty day with no item chosen. Edit3 is read from the sale screen
// again each time, so the date follows that screen between two showings.
void TFInput_Amt::reset()
{
    Ed_Amt1->setText(QStringLiteral("0"));
    ED_Amt2->setText(QStringLiteral("0"));
    Edit3->setText(screenText(&TFPos_Shet::Edit1));
    Edit8->clear();
    Edit9->clear();
    ED_STATUS->clear();
    EdKeyIn->clear();
    m_buffer.clear();
    m_item = 0;
}

void TFInput_Amt::showEvent(QShowEvent* e)
{
    TKeyPreviewDialog::showEvent(e);
    // Focus goes to the key field before the load, so the cursor is in place even when the load
    // throws.
    EdKeyIn->setFocus();
    runEvent([this] { FormShow(); });
}

void TFInput_Amt::FormShow()
{
    // Resetting first means a failed load leaves zeros and blanks under the date, not the figures
    // of the day shown before.
    reset();
    DailyAmounts a;
    QString error;
    if (!DailyAmountStore::load(DM->Database1(), Edit3->text(), &a, &error))
        throw std::runtime_error(error.toStdString());
    Ed_Amt1->setText(a.amt1);
    ED_Amt2->setText(a.amt2);
    Edit8->setText(a.weather);
    Edit9->setText(a.holiday);
}

void TFInput_Amt::BtnOkClick()
{
    DailyAmounts a;
    // An amount emptied with the keypad's clear key is stored as "0", and the field is set to
    // match, so the screen shows what was sent even if the save fails.
    a.amt1 = Ed_Amt1->text().isEmpty() ? QStringLiteral("0") : Ed_Amt1->text();
    a.amt2 = ED_Amt2->text().isEmpty() ? QStringLiteral("0") : ED_Amt2->text();
    Ed_Amt1->setText(a.amt1);
    ED_Amt2->setText(a.amt2);
    a.weather = Edit8->text();
    a.holiday = Edit9->text();
    QString error;
    // The record is keyed by the date on display, while two more texts are read from the sale
    // screen at the moment of saving.
    if (!DailyAmountStore::save(DM->Database1(), Edit3->text(), screenText(&TFPos_Shet::Edit6),
                                screenText(&TFPos_Shet::Edit4), a, &error))
        throw std::runtime_error(error.toStdString());
    // Reached only after a successful save; the throw above skips it and leaves the entries on
    // screen.
    close();
}

// Only the two amounts take keypad input. With item 0 to 3 the digits still gather in m_buffer but
// appear nowhere, and choosing an amount empties the buffer before they could.
void TFInput_Amt::showBuffer()
{
    if (m_item == 4)
        Ed_Amt1->setText(m_buffer);
    else if (m_item == 5)
        ED_Amt2->setText(m_buffer);
}

void TFInput_Amt::sPubNum_00Click(const QString& code)
{
    // When the save throws, the clear below is skipped, so the digits typed so far stay and the
    // entry can go on.
    if (code == QLatin1String("14")) {
        BtnOkClick();
        m_buffer.clear();
        return;
    }
    // Clearing blanks the chosen amount at once, since showBuffer() then writes an empty text.
    if (code == QLatin1String("13"))
        m_buffer.clear();
    else if (m_buffer.size() < AmountDigits)
        m_buffer += QString::number(code.toInt());
    showBuffer();
}

// Emptying the buffer does not touch the field: the stored amount stays visible after an amount is
// chosen, and the first digit replaces it instead of being added to its end.
void TFInput_Amt::chooseItem(int item, const QString& status, bool emptyBuffer)
{
    m_item = item;
    ED_STATUS->setText(status);
    if (emptyBuffer)
        m_buffer.clear();
}

void TFInput_Amt::fcImageBtn3Click() { chooseItem(1, QStringLiteral("日期"), false); }

void TFInput_Amt::fcImageBtn15Click() { chooseItem(2, QStringLiteral("節日"), false); }

void TFInput_Amt::fcImageBtn5Click()
{
    chooseItem(3, QStringLiteral("天氣"), false);
    // The panel overlaps the fields, so it is raised above its siblings before it shows.
    Pnl_Weather->raise();
    Pnl_Weather->show();
}

void TFInput_Amt::fcImageBtn1Click() { chooseItem(4, QStringLiteral("早班金額"), true); }

void TFInput_Amt::fcImageBtn2Click() { chooseItem(5, QStringLiteral("晚班金額"), true); }

void TFInput_Amt::Btn_Pdc2_01Click(const QString& weather)
{
    Edit8->setText(weather);
    Pnl_Weather->hide();
}

void TFInput_Amt::GradBtn1Click() { BtnOkClick(); }

void TFInput_Amt::GradBtn2Click() { close(); }

bool TFInput_Amt::previewKey(QKeyEvent* e, QObject* target)
{
    const int k = e->key();
    // Enter saves only from the key field; in the holiday field it is passed on.
    if (target == EdKeyIn && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        BtnOkClick();
        return true;
    }
    // The window closes by its button only.
    return k == Qt::Key_Escape;
}

void TFInput_Amt::previewKeyRelease(QKeyEvent* e, QObject* target)
{
    // An eighth character in the key field saves, as a scanned code ending the entry would.
    if (target == EdKeyIn && !e->text().isEmpty() && EdKeyIn->text().size() >= 8)
        BtnOkClick();
}
