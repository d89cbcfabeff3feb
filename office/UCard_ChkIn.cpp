/*
 * Records staff clock-in and clock-out times for one attendance date, lists that day's rows and
 * prints them. A mode button sets Lab_Mode, then a card number arrives from the keypad, the
 * keyboard or a card capture, and every route ends in BtnOk(), which finds the employee, asks for
 * confirmation and adds or changes the day's row. m_date is shared by the title, the list, the
 * writes and the report, so a date chosen on the date pad applies to all of them. The first show
 * runs FormCreate(), which sets today's date and loads the list.
 */
#include "office/UCard_ChkIn.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/StationParams.h"
#include "office/Attendance.h"
#include "office/AttendancePrint.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "sale/UPos_Shet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

// Without focus the buttons leave the cursor in EdKeyIn, where the event filter listens for keys
// and swipes. With autoDefault off, Enter in the dialog does not click one of them.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}  // namespace

TFCard_ChkIn::TFCard_ChkIn(QWidget* parent) : QDialog(parent)
{
    setObjectName("FCard_ChkIn");
    setWindowTitle(QStringLiteral("出勤資料"));
    resize(720, 520);
    auto* root = new QVBoxLayout(this);
    Lab_Title = new QLabel(this);
    Lab_Title->setObjectName("Lab_Title");
    root->addWidget(Lab_Title);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* modes = new QHBoxLayout;
    fcImageBtn23 = button(this, "fcImageBtn23", QStringLiteral("上班"));
    fcImageBtn1 = button(this, "fcImageBtn1", QStringLiteral("下班"));
    Lab_Mode = new QLabel(this);
    Lab_Mode->setObjectName("Lab_Mode");
    modes->addWidget(fcImageBtn23);
    modes->addWidget(fcImageBtn1);
    modes->addWidget(Lab_Mode);
    left->addLayout(modes);
    auto* prompt = new QHBoxLayout;
    prompt->addWidget(new QLabel(QStringLiteral("請輸入卡號:>"), this));
    EdKeyIn = new QLineEdit(this);
    EdKeyIn->setObjectName("EdKeyIn");
    EdKeyIn->setEchoMode(QLineEdit::Password);
    EdKeyIn->setMaxLength(16);
    prompt->addWidget(EdKeyIn);
    left->addLayout(prompt);
    auto* times = new QHBoxLayout;
    Lab1 = new QLabel(this);
    Lab1->setObjectName("Lab1");
    Lab2 = new QLabel(this);
    Lab2->setObjectName("Lab2");
    times->addWidget(new QLabel(QStringLiteral("上班:"), this));
    times->addWidget(Lab1);
    times->addWidget(new QLabel(QStringLiteral("下班:"), this));
    times->addWidget(Lab2);
    left->addLayout(times);
    auto* pad = new QGridLayout;
    const QStringList keys = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", QStringLiteral("清除"), QStringLiteral("確定")};
    for (int i = 0; i < keys.size(); ++i) {
        QPushButton* b = button(this, QStringLiteral("MBtn_No%1").arg(i), keys[i]);
        pad->addWidget(b, i / 3, i % 3);
        // The key caption is copied into the handler because the local list is gone once the
        // constructor returns. The caption is also the command: MBtn_NoChanging() compares it with
        // "清除" and "確定" and takes the rest as digits.
        connect(b, &QPushButton::clicked, this, [this, k = keys[i]] { runEvent([&] { MBtn_NoChanging(k); }); });
    }
    left->addLayout(pad);
    top->addLayout(left);

    auto* side = new QVBoxLayout;
    fcShapeBtn14 = button(this, "fcShapeBtn14", QStringLiteral("日報表"));
    fcImageBtn36 = button(this, "fcImageBtn36", QStringLiteral("1.輸日期"));
    fcShapeBtn17 = button(this, "fcShapeBtn17", QStringLiteral("結束"));
    Lab_Date = new QLabel(this);
    Lab_Date->setObjectName("Lab_Date");
    side->addWidget(fcShapeBtn14);
    side->addWidget(fcImageBtn36);
    side->addWidget(Lab_Date);
    Pnl_Date = new QWidget(this);
    Pnl_Date->setObjectName("Pnl_Date");
    auto* dp = new QGridLayout(Pnl_Date);
    dp->addWidget(new QLabel(QStringLiteral("請輸入新印表日--->"), Pnl_Date), 0, 0, 1, 3);
    Ed_Date = new QLineEdit(Pnl_Date);
    Ed_Date->setObjectName("Ed_Date");
    Ed_Date->setReadOnly(true);
    dp->addWidget(Ed_Date, 1, 0, 1, 3);
    for (int i = 0; i < keys.size(); ++i) {
        QPushButton* b = button(Pnl_Date, QStringLiteral("DBtn_No%1").arg(i), keys[i]);
        // The label and Ed_Date fill grid rows 0 and 1, so the keys start at row 2: "0", at index
        // 9, lands in row 5, column 0.
        dp->addWidget(b, 2 + i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, k = keys[i]] { runEvent([&] { fcButtonGroup1Changing(k); }); });
    }
    QPushButton* closePad = button(Pnl_Date, "fcImageBtn20", QStringLiteral("MGR_關閉"));
    dp->addWidget(closePad, 7, 0, 1, 3);
    Pnl_Date->hide();
    side->addWidget(Pnl_Date);
    side->addStretch(1);
    side->addWidget(fcShapeBtn17);
    top->addLayout(side);
    root->addLayout(top);

    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("代號"), QStringLiteral("名稱"), QStringLiteral("日期"),
                                        QStringLiteral("上班時間"), QStringLiteral("下班時間"), QStringLiteral("卡號")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    root->addWidget(DBGrid1, 1);

    // Gives each plain button the same wiring, so that every handler runs inside runEvent().
    const auto on = [this](QPushButton* b, void (TFCard_ChkIn::*slot)()) {
        connect(b, &QPushButton::clicked, this, [this, slot] { runEvent([&] { (this->*slot)(); }); });
    };
    on(fcImageBtn23, &TFCard_ChkIn::fcImageBtn23Click);
    on(fcImageBtn1, &TFCard_ChkIn::fcImageBtn1Click);
    on(fcShapeBtn14, &TFCard_ChkIn::fcShapeBtn14Click);
    on(fcImageBtn36, &TFCard_ChkIn::fcImageBtn36Click);
    on(fcShapeBtn17, &TFCard_ChkIn::fcShapeBtn17Click);
    on(closePad, &TFCard_ChkIn::fcImageBtn20Click);
    EdKeyIn->installEventFilter(this);

    Timer_Wait = new QTimer(this);
    // Shorter than a second, so the clock in the title does not skip a second when a tick comes
    // late.
    Timer_Wait->setInterval(800);
    connect(Timer_Wait, &QTimer::timeout, this, [this] { runEvent([this] { Timer_WaitTimer(); }); });
    Timer_Wait->start();
    // Set here as well as in FormCreate(), so attendanceDate() has a value even for an instance
    // that is never shown.
    m_date = Date_Roc(posClock().now().toString(QStringLiteral("yyyy/MM/dd")));
}

