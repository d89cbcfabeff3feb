/*
 * Lists employee codes and names in a small frameless dialog and hands back the one chosen. The
 * constructor loads the grid; a click only copies the row into the two fields, while a double
 * click or Enter goes through Pick_Row(), which fills pickedNo and pickedName and accepts. Closing
 * with the button rejects and leaves picked false, so a caller can tell the two endings apart.
 */
#include "office/UEmp_Win.h"

#include "core/Dialogs.h"
#include "core/SqlExec.h"
#include "core/dm_POS.h"
#include "office/SignOnLogic.h"
#include "platform/SilentRefusal.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

TFEmp_Win::TFEmp_Win(QWidget* parent) : QDialog(parent)
{
    setObjectName("FEmp_Win");
    setWindowTitle(QStringLiteral("【員工資料視窗】"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(300, 387);
    auto* root = new QVBoxLayout(this);
    auto* title = new QPushButton(QStringLiteral("員工資料視窗"), this);
    title->setFocusPolicy(Qt::NoFocus);
    root->addWidget(title);
    auto* form = new QFormLayout;
    Lab_No = new QLineEdit(this);
    Lab_No->setObjectName("Lab_No");
    Lab_No->setMaxLength(5);
    CName = new QLineEdit(this);
    CName->setObjectName("CName");
    form->addRow(QStringLiteral("編    號"), Lab_No);
    form->addRow(QStringLiteral("名    稱"), CName);
    root->addLayout(form);
    wwDBGrid1 = new QTableWidget(0, 2, this);
    wwDBGrid1->setObjectName("wwDBGrid1");
    wwDBGrid1->setHorizontalHeaderLabels({"LAB_NO", "CNAME"});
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
    // Enter is caught on the grid itself, before the dialog's own handling of that key can click a
    // default button.
    wwDBGrid1->installEventFilter(this);
    runEvent([this] { Load_Grid(); });
}

void TFEmp_Win::Load_Grid()
{
    Lab_No->clear();
    CName->clear();
    QList<QSqlRecord> staff;
    QString error;
    // Without a data module an invalid database is passed. When the read fails, the error is
    // logged and shown and the grid keeps its earlier rows.
    if (!readRows(DM ? DM->Database1() : QSqlDatabase(), QStringLiteral("SELECT LAB_NO, CNAME FROM LOC_PERS ORDER BY LAB_NO"),
                  {}, &staff, &error)) {
        SignOn::logError(QStringLiteral("LOC_PERS: ") + error);
        Sys_Message(error);
        return;
    }
    // Emptied first, so calling this again replaces the list instead of adding to it.
    wwDBGrid1->setRowCount(0);
    for (const QSqlRecord& row : std::as_const(staff)) {
        const int r = wwDBGrid1->rowCount();
        wwDBGrid1->insertRow(r);
        wwDBGrid1->setItem(r, 0, new QTableWidgetItem(row.value(0).toString()));
        wwDBGrid1->setItem(r, 1, new QTableWidgetItem(row.value(1).toString()));
    }
    if (wwDBGrid1->rowCount() > 0)
        wwDBGrid1->setCurrentCell(0, 0);
}

void TFEmp_Win::Show_Row(int row)
{
    if (row < 0 || row >= wwDBGrid1->rowCount())
        return;
    Lab_No->setText(wwDBGrid1->item(row, 0)->text());
    CName->setText(wwDBGrid1->item(row, 1)->text());
}

void TFEmp_Win::Pick_Row(int row)
{
    // An empty grid has current row -1, so Enter there picks nothing and the window stays open.
    if (row < 0 || row >= wwDBGrid1->rowCount())
        return;
    picked = true;
    pickedNo = wwDBGrid1->item(row, 0)->text();
    pickedName = wwDBGrid1->item(row, 1)->text();
    accept();
}

bool TFEmp_Win::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == wwDBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runEvent([&] { Pick_Row(wwDBGrid1->currentRow()); });
            // Marks the key as handled, so neither the grid nor the dialog sees it.
            return true;
        }
    }
    return false;
}
