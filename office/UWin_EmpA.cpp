/*
 * Builds the staff dialog and turns its clicks into calls on the Staff store; the two grids are
 * copies filled by openEmployees() and openRights(). A click in the employee grid fills the entry
 * fields and then loads that employee's rights. Saving and deleting work on the number in Lab_No,
 * while a double click on a right works on m_rightsOf, the number last given to openRights(). The
 * two can differ, so a new action must choose the right one.
 */
#include "office/UWin_EmpA.h"

#include "core/Dialogs.h"
#include "core/ui/StoredText.h"
#include "office/StaffStore.h"
#include "platform/SilentRefusal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Cells cannot be edited in place and a click selects one whole row. The column count comes from
// captions, so setRow() needs its cells in caption order.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& captions)
{
    auto* g = new QTableWidget(0, captions.size(), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(captions);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// The row must exist already, so callers set the row count first. The table owns its items and
// deletes the one a new item replaces, so a reload needs no clean-up.
void setRow(QTableWidget* g, int r, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(r, c, new QTableWidgetItem(cells[c]));
}
}  // namespace

TFWin_EmpA::TFWin_EmpA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FWin_EmpA"));
    setWindowTitle(QStringLiteral("【員工資料視窗】"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(640, 460);
    auto* root = new QHBoxLayout(this);
    DBGrid2 = grid(this, "DBGrid2", {QStringLiteral("編號"), QStringLiteral("名稱")});
    root->addWidget(DBGrid2, 1);

    auto* right = new QVBoxLayout;
    auto* fields = new QGridLayout;
    Lab_No = new QLineEdit(this);
    Lab_No->setObjectName(QStringLiteral("Lab_No"));
    // The limit applies to setText() as well as to typing and would cut a stored number of six
    // characters to five, hence setStoredText() in fillFrom().
    Lab_No->setMaxLength(5);
    CName = new QLineEdit(this);
    CName->setObjectName(QStringLiteral("CName"));
    PASSW = new QLineEdit(this);
    PASSW->setObjectName(QStringLiteral("PASSW"));
    PASSW->setEchoMode(QLineEdit::Password);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedWidth(24);
    fields->addWidget(new QLabel(QStringLiteral("編號"), this), 0, 0);
    fields->addWidget(Lab_No, 0, 1);
    fields->addWidget(Button1, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("名稱"), this), 1, 0);
    fields->addWidget(CName, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("密碼"), this), 2, 0);
    fields->addWidget(PASSW, 2, 1, 1, 2);
    right->addLayout(fields);
    wwDBGridEx1 = grid(this, "wwDBGridEx1", {QStringLiteral("代號"), QStringLiteral("程式名稱"), QStringLiteral("確定")});
    right->addWidget(wwDBGridEx1, 1);
    auto* buttons = new QGridLayout;
    // b refers to the member pointer itself, so one call both creates the button and sets the
    // member.
    const auto button = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Enter in a text field of a dialog clicks an auto-default button; with this off, Enter
        // while typing cannot save or delete.
        b->setAutoDefault(false);
    };
    button(fcImageBtn1, "fcImageBtn1", QStringLiteral("存檔"));
    button(fcImageBtn2, "fcImageBtn2", QStringLiteral("權限存檔"));
    button(fcImageBtn6, "fcImageBtn6", QStringLiteral("刪除"));
    button(fcImageBtn4, "fcImageBtn4", QStringLiteral("清除"));
    button(fcImageBtn48, "fcImageBtn48", QStringLiteral("關閉"));
    Button1->setAutoDefault(false);
    buttons->addWidget(fcImageBtn1, 0, 0);
    buttons->addWidget(fcImageBtn2, 0, 1);
    buttons->addWidget(fcImageBtn6, 1, 0);
    buttons->addWidget(fcImageBtn4, 1, 1);
    buttons->addWidget(fcImageBtn48, 2, 0, 1, 2);
    right->addLayout(buttons);
    root->addLayout(right, 1);

    // slot is captured by value because on() has returned before a click comes. Two buttons can
    // share a slot: fcImageBtn1 and fcImageBtn2 both run the same save.
    const auto on = [this](QPushButton* b, void (TFWin_EmpA::*slot)()) {
        connect(b, &QPushButton::clicked, this, [this, slot] { runEvent([&] { (this->*slot)(); }); });
    };
    on(fcImageBtn1, &TFWin_EmpA::fcImageBtn1Click);
    on(fcImageBtn2, &TFWin_EmpA::fcImageBtn1Click);
    on(fcImageBtn6, &TFWin_EmpA::fcImageBtn6Click);
    on(fcImageBtn4, &TFWin_EmpA::fcImageBtn4Click);
    on(fcImageBtn48, &TFWin_EmpA::fcImageBtn48Click);
    on(Button1, &TFWin_EmpA::Button1Click);
    // A click fills the fields; the release over the list (the same click) reloads the rights.
    connect(DBGrid2, &QTableWidget::cellClicked, this, [this](int r, int) {
        runEvent([&] {
            DBGrid2CellClick(r);
            DBGrid2MouseUp(r);
        });
    });
    connect(wwDBGridEx1, &QTableWidget::cellDoubleClicked, this,
            [this](int r, int) { runEvent([&] { wwDBGridEx1DblClick(r); }); });
}

