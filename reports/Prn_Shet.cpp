/*
 * Lets the cashier choose a saved sale and hands its identity to a separate print program. The
 * five edit fields are the shared state: the constructor fills them from the sale screen, keys
 * pressed in the list overwrite them with its current row, and the print actions read nothing else
 * about the sale. F1 passes the sale as program arguments, while F2 writes it to an ini file
 * before starting its program. Both ask for confirmation first and do nothing while their program
 * is already running.
 */
#include "reports/Prn_Shet.h"

#include "core/Dialogs.h"
#include "core/PlainIni.h"
#include "core/StationValues.h"
#include "core/ui/wwDBGridEx.h"
#include "office/CompanionNames.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"
#include "reports/ReportWidgets.h"
#include "sale/PagedGrid.h"
#include "sale/PagedRows.h"
#include "sale/UPos_Shet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>

#include <stdexcept>

namespace {

// Never returns, so startCompanion reaches start() only for a file that exists.
[[noreturn]] void fail(const QString& error) { throw std::runtime_error(error.toStdString()); }

// Takes a pointer to member so that one null check covers each field read; without a sale screen
// the text is empty.
QString screenText(QLineEdit* TFPos_Shet::*field) { return FPos_Shet ? (FPos_Shet->*field)->text() : QString(); }

QLineEdit* field(QWidget* parent, const char* name, const QString& caption, int x, int y, int w)
{
    auto* l = new QLabel(caption, parent);
    l->setGeometry(x, y, 70, 28);
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x + 72, y, w, 28);
    e->setMaxLength(12);
    return e;
}

// Starts a companion of the program folder; one that is missing or does not start is told
// (and logged) through the event's error handling.
void startCompanion(const CompanionName& c, const QStringList& args)
{
    const QString file = QString::fromLatin1(c.file);
    if (!companions().exists(file))
        fail(QStringLiteral("補印程式 %1 不存在.").arg(file));
    if (!companions().start(file, args))
        fail(QStringLiteral("補印程式 %1 無法啟動.").arg(file));
}

}  // namespace

TFPrn_Shet::TFPrn_Shet(QWidget* parent) : TKeyPreviewDialog(parent)
{
    setObjectName("FPrn_Shet");
    setWindowTitle(QStringLiteral("FPrn_Shet"));
    setFixedSize(640, 420);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    styleStationWindow(this);

    ED_Sal_Date = field(this, "ED_Sal_Date", QStringLiteral("日期"), 16, 12, 110);
    ED_SAL_NO = field(this, "ED_SAL_NO", QStringLiteral("單號"), 16, 48, 110);
    Ed_Mch_No = field(this, "Ed_Mch_No", QStringLiteral("機號"), 16, 84, 110);
    Ed_Class_No = field(this, "Ed_Class_No", QStringLiteral("班別"), 16, 120, 110);
    ED_Man_Code = field(this, "ED_Man_Code", QStringLiteral("收銀員"), 16, 156, 110);
    const std::pair<const char*, const char*> keys[] = {
        {"F1", "<商品試刷> 補印"}, {"F2", "<購物卡>三聯補印"}, {"F6", "0.結束"}};
    int y = 210;
    for (const auto& [key, caption] : keys) {
        auto* k = new QLabel(QString::fromLatin1(key), this);
        k->setGeometry(16, y, 30, 28);
        auto* c = new QLabel(QString::fromUtf8(caption), this);
        c->setGeometry(50, y, 150, 28);
        y += 36;
    }
    auto* end = reportButton(this, "fcImageBtn20", QStringLiteral("結束"), 16, 340, 184, 60);
    connect(end, &QPushButton::clicked, this, [this] { runEvent([this] { fcImageBtn20Click(); }); });

    Q_Main = new PagedRows(this);
    Q_Main->setObjectName("Q_Main");
    wwDBGridEx3 = reportGrid(this, "wwDBGridEx3", Q_Main, 216, 12, 408, 396);
    followPages(wwDBGridEx3, Q_Main);
    watchChildren();

    // FormCreate: the sale screen's date, cashier, register, shift and current sale number.
    ED_Sal_Date->setText(screenText(&TFPos_Shet::Edit1));
    ED_Man_Code->setText(screenText(&TFPos_Shet::Edit4));
    Ed_Mch_No->setText(screenText(&TFPos_Shet::Edit6));
    Ed_Class_No->setText(screenText(&TFPos_Shet::Edit8));
    // The sale number is shown with its register in front: register "0001" and number "00012" give
    // "000100012". Prn_SHETLQ relies on this layout when it cuts the number out again.
    ED_SAL_NO->setText(screenText(&TFPos_Shet::Edit6) + screenText(&TFPos_Shet::Edit2));
}

// The keys name each GROUP BY column, so no two rows tie in the order and a page boundary falls at
// a definite place. A column added to the grouping needs a key too.
PagedQuery TFPrn_Shet::saleList()
{
    PagedQuery q;
    q.select = QStringLiteral("SELECT SAL_DATE, MAN_CODE, CLASS_NO, SAL_NO, MCH_NO, COUNT(*) AS SAL_CNT FROM LOC_MAIN");
    q.groupBy = QStringLiteral("GROUP BY SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO");
    q.keys = {{QStringLiteral("SAL_DATE")},
              {QStringLiteral("SAL_NO")},
              {QStringLiteral("CLASS_NO"), true},
              {QStringLiteral("MAN_CODE"), true},
              {QStringLiteral("MCH_NO"), true}};
    return q;
}