void TFCard_ChkIn::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Each use is a new window: its opening reads the printer and today's rows. The start-up
    // instance, never shown, reads nothing.
    if (!m_opened) {
        m_opened = true;
        runEvent([this] { FormCreate(); });
    }
}

void TFCard_ChkIn::FormCreate()
{
    m_printer = Read_Publ(QStringLiteral("P04"));
    Lab_Mode->clear();
    Lab1->clear();
    Lab2->clear();
    EdKeyIn->clear();
    // The date has to be set before the calls below, because the title and the row list are both
    // built from m_date.
    m_date = Date_Roc(posClock().now().toString(QStringLiteral("yyyy/MM/dd")));
    Lab_Date->setText(QStringLiteral("印表日期--->") + m_date);
    m_capture.reset();
    Timer_WaitTimer();
    Ini_Inqu();
}

void TFCard_ChkIn::Timer_WaitTimer()
{
    Lab_Title->setText(m_date + QStringLiteral(" <出勤資料> ") + posClock().now().toString(QStringLiteral("HH:mm:ss")));
}

// Rebuilds the list from the stored rows of m_date. The table owns its items: setItem() deletes
// the one it replaces, and a smaller row count deletes the surplus.
void TFCard_ChkIn::Ini_Inqu()
{
    const QList<Attendance::DayRow> rows = Attendance::dayRows(m_date);
    DBGrid1->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const Attendance::DayRow& d = rows[r];
        const QStringList cells = {d.labNo, d.labName, d.iniDate, d.timeIn, d.timeOut, d.cardId};
        for (int c = 0; c < cells.size(); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void TFCard_ChkIn::fcImageBtn23Click()
{
    Lab_Mode->setText(QStringLiteral("上班"));
    EdKeyIn->setFocus();
}

void TFCard_ChkIn::fcImageBtn1Click()
{
    Lab_Mode->setText(QStringLiteral("下班"));
    EdKeyIn->setFocus();
}

// The keypad takes nothing until a mode is chosen. BtnOk() does not clear the mode, so several
// employees can clock in one after another without pressing "上班" again.
void TFCard_ChkIn::MBtn_NoChanging(const QString& key)
{
    if (Lab_Mode->text().isEmpty()) {
        Msg_Box(QStringLiteral("請輸入(上班/下班}資料... ") + kEnter);
        return;
    }
    if (key == QStringLiteral("清除")) {
        EdKeyIn->clear();
    } else if (key == QStringLiteral("確定")) {
        BtnOk();
    } else {
        EdKeyIn->setText(EdKeyIn->text() + key);
        // A full field needs no "確定": the sixteenth digit records the entry at once.
        if (EdKeyIn->text().size() >= EdKeyIn->maxLength())
            BtnOk();
    }
    EdKeyIn->setFocus();
}

bool TFCard_ChkIn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdKeyIn && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A number typed on the keyboard is recorded with Enter, as the keypad's "確定" does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_capture.capturing()) {
            runEvent([this] { BtnOk(); });
            return true;
        }
        const QString t = key->text();
        // Keys without a single character of text, such as the arrows, skip the capture. A
        // character that feed() accepts is kept out of EdKeyIn; once take() yields a card number,
        // it replaces the field's text and is recorded without Enter.
        if (t.size() == 1 && m_capture.feed(t[0])) {
            if (const std::optional<QString> card = m_capture.take()) {
                EdKeyIn->setText(*card);
                runEvent([this] { BtnOk(); });
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Adds a new row for the day; kind is 1 for clock-in and 2 for clock-out. The card number is read
// from EdKeyIn, so this must run before BtnOk() clears the field.
void TFCard_ChkIn::AppPUB(int kind, const QString& labNo, const QString& time)
{
    Attendance::AppPUB(kind, labNo, time, m_date, EdKeyIn->text());
}

void TFCard_ChkIn::UpdatePUB(int kind, const QString& labNo, const QString& time)
{
    Attendance::UpdatePUB(kind, labNo, time, m_date);
}

// Looks up the card, confirms the employee, then decides by mode and by the day's existing row.
// With no row, a clock-in is added directly and a clock-out only after a question. With a row, a
// clock-in always asks before it replaces the time, and a clock-out asks only when a time is
// already there. For example, after a clock-in at 08:58:03 the first "下班" is stored without a
// second question, and another one asks.
void TFCard_ChkIn::BtnOk()
{
    const QString card = Attendance::digitsOf(EdKeyIn->text());
    if (card.isEmpty())
        return;
    // Taken before the dialogs open, so the time spent answering them does not shift the recorded
    // time.
    const QString now = posClock().now().toString(QStringLiteral("HH:mm:ss"));
    const std::optional<Attendance::Employee> who = Attendance::findByCard(card);
    if (!who) {
        Msg_Box(QStringLiteral("無此收銀員{") + card + QStringLiteral("}資料... ") + kEnter);
        EdKeyIn->clear();
        return;
    }
    if (Con_Form(QStringLiteral("(") + who->labNo + QStringLiteral("  ") + who->cName +
                 QStringLiteral(")\r\n\r\n資料是否正確<> !!")) == 1) {
        Lab1->clear();
        Lab2->clear();
        const bool in = Lab_Mode->text() == QStringLiteral("上班");
        if (const std::optional<Attendance::DayRow> row = Attendance::dayRow(who->labNo, m_date)) {
            // Both stored times are shown first, so the employee sees the old value while the
            // question is open, and it stays on screen if the answer is no.
            Lab1->setText(row->timeIn);
            Lab2->setText(row->timeOut);
            if (in) {
                if (Con_Form(QStringLiteral("(上班資料)\r\n\r\n是否修改<> !!")) == 1) {
                    Lab1->setText(now);
                    UpdatePUB(1, who->labNo, now);
                }
            } else if (!row->timeOut.isEmpty()) {
                if (Con_Form(QStringLiteral("(下班資料)\r\n\r\n是否修改<> !!")) == 1) {
                    Lab2->setText(now);
                    UpdatePUB(2, who->labNo, now);
                }
            } else {
                Lab2->setText(now);
                UpdatePUB(2, who->labNo, now);
            }
        } else if (in) {
            Lab1->setText(now);
            AppPUB(1, who->labNo, now);
        } else if (Con_Form(QStringLiteral("(無上班資料)\r\n\r\n是否存檔<> !!")) == 1) {
            Lab2->setText(now);
            AppPUB(2, who->labNo, now);
        }
    }
    // Runs after a refused confirmation too, so the list is fresh and the field is empty for the
    // next card.
    Ini_Inqu();
    EdKeyIn->clear();
}

void TFCard_ChkIn::fcImageBtn36Click()
{
    // The pad starts empty each time; digits left from an earlier use are dropped.
    m_dateBuf.clear();
    Ed_Date->clear();
    Pnl_Date->show();
}

void TFCard_ChkIn::fcButtonGroup1Changing(const QString& key)
{
    if (key == QStringLiteral("清除")) {
        m_dateBuf.clear();
        Ed_Date->clear();
        return;
    }
    if (key == QStringLiteral("確定")) {
        // padDate() returns nothing for an entry it cannot turn into a date. The pad then stays
        // open with the digits still in it, and m_date keeps its old value.
        const std::optional<QString> date = Attendance::padDate(m_dateBuf);
        if (!date) {
            Msg_Box(QStringLiteral("日期有誤...."));
            return;
        }
        m_date = *date;
        Lab_Date->setText(QStringLiteral("印表日期--->") + m_date);
        Pnl_Date->hide();
        Timer_WaitTimer();
        Ini_Inqu();
        return;
    }
    m_dateBuf += key;
    Ed_Date->setText(m_dateBuf);
}

// Closes the pad without touching m_date; only "確定" changes the date.
void TFCard_ChkIn::fcImageBtn20Click() { Pnl_Date->hide(); }

void TFCard_ChkIn::fcShapeBtn17Click() { accept(); }

QString TFCard_ChkIn::GetPrnIndex(const QString& name) { return AttendancePrint::printerIndex(name); }

void TFCard_ChkIn::fcShapeBtn14Click()
{
    // The rows are read again rather than taken from the grid, so the report has what is stored at
    // the moment of printing.
    const QList<Attendance::DayRow> rows = Attendance::dayRows(m_date);
    // The sales window or its field may not exist; the report then gets an empty machine number.
    const QString mchNo = FPos_Shet && FPos_Shet->Edit6 ? FPos_Shet->Edit6->text() : QString();
    const QStringList lines = Attendance::reportLines(rows, m_date, mchNo, posClock().now());
    QString error;
    if (!AttendancePrint::print(m_printer, lines, &error))
        Msg_Box(error);
}