void TFWin_EmpA::App_use(const QString& labNo, const QString& pgNo, const QString& pgName)
{
    Staff::App_use(labNo, pgNo, pgName);
}

// The store is first read here and not in the constructor, so building the window needs no data.
void TFWin_EmpA::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    runEvent([this] { FormShow(); });
}

void TFWin_EmpA::openEmployees()
{
    const QList<Staff::Employee> list = Staff::employees();
    DBGrid2->setRowCount(list.size());
    for (int r = 0; r < list.size(); ++r)
        setRow(DBGrid2, r, {list[r].labNo, list[r].cName});
    // Selecting a row from code sends no cellClicked, so the entry fields stay as they are; a
    // caller that wants them filled calls fillFrom() itself.
    if (!list.isEmpty())
        DBGrid2->setCurrentCell(0, 0);
}

void TFWin_EmpA::openRights(const QString& labNo)
{
    // The grid rows hold no employee number, so it is kept here for wwDBGridEx1DblClick().
    m_rightsOf = labNo;
    const QList<Staff::Right> list = Staff::rights(labNo);
    wwDBGridEx1->setRowCount(list.size());
    for (int r = 0; r < list.size(); ++r)
        setRow(wwDBGridEx1, r, {list[r].pgNo, list[r].pgName, list[r].appC});
}

void TFWin_EmpA::fillFrom(int row)
{
    // This also covers fillFrom(0) on an empty list, which leaves the fields untouched.
    if (row < 0 || row >= DBGrid2->rowCount())
        return;
    const QString no = DBGrid2->item(row, 0)->text();
    // A number longer than the field's typing limit (head office fills the table) is shown
    // whole, so that a save changes that employee and adds none.
    setStoredText(Lab_No, no);
    CName->setText(DBGrid2->item(row, 1)->text());
    PASSW->setText(Staff::password(no));
}

void TFWin_EmpA::FormShow()
{
    openEmployees();
    // With no employees the number is empty, which also resets m_rightsOf from an earlier showing.
    openRights(DBGrid2->rowCount() > 0 ? DBGrid2->item(0, 0)->text() : QString());
    CName->clear();
    Lab_No->clear();
    PASSW->clear();
}

void TFWin_EmpA::DBGrid2CellClick(int row) { fillFrom(row); }

void TFWin_EmpA::DBGrid2MouseUp(int row)
{
    if (row >= 0 && row < DBGrid2->rowCount())
        openRights(DBGrid2->item(row, 0)->text());
}

void TFWin_EmpA::fcImageBtn1Click()
{
    const QString no = Lab_No->text().trimmed();
    if (no.isEmpty()) {
        Sys_Message(QStringLiteral("請檢查[編號]欄位資料是否正確!!!"));
        return;
    }
    // The question comes only for a number already stored; a new one is saved without asking.
    if (Staff::exists(no) && !Ask_YesNo(QStringLiteral("是否要修改原資料?")))
        return;
    // The employee row, the clean-up of nameless rights and the six rights: all or nothing,
    // and the cashier hears "ok" only once they are stored.
    Staff::saveEmployee(no, CName->text(), PASSW->text());
    openEmployees();
    Sys_Message(QStringLiteral("ok........"));
    fillFrom(0);
    // The reload has put the first employee in the fields, not the one just saved: after saving
    // 00005 in a list that starts with 00001, they show 00001. With an empty list fillFrom(0) did
    // nothing, so the fields are cleared here.
    if (DBGrid2->rowCount() == 0) {
        Lab_No->clear();
        CName->clear();
        PASSW->clear();
    }
    Lab_No->setFocus();
    openRights(Lab_No->text());
}

// Works on the typed number, so afterwards the rights list can belong to an employee other than
// the selected row.
void TFWin_EmpA::Button1Click()
{
    const QString no = Lab_No->text().trimmed();
    if (no.isEmpty())
        return;
    Staff::completeRights(no);
    openRights(no);
}

void TFWin_EmpA::wwDBGridEx1DblClick(int row)
{
    if (row < 0 || row >= wwDBGridEx1->rowCount())
        return;
    // The right belongs to the employee whose rights are listed, whatever was typed since.
    Staff::toggleRight(m_rightsOf, wwDBGridEx1->item(row, 0)->text());
    // The selected employee now takes over the number field and the rights list. This must follow
    // the toggle, because openRights() overwrites m_rightsOf.
    const int current = DBGrid2->currentRow();
    if (current >= 0 && current < DBGrid2->rowCount()) {
        setStoredText(Lab_No, DBGrid2->item(current, 0)->text());
        openRights(Lab_No->text());
    } else {
        openRights(m_rightsOf);
    }
}

void TFWin_EmpA::fcImageBtn6Click()
{
    // The number is read once, so the question names exactly the one that is deleted, even though
    // Lab_No is cleared later.
    const QString no = Lab_No->text().trimmed();
    if (!Ask_YesNo(QStringLiteral("是否要刪除 [ ") + no + QStringLiteral(" ] 編號資料?")))
        return;
    Staff::deleteEmployee(no);
    CName->clear();
    Lab_No->clear();
    Lab_No->setFocus();
    openEmployees();
}

void TFWin_EmpA::fcImageBtn4Click()
{
    CName->clear();
    Lab_No->clear();
    PASSW->clear();
    Lab_No->setFocus();
}

void TFWin_EmpA::fcImageBtn48Click() { reject(); }
