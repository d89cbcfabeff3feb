// The void window: lists, keypad, calendar and the void of a saved sale.
#include "reports/INV_Dele.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/SaleTables.h"
#include "core/SqlExec.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/SilentRefusal.h"
#include "reports/ReportWidgets.h"
#include "reports/SaleVoidRules.h"
#include "sale/ListConnection.h"
#include "sale/ListRows.h"
#include "sale/UPos_Shet.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>

#include <stdexcept>

namespace {

// Raises a database or table name error as an exception; handlers started through runKey pass it
// on to runEvent.
[[noreturn]] void fail(const QString& error) { throw std::runtime_error(error.toStdString()); }

// Fields made with enabled false take no typing and are filled by code alone.
QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w, bool enabled)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 30);
    e->setEnabled(enabled);
    return e;
}

// Takes a pointer to member so the test for a missing sale screen stands in one place; without
// that screen the text is empty.
QString screenText(QLineEdit* TFPos_Shet::*field) { return FPos_Shet ? (FPos_Shet->*field)->text() : QString(); }

// Fills a list with its rows in memory, so nothing of it stays open on the station connection
// between keys; a database error is thrown.
void fill(ListRows* m, QSqlDatabase db, const QString& sql, const QVariantList& binds, const QStringList& captions)
{
    ListConnection::fill(m, db, sql, binds);
    // There may be fewer captions than columns. Show_Data passes 4 for 5 columns and 2 for 4, and
    // hides the columns left without one.
    for (int i = 0; i < captions.size(); ++i)
        m->setHeaderData(i, Qt::Horizontal, captions.at(i));
}

}  // namespace