// The list is read again each time the dialog is shown, after the base class has handled the
// event.
void TFPrn_Shet::showEvent(QShowEvent* e)
{
    TKeyPreviewDialog::showEvent(e);
    runEvent([this] { FormShow(); });
}

void TFPrn_Shet::FormShow()
{
    wwDBGridEx3->setFocus();
    Q_Main->openLast(saleList());
    // Captions and widths go by position, so they must follow the column order of saleList().
    const char* captions[] = {"日期", "收銀", "班", "SAL_NO", "MCH_NO"};
    for (int i = 0; i < 5; ++i)
        Q_Main->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(captions[i]));
    const int widths[] = {92, 60, 40, 100, 70};
    for (int i = 0; i < 5; ++i)
        wwDBGridEx3->setColumnWidth(i, widths[i]);
    // Column 5 is SAL_CNT, which has no caption here.
    wwDBGridEx3->setColumnHidden(5, true);
    // The last row is the end of the list's order, the latest date. An empty list is skipped
    // because its last index would be -1.
    if (Q_Main->rowCount() > 0)
        wwDBGridEx3->selectRow(Q_Main->rowCount() - 1);
}

void TFPrn_Shet::wwDBGridEx3KeyDown()
{
    // The row is -1 when the grid has no current cell; the fields then keep their text.
    const int row = wwDBGridEx3->currentIndex().row();
    if (row < 0 || row >= Q_Main->rowCount())
        return;
    const QSqlRecord r = Q_Main->record(row);
    ED_Sal_Date->setText(r.value(QStringLiteral("SAL_DATE")).toString());
    ED_Man_Code->setText(r.value(QStringLiteral("MAN_CODE")).toString());
    Ed_Mch_No->setText(r.value(QStringLiteral("MCH_NO")).toString());
    Ed_Class_No->setText(r.value(QStringLiteral("CLASS_NO")).toString());
    ED_SAL_NO->setText(r.value(QStringLiteral("SAL_NO")).toString());
}

bool TFPrn_Shet::fieldHasFocus() const
{
    const QWidget* f = focusWidget();
    return f && (f == ED_Sal_Date || f == ED_SAL_NO || f == Ed_Mch_No || f == Ed_Class_No || f == ED_Man_Code);
}

bool TFPrn_Shet::previewKey(QKeyEvent* e, QObject* target)
{
    // The list copies its current row before the key moves it.
    if (target == static_cast<QObject*>(wwDBGridEx3) || target == wwDBGridEx3->viewport())
        runEvent([this] { wwDBGridEx3KeyDown(); });
    // When F1 or F2 is pressed in the list, the copy above has been requested first, so the
    // reprint is for the highlighted row and replaces what was typed. Pressed elsewhere, they use
    // the fields as they stand.
    switch (e->key()) {
    case Qt::Key_F1:
        runEvent([this] { Prn_SHET(); });
        return true;
    case Qt::Key_F2:
        runEvent([this] { Prn_SHETLQ(); });
        return true;
    case Qt::Key_F6:
        runEvent([this] { fcImageBtn20Click(); });
        return true;
    default:
        break;
    }
    // "0" ends the dialog, except where it is typed into a field.
    if (e->text() == QLatin1String("0") && !fieldHasFocus()) {
        runEvent([this] { fcImageBtn20Click(); });
        return true;
    }
    return false;
}

void TFPrn_Shet::Prn_SHET()
{
    if (Con_Form(QStringLiteral("\r\n是否確定<>補印<> !!")) != 1)
        return;
    const CompanionName& c = Companion::InvoicePrint;
    if (companions().isRunning(QString::fromLatin1(c.windowClass)))
        return;
    // Only the date and the sale number identify the sale here; register, shift and cashier are
    // not passed. The third argument is the program's own file name.
    startCompanion(c, {ED_Sal_Date->text(), ED_SAL_NO->text(), QString::fromLatin1(c.file)});
}

void TFPrn_Shet::Prn_SHETLQ()
{
    if (Con_Form(QStringLiteral("\r\n是否確定<>三聯發票補印<> !!")) != 1)
        return;
    const CompanionName& c = Companion::ThreePartInvoicePrint;
    // Stations with another Inv_Kind end here without a message, as does a program that is already
    // running.
    if (Inv_Kind != 3 || companions().isRunning(QString::fromLatin1(c.windowClass)))
        return;
    PlainIni ini(ProgramFolder::path(QStringLiteral("FormTeskel.ini")));
    const QString set = QStringLiteral("set");
    ini.setValue(set, QStringLiteral("SAL_DATE"), ED_Sal_Date->text());
    ini.setValue(set, QStringLiteral("MCH_NO"), Ed_Mch_No->text());
    // Skips the four register characters and takes the next five: "000100012" gives "00012". The
    // register goes out separately as MCH_NO.
    ini.setValue(set, QStringLiteral("SAL_NO"), ED_SAL_NO->text().mid(4, 5));
    ini.setValue(set, QStringLiteral("Prn_NameBox"), LQ_Printer);
    // The program gets no arguments and finds the sale in this file, so the file must be written
    // before the start. A failed save throws, which keeps the program from running on the values
    // of an earlier sale.
    if (!ini.save())
        fail(QStringLiteral("FormTeskel.ini 無法寫入."));
    startCompanion(c, {});
}

void TFPrn_Shet::fcImageBtn20Click() { close(); }

void Open_Prn_Shet(QWidget* parent)
{
    // The dialog lives on the stack: exec() blocks until it closes, and it is destroyed on return
    // although it has a parent.
    TFPrn_Shet w(parent);
    w.exec();
}
