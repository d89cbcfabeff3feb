/*
 * Shows the shifts in a grid, copies a chosen one into the entry fields and writes changes back
 * through ShiftTable. The keyboard drives most of it: eventFilter() sits on the five fields and
 * the grid and turns keys into clear, delete, save, lookup and focus moves. Load_Grid() must run
 * before a lookup or a pick, since both read the grid and not the table behind it. A double click
 * stores the pick in public members and closes the dialog, so the caller reads them afterwards.
 */
#include "office/UWrk_Win.h"

#include "core/Dialogs.h"
#include "office/ShiftTable.h"
#include "office/SignOnLogic.h"
#include "platform/SilentRefusal.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace {
// Rewrites the input in place instead of refusing it: typing "a1" leaves "A1" in the field. The
// answer is always Acceptable, so no character is rejected here.
class UpperCode : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit* edit(QWidget* p, const char* name, int maxLength)
{
    auto* e = new QLineEdit(p);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}
}  // namespace

TFWrk_Win::TFWrk_Win(QWidget* parent) : QDialog(parent)
{
    setObjectName("FWrk_Win");
    setWindowTitle(QStringLiteral("【各種班別名稱建立】"));
    auto* root = new QVBoxLayout(this);
    auto* title = new QPushButton(QStringLiteral("各種班別名稱建立"), this);
    title->setFocusPolicy(Qt::NoFocus);
    root->addWidget(title);
    auto* form = new QFormLayout;
    // The fields are created in the order Enter should visit them, because creation order is the
    // tab order that focusNextChild() follows.
    P2Wrk_No = edit(this, "P2Wrk_No", 2);
    P2Wrk_No->setValidator(new UpperCode(P2Wrk_No));
    P2Wrk_Name = edit(this, "P2Wrk_Name", 20);
    P2Work_Time = edit(this, "P2Work_Time", 5);
    P2Start = edit(this, "P2Start", 5);
    // The mask fixes five positions, digits around a colon. text() leaves out unfilled positions
    // and displayText() keeps them as blanks, so Save_Shift() reads displayText(): "08:3" stays
    // five characters long.
    P2Start->setInputMask("99:99");
    P2Over = edit(this, "P2Over", 5);
    P2Over->setInputMask("99:99");
    form->addRow(QStringLiteral("班別編號"), P2Wrk_No);
    form->addRow(QStringLiteral("班別名稱"), P2Wrk_Name);
    form->addRow(QStringLiteral("每日工時"), P2Work_Time);
    form->addRow(QStringLiteral("上班時間"), P2Start);
    form->addRow(QStringLiteral("下班時間"), P2Over);
    root->addLayout(form);
    wwDBGrid1 = new QTableWidget(0, 7, this);
    wwDBGrid1->setObjectName("wwDBGrid1");
    // Load_Grid() fills the columns in this order, and Show_Row(), Pick_Row() and Find_Code() read
    // them by number, so a moved column must be changed in all four.
    wwDBGrid1->setHorizontalHeaderLabels({"WRK_NO", "WRK_NAME", "WRK_ALOW", "START", "OVE_", "WORK_TIME", "Reserved"});
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    root->addWidget(wwDBGrid1, 1);
    Btn_Close = new QPushButton(QStringLiteral("關閉"), this);
    Btn_Close->setObjectName("Btn_Close");
    root->addWidget(Btn_Close);

    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(wwDBGrid1, &QTableWidget::cellClicked, this, [this](int r, int) { runEvent([&] { Show_Row(r); }); });
    connect(wwDBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { runEvent([&] { Pick_Row(r); }); });
    // The list type is spelled out because it mixes line edits with a table, from which no common
    // type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{P2Wrk_No, P2Wrk_Name, P2Work_Time, P2Start, P2Over, wwDBGrid1})
        w->installEventFilter(this);
    runEvent([this] {
        Load_Grid();
        Clear_Fields();
    });
}

void TFWrk_Win::Load_Grid()
{
    QList<ShiftTable::Row> rows;
    QString error;
    // A failed load is logged and shown, but the grid is still rebuilt from whatever rows holds,
    // so old rows do not stay on screen as if current.
    if (!ShiftTable::load(&rows, &error)) {
        SignOn::logError(QStringLiteral("LOC_WRK: ") + error);
        Sys_Message(error);
    }
    wwDBGrid1->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const ShiftTable::Row& r = rows[i];
        const QStringList cells{r.wrkNo, r.wrkName, r.wrkAlow, r.start, r.over, r.workTime, r.reserved};
        for (int c = 0; c < cells.size(); ++c)
            wwDBGrid1->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (!rows.isEmpty())
        wwDBGrid1->setCurrentCell(0, 0);
}