TFINV_Dele::TFINV_Dele(QWidget* parent) : TKeyPreviewDialog(parent)
{
    setObjectName("FINV_Dele");
    setWindowTitle(QStringLiteral("FInv_Dele"));
    setFixedSize(778, 640);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Closing only hides the window. The object lives on, so closeWindow can still work after
    // close(), and a later show fills the lists again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    styleStationWindow(this);
    // The object's address in hex makes the connection name differ between two windows that exist
    // at the same time.
    m_connection = QStringLiteral("INV_DELE_%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
    buildControls();
    watchChildren();
}

// Covers a window destroyed without having gone through closeWindow.
TFINV_Dele::~TFINV_Dele() { ListConnection::end(m_connection, {}, ListConnection::End::Remove); }

void TFINV_Dele::buildControls()
{
    (new QLabel(QStringLiteral("日期"), this))->setGeometry(10, 10, 55, 30);
    ED_Sal_date = edit(this, "ED_Sal_date", 70, 10, 110, false);
    ED_MCH = edit(this, "ED_MCH", 190, 10, 70, false);
    ED_NO = edit(this, "ED_NO", 270, 10, 90, true);
    // textEdited comes from the user's typing and not from setText, so writing the capitals back
    // does not call this handler again.
    connect(ED_NO, &QLineEdit::textEdited, ED_NO, [this](const QString& t) { ED_NO->setText(t.toUpper()); });
    ED_Sal_NO = edit(this, "ED_Sal_NO", 370, 10, 130, false);
    Ed_Sal_Amt = edit(this, "Ed_Sal_Amt", 510, 10, 100, false);

    QPos_Main = new ListRows(this);
    QPos_Main->setObjectName("QPos_Main");
    Qpos_MaiD = new ListRows(this);
    Qpos_MaiD->setObjectName("Qpos_MaiD");
    CDS_Mast = new QStandardItemModel(this);
    CDS_Mast->setObjectName("CDS_Mast");
    sGrid = reportGrid(this, "sGrid", QPos_Main, 10, 50, 440, 300);
    wwDBGridEx1 = reportGrid(this, "wwDBGridEx1", Qpos_MaiD, 460, 50, 300, 300);
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName("DBGrid2");
    DBGrid2->setGeometry(10, 360, 750, 200);
    DBGrid2->setModel(CDS_Mast);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // List clicks, like the buttons, go through runKey, because an exception must not escape into
    // Qt's event loop.
    connect(sGrid, &QAbstractItemView::clicked, this, [this] { runKey([this] { sGridMouseUp(); }); });
    connect(wwDBGridEx1, &QAbstractItemView::clicked, this, [this] { runKey([this] { wwDBGridEx1MouseUp(); }); });

    fcImageBtn2 = reportButton(this, "fcImageBtn2", QStringLiteral("銷售日期"), 10, 575, 110, 50);
    GradBtn1 = reportButton(this, "GradBtn1", QStringLiteral("查詢"), 130, 575, 110, 50);
    GradBtn45 = reportButton(this, "GradBtn45", QStringLiteral("刪除"), 250, 575, 110, 50);
    fcImageBtn53 = reportButton(this, "fcImageBtn53", QStringLiteral("單號_鍵盤"), 370, 575, 110, 50);
    fcImageBtn33 = reportButton(this, "fcImageBtn33", QStringLiteral("當日銷售明細"), 490, 575, 130, 50);
    fcImageBtn20 = reportButton(this, "fcImageBtn20", QStringLiteral("MGR_關閉"), 630, 575, 130, 50);
    // The last two buttons share closeWindow; the others have a handler each.
    const std::pair<QPushButton*, void (TFINV_Dele::*)()> handlers[] = {
        {fcImageBtn2, &TFINV_Dele::fcImageBtn2Click}, {GradBtn1, &TFINV_Dele::GradBtn1Click},
        {GradBtn45, &TFINV_Dele::GradBtn45Click},     {fcImageBtn53, &TFINV_Dele::fcImageBtn53Click},
        {fcImageBtn33, &TFINV_Dele::closeWindow},     {fcImageBtn20, &TFINV_Dele::closeWindow},
    };
    for (const auto& [b, handler] : handlers)
        connect(b, &QPushButton::clicked, this, [this, handler] { runKey([this, handler] { (this->*handler)(); }); });

    bsSkinMonthCalendar1 = new QCalendarWidget(this);
    bsSkinMonthCalendar1->setObjectName("bsSkinMonthCalendar1");
    bsSkinMonthCalendar1->setGeometry(24, 60, 320, 220);
    bsSkinMonthCalendar1->hide();
    // Qt sends activated for a double click on a day and also for Enter, so both choose the date.
    connect(bsSkinMonthCalendar1, &QCalendarWidget::activated, this,
            [this] { runKey([this] { bsSkinMonthCalendar1DblClick(); }); });

    Panel4 = new QWidget(this);
    Panel4->setObjectName("Panel4");
    Panel4->setGeometry(488, 136, 260, 365);
    Panel4->setAutoFillBackground(true);
    Panel4->hide();
    EdKeyIn = edit(Panel4, "EdKeyIn", 5, 5, 250, false);
    EdKeyIn->setText(QString());  // the display starts empty, so a keyed number is the number typed
    // Numbers 0 to 9 are the digits themselves; 10 is the double zero, 12 the back arrow, 13 clear
    // and 14 confirm. SBN10MouseDown gets this number, so it must agree with what keypadPress
    // expects.
    const struct {
        int no;
        const char* caption;
        int x, y;
    } keys[] = {{7, "7", 5, 50},   {8, "8", 90, 50},  {9, "9", 175, 50},   {4, "4", 5, 115},  {5, "5", 90, 115},
                {6, "6", 175, 115}, {1, "1", 5, 180},  {2, "2", 90, 180},   {3, "3", 175, 180}, {0, "0", 5, 245},
                {10, "00", 90, 245}, {12, "<-", 175, 245}, {13, "清", 5, 315}, {14, "確定", 90, 315}};
    for (const auto& k : keys) {
        // The number is padded to two places for the object name: key 7 becomes SBN07 and key 14
        // SBN14.
        QPushButton* b = reportButton(Panel4, QStringLiteral("SBN%1").arg(k.no, 2, 10, QChar('0')).toLatin1().constData(),
                                QString::fromUtf8(k.caption), k.x, k.y, k.no == 14 ? 165 : 80, k.no >= 13 ? 44 : 60);
        // The key acts when pressed, not when released. Its number is copied into the handler
        // because the keys array is gone once buildControls returns.
        connect(b, &QPushButton::pressed, this, [this, no = k.no] { runKey([this, no] { SBN10MouseDown(no); }); });
    }
}

QSqlDatabase TFINV_Dele::ownDb()
{
    // A connection of its own to the station database, opened again before every use, after the
    // event's link check.
    return ListConnection::open(m_connection);
}

// The path for the window's events: a failing body first lets letGoIfLost deal with the window's
// own connection, then the same exception goes on to runEvent. Without the rethrow, runEvent would
// take the failed event for a good one.
void TFINV_Dele::runKey(const std::function<void()>& body)
{
    runEvent([&] {
        try {
            body();
        } catch (...) {
            ListConnection::letGoIfLost(m_connection);
            throw;
        }
    });
}

void TFINV_Dele::showEvent(QShowEvent* e)
{
    TKeyPreviewDialog::showEvent(e);
    runKey([this] { FormShow(); });
}

// Takes the date and the number prefix from the sale screen at each show. Show_Data comes last
// because it queries by the date just put into ED_Sal_date.
void TFINV_Dele::FormShow()
{
    ED_Sal_date->setText(screenText(&TFPos_Shet::Edit1));
    ED_MCH->setText(screenText(&TFPos_Shet::Edit6));
    ED_Sal_NO->clear();
    Ed_Sal_Amt->clear();
    ED_NO->setFocus();
    Show_Data();
}

void TFINV_Dele::Show_Data()
{
    // The numbers chosen under an earlier date are dropped before the lists change.
    ED_Sal_NO->clear();
    ED_NO->clear();
    // A table name cannot be bound as a parameter and goes into the SQL as text, so it must first
    // pass isSaleTable. showLines keeps the same rule.
    if (!SaleTables::isSaleTable(Tab_Main))
        fail(QStringLiteral("銷售資料表名稱不正確: %1").arg(Tab_Main));
    fill(QPos_Main, DM->Database1(),
         QStringLiteral("SELECT SAL_DATE, SAL_NO, REL_RCV, SAL_TIME, SAL_AMT FROM %1 WHERE SAL_DATE = ? ORDER BY SAL_NO")
             .arg(Tab_Main),
         {ED_Sal_date->text()}, {QStringLiteral("日期"), QStringLiteral("單號"), QStringLiteral("金額"), QStringLiteral("時間")});
    sGrid->setColumnHidden(4, true);
    // Rows are in SAL_NO order, so this marks the highest number of the date. It becomes the
    // current row, which GradBtn1Click uses when no number is typed.
    if (QPos_Main->rowCount() > 0)
        sGrid->selectRow(QPos_Main->rowCount() - 1);
    fill(Qpos_MaiD, DM->Database1(),
         QStringLiteral("SELECT SAL_NO, REL_RCV, SAL_DATE, SAL_TIME FROM LOC_MAID WHERE SAL_DATE = ? ORDER BY SAL_NO"),
         {ED_Sal_date->text()}, {QStringLiteral("單號"), QStringLiteral("Rel_Rcv")});
    wwDBGridEx1->setColumnHidden(2, true);
    wwDBGridEx1->setColumnHidden(3, true);
}

// Lists the lines of the sale named by ED_Sal_date and ED_Sal_NO, so callers must set the number
// first. The table decides whether lines of a saved or a voided sale are shown.
void TFINV_Dele::showLines(const QString& mastTable)
{
    // Every line of the sale; a product missing from LOC_PDC shows without a name.
    if (!SaleTables::isSaleTable(mastTable))
        fail(QStringLiteral("銷售資料表名稱不正確: %1").arg(mastTable));
    QSqlDatabase db = ownDb();
    QSqlQuery q(db);
    QString error;
    if (!execBound(q,
                   QStringLiteral("SELECT P.PDC_NAME, B.* FROM %1 B LEFT JOIN LOC_PDC P ON P.PDC_NO = B.PDC_NO "
                                  "WHERE B.SAL_DATE = ? AND B.SAL_NO = ? ORDER BY B.ORD_NO")
                       .arg(mastTable),
                   {ED_Sal_date->text(), ED_Sal_NO->text()}, &error))
        fail(error);
    // Cleared only after the query has succeeded, so a failing one leaves the earlier lines on
    // screen. clear() drops the headers too; they are rebuilt from the record, which gives column
    // names even when no row matches.
    CDS_Mast->clear();
    const QSqlRecord rec = q.record();
    QStringList headers;
    for (int i = 0; i < rec.count(); ++i)
        headers << rec.fieldName(i);
    CDS_Mast->setHorizontalHeaderLabels(headers);
    while (q.next()) {
        QList<QStandardItem*> row;
        for (int i = 0; i < rec.count(); ++i)
            row << new QStandardItem(q.value(i).toString());
        CDS_Mast->appendRow(row);
    }
    // The result is released before the commit ends the read, so no open statement is held on the
    // window's connection between keys.
    q.finish();
    db.commit();
}

void TFINV_Dele::sGridMouseUp()
{
    // With no current row the index is invalid and its row is -1, so an empty list changes
    // nothing.
    const int row = sGrid->currentIndex().row();
    if (row < 0)
        return;
    ED_Sal_NO->setText(QPos_Main->record(row).value(QStringLiteral("SAL_NO")).toString());
    Ed_Sal_Amt->setText(QPos_Main->record(row).value(QStringLiteral("SAL_AMT")).toString());
    showLines(Tab_Mast);
}

void TFINV_Dele::wwDBGridEx1MouseUp()
{
    const int row = wwDBGridEx1->currentIndex().row();
    if (row < 0)
        return;
    ED_Sal_NO->setText(Qpos_MaiD->record(row).value(QStringLiteral("SAL_NO")).toString());
    // Voided sales have their lines in LOC_MASD, whatever sale table Tab_Mast names.
    showLines(QStringLiteral("LOC_MASD"));
}

// Shows the lines of one sale, found in two steps: the current row of the sale list gives the
// number first, then a typed number replaces it. With ED_MCH 01 and ED_NO holding 00012 after
// fiveDigits, ED_Sal_NO becomes 0100012.
void TFINV_Dele::GradBtn1Click()
{
    const int row = sGrid->currentIndex().row();
    if (row >= 0) {
        ED_Sal_NO->setText(QPos_Main->record(row).value(QStringLiteral("SAL_NO")).toString());
        Ed_Sal_Amt->setText(QPos_Main->record(row).value(QStringLiteral("SAL_AMT")).toString());
    }
    if (!ED_NO->text().trimmed().isEmpty()) {
        ED_NO->setText(SaleVoidRules::fiveDigits(ED_NO->text()));
        ED_Sal_NO->setText(ED_MCH->text() + ED_NO->text());
    }
    showLines(Tab_Mast);
}

void TFINV_Dele::GradBtn45Click() { voidSale(); }

void TFINV_Dele::fcImageBtn2Click()
{
    bsSkinMonthCalendar1->show();
    // The calendar lies over the area of sGrid, so it has to be on top to be seen and clicked.
    bsSkinMonthCalendar1->raise();
}

void TFINV_Dele::bsSkinMonthCalendar1DblClick()
{
    // The date must be in the field before Show_Data reads it. Hiding the calendar comes last, so
    // if loading fails it stays open for another choice.
    ED_Sal_date->setText(Date_Roc(bsSkinMonthCalendar1->selectedDate().toString(QStringLiteral("yyyy/MM/dd"))));
    Show_Data();
    ED_Sal_NO->clear();
    Ed_Sal_Amt->clear();
    ED_NO->clear();
    ED_NO->setFocus();
    bsSkinMonthCalendar1->hide();
}

void TFINV_Dele::fcImageBtn53Click()
{
    Panel4->move(488, 136);
    Panel4->show();
    Panel4->raise();
}

void TFINV_Dele::SBN10MouseDown(int button)
{
    // Confirm looks the sale up before hiding the panel, so a failed lookup leaves the keypad
    // open.
    if (button == 14) {
        GradBtn1Click();
        Panel4->hide();
        return;
    }
    // keypadPress works out the whole new text from the old text and the key number. ED_NO then
    // gets a copy of the display, which replaces anything typed there by keyboard.
    EdKeyIn->setText(SaleVoidRules::keypadPress(EdKeyIn->text(), button));
    ED_NO->setText(EdKeyIn->text());
}

void TFINV_Dele::closeWindow()
{
    // The window's own connection ends after the link check: over a silent link nothing of it
    // waits on the server, and the lost link is told with the window closed. The lists are in
    // memory: emptying them reaches no connection.
    const bool lost = ListConnection::end(m_connection, {}, ListConnection::End::Remove);
    QPos_Main->clear();
    Qpos_MaiD->clear();
    CDS_Mast->clear();
    close();
    if (lost)
        ListConnection::tellLost();
}

// Handles keys before the focused control gets them; true means the key is used up. Escape is
// taken here so that the dialog's own Escape handling cannot close the window without closeWindow
// ending the connection.
bool TFINV_Dele::previewKey(QKeyEvent* e, QObject* target)
{
    const int k = e->key();
    if (k == Qt::Key_Escape || k == Qt::Key_F1 || k == Qt::Key_F6) {
        runKey([this] { closeWindow(); });
        return true;
    }
    // Enter in the number field, on the main keys or the number pad, goes directly to voidSale
    // without listing the lines first. ED_Sal_NO is put together beforehand, the same way as in
    // GradBtn1Click.
    if (target == ED_NO && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        runKey([this] {
            ED_NO->setText(SaleVoidRules::fiveDigits(ED_NO->text()));
            ED_Sal_NO->setText(ED_MCH->text() + ED_NO->text());
            voidSale();
        });
        return true;
    }
    return false;
}