void TFWrk_Win::Show_Row(int row)
{
    // A cell without an item reads as empty text. The lambda is called only after the range check
    // below.
    auto cell = [&](int c) { return wwDBGrid1->item(row, c) ? wwDBGrid1->item(row, c)->text() : QString(); };
    if (row < 0 || row >= wwDBGrid1->rowCount())
        return;
    P2Wrk_No->setText(cell(0));
    P2Wrk_Name->setText(cell(1));
    P2Start->setText(cell(3));
    P2Over->setText(cell(4));
    P2Work_Time->setText(cell(5));
}

void TFWrk_Win::Pick_Row(int row)
{
    if (row < 0 || row >= wwDBGrid1->rowCount())
        return;
    // The values are copied before accept() closes the dialog. Closing by Btn_Close or Escape does
    // not come through here, so picked keeps its initial false.
    picked = true;
    pickedNo = wwDBGrid1->item(row, 0)->text();
    pickedName = wwDBGrid1->item(row, 1)->text();
    accept();
}

// Compares the whole code with column 0 and stops at the first match. Without a match the code
// stays and the other fields are emptied, ready for a new shift.
void TFWrk_Win::Find_Code()
{
    const QString code = P2Wrk_No->text();
    for (int r = 0; r < wwDBGrid1->rowCount(); ++r) {
        if (wwDBGrid1->item(r, 0)->text() == code) {
            wwDBGrid1->selectRow(r);
            Show_Row(r);
            return;
        }
    }
    P2Wrk_Name->clear();
    P2Work_Time->clear();
    P2Start->clear();
    P2Over->clear();
}

void TFWrk_Win::Clear_Fields()
{
    for (QLineEdit* e : {P2Wrk_No, P2Wrk_Name, P2Work_Time, P2Start, P2Over})
        e->clear();
    P2Wrk_No->setFocus();
}

void TFWrk_Win::Delete_Shift()
{
    const QString code = P2Wrk_No->text();
    if (Con_Form(QStringLiteral("是否要刪除 [ ") + code + QStringLiteral(" ] 編號資料?")) != 1)
        return;
    QString error;
    // On failure the fields and the grid keep their contents, so the user can try again.
    if (!ShiftTable::remove(code, &error)) {
        SignOn::logError(QStringLiteral("LOC_WRK: ") + error);
        Sys_Message(error);
        return;
    }
    Clear_Fields();
    Load_Grid();
}

void TFWrk_Win::Save_Shift()
{
    const QString code = P2Wrk_No->text().trimmed();
    if (code.isEmpty()) {
        Sys_Message(QStringLiteral("請檢查[編號]欄位資料是否正確!!!"));
        return;
    }
    // Con_Form() is asked only when the code exists; an answer other than 1 leaves the stored
    // shift unchanged.
    if (ShiftTable::exists(code) && Con_Form(QStringLiteral("是否要修改原資料?")) != 1)
        return;
    // A masked time left empty is kept as its empty mask "  :  ".
    const ShiftTable::Row row{code, P2Wrk_Name->text(), P2Start->displayText(), P2Over->displayText(),
                              P2Work_Time->text(), {}, {}};
    QString error;
    if (!ShiftTable::save(row, &error)) {
        SignOn::logError(QStringLiteral("LOC_WRK: ") + error);
        Sys_Message(error);
        return;
    }
    // The fields keep the saved shift, while the reload moves the grid selection back to the first
    // row.
    Load_Grid();
    Sys_Message(QStringLiteral("ok........"));
}

// Returning true swallows the key, false lets the widget handle it. The returns inside the lambda
// leave only the lambda, so the result travels in handled.
bool TFWrk_Win::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool handled = true;
    runEvent([&] {
        switch (key) {
        case Qt::Key_F5:
            Clear_Fields();
            return;
        case Qt::Key_F6:
            Delete_Shift();
            return;
        case Qt::Key_F10:
            Save_Shift();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        // Enter leaves the switch for the focus moves below. Swallowing it in the fields also
        // keeps the dialog from clicking a default button.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            break;
        default:
            handled = false;
            return;
        }
        if (watched == wwDBGrid1) {
            handled = false;
            return;
        }
        // Enter in the code field looks the shift up first, then moves to the name; Enter in the
        // last field goes back to the code, closing the circle.
        if (watched == P2Wrk_No) {
            Find_Code();
            P2Wrk_Name->setFocus();
        } else if (watched == P2Over) {
            P2Wrk_No->setFocus();
        } else {
            focusNextChild();
        }
    });
    return handled;
}
