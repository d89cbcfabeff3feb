// The shift and day report window: its creation, controls and the grid of recorded shifts.
#include "reports/DayClassA.h"

#include "core/StationParams.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "reports/ReportWidgets.h"
#include "reports/RecordedShifts.h"
#include "sale/ListRows.h"
#include "sale/UPos_Shet.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The parent owns the field that is returned. Only an enabled field gets the length limit and the
// upper-casing. setText obeys the limit as well, so a value longer than 12 characters is cut in
// the four selection fields but not in the disabled header copies.
QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int w, bool enabled)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 28);
    e->setEnabled(enabled);
    if (enabled) {
        e->setMaxLength(12);
        // textEdited fires for what the user types and not for setText, so the handler does not
        // call itself. setText moves the cursor to the end, so the position is saved and put back;
        // otherwise a letter typed in the middle of a value would send the cursor behind it.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    }
    return e;
}

void label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, 70, 28);
}

// The pointer to member lets one helper read whichever field of the sale screen is asked for. With
// no sale screen open the result is an empty string, so the window can also be created without
// one.
QString screenText(QLineEdit* TFPos_Shet::*field)
{
    return FPos_Shet ? (FPos_Shet->*field)->text() : QString();
}

}  // namespace

TFDayClassA::TFDayClassA(QWidget* parent) : TKeyPreviewDialog(parent)
{
    setObjectName("FDayClassA");
    setWindowTitle(QStringLiteral("FDayClassA"));
    setFixedSize(791, 405);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    styleStationWindow(this);
    // The field pointers are null until this has run, so it must stay ahead of the lines that fill
    // the fields.
    buildControls();
    watchChildren();

    // FormCreate: 1-2. The header and the selection from the sale screen.
    Edit4->setText(screenText(&TFPos_Shet::Edit4));
    Edit5->setText(screenText(&TFPos_Shet::Edit5));
    Edit6->setText(screenText(&TFPos_Shet::Edit6));
    Edit8->setText(screenText(&TFPos_Shet::Edit8));
    Edit9->setText(screenText(&TFPos_Shet::Edit9));
    ED_Sal_Date->setText(screenText(&TFPos_Shet::Edit1));
    // These starting values last until the window is shown. FormShow then overwrites all four
    // selection fields from the grid, and only a failed load leaves them standing.
    ED_Man_Code->setText(Edit4->text());
    Ed_Mch_No->setText(Edit6->text());
    Ed_Class_No->setText(Edit8->text());
    // 3. The menu flags, "Y" when a row is missing.
    QString* flags[] = {&MG1, &MG2, &MG3, &MG4, &MG5, &MG6, &MG7, &MG8, &MG9};
    // The pointer array and the setting names run in step: i = 0 fills MG1 and i = 8 fills MG9.
    // Without a data module every flag becomes "Y".
    for (int i = 0; i < 9; ++i)
        *flags[i] = DM ? Read_Publ(DM->Database1(), QStringLiteral("MG%1").arg(i + 1)) : QStringLiteral("Y");
    // 4.
    bsSkinMonthCalendar1->setSelectedDate(posClock().now().date());
    Prn_CRLF = ReportLines::LineEnd;
}

// The controls are children of the window, which deletes them. The order of creation is also the
// default tab order, so moving a line here changes how Tab walks through the fields.
void TFDayClassA::buildControls()
{
    label(this, QStringLiteral("收銀員"), 16, 8);
    Edit4 = edit(this, "Edit4", 90, 8, 80, false);
    Edit5 = edit(this, "Edit5", 176, 8, 120, false);
    label(this, QStringLiteral("班別"), 310, 8);
    Edit8 = edit(this, "Edit8", 380, 8, 40, false);
    Edit9 = edit(this, "Edit9", 426, 8, 100, false);
    label(this, QStringLiteral("機號"), 540, 8);
    Edit6 = edit(this, "Edit6", 610, 8, 80, false);

    label(this, QStringLiteral("日期"), 16, 48);
    ED_Sal_Date = edit(this, "ED_Sal_Date", 90, 48, 110, true);
    label(this, QStringLiteral("收銀員"), 210, 48);
    ED_Man_Code = edit(this, "ED_Man_Code", 280, 48, 80, true);
    label(this, QStringLiteral("機號"), 370, 48);
    Ed_Mch_No = edit(this, "Ed_Mch_No", 440, 48, 70, true);
    label(this, QStringLiteral("班別"), 520, 48);
    Ed_Class_No = edit(this, "Ed_Class_No", 590, 48, 40, true);

    Q_Main = new ListRows(this);
    Q_Main->setObjectName("Q_Main");
    wwDBGridEx3 = reportGrid(this, "wwDBGridEx3", Q_Main, 16, 88, 420, 300);
    connect(wwDBGridEx3, &QAbstractItemView::doubleClicked, this, [this] { runEvent([this] { wwDBGridEx3DblClick(); }); });

    fcImageBtn1 = reportButton(this, "fcImageBtn1", QStringLiteral("選擇日期"), 640, 44, 130, 36);
    fcImageBtn3 = reportButton(this, "fcImageBtn3", QStringLiteral("班別_1"), 450, 88, 100, 40);
    fcImageBtn5 = reportButton(this, "fcImageBtn5", QStringLiteral("班別_2"), 560, 88, 100, 40);
    fcImageBtn7 = reportButton(this, "fcImageBtn7", QStringLiteral("班別_3"), 670, 88, 100, 40);
    SpeedButton3 = reportButton(this, "SpeedButton3", QStringLiteral("實收金額"), 450, 140, 155, 50);
    SpeedButton6 = reportButton(this, "SpeedButton6", QStringLiteral("查日小計"), 615, 140, 155, 50);
    SpeedButton7 = reportButton(this, "SpeedButton7", QStringLiteral("交班表作業"), 450, 200, 155, 50);
    SpeedButton1 = reportButton(this, "SpeedButton1", QStringLiteral("日排行表"), 615, 200, 155, 50);
    SpeedButton9 = reportButton(this, "SpeedButton9", QStringLiteral("分析報表"), 450, 260, 155, 50);
    SpeedButton135 = reportButton(this, "SpeedButton135", QStringLiteral("結束"), 615, 320, 155, 60);
    auto* keys = new QLabel(QStringLiteral("1 明細  2 彙總\n3 商品合計  5 日結\n6 作廢  9 交班\n0 結束  F1 補印  F7 主管"), this);
    keys->setGeometry(450, 312, 160, 80);

    // One loop connects all the buttons that run a handler. The handlers throw when they fail, so
    // they go through runEvent and no exception leaves a Qt slot. The lambda copies the member
    // pointer because this array is gone by the time a button is clicked.
    const std::pair<QPushButton*, void (TFDayClassA::*)()> handlers[] = {
        {fcImageBtn1, &TFDayClassA::fcImageBtn1Click},     {SpeedButton3, &TFDayClassA::SpeedButton3Click},
        {SpeedButton6, &TFDayClassA::SpeedButton6Click},   {SpeedButton7, &TFDayClassA::SpeedButton7Click},
        {SpeedButton1, &TFDayClassA::SpeedButton1Click},   {SpeedButton9, &TFDayClassA::SpeedButton9Click},
        {SpeedButton135, &TFDayClassA::SpeedButton135Click},
    };
    for (const auto& [b, handler] : handlers)
        connect(b, &QPushButton::clicked, this, [this, handler] { runEvent([this, handler] { (this->*handler)(); }); });
    // The shift buttons run no report: fcImageBtn5, for example, only writes 2 into Ed_Class_No.
    // Copying the pointer into the lambda is enough, since a string literal lives as long as the
    // program.
    const std::pair<QPushButton*, const char*> shifts[] = {{fcImageBtn3, "1"}, {fcImageBtn5, "2"}, {fcImageBtn7, "3"}};
    for (const auto& [b, shift] : shifts)
        connect(b, &QPushButton::clicked, this, [this, shift] { Ed_Class_No->setText(QLatin1String(shift)); });

    bsSkinMonthCalendar1 = new QCalendarWidget(this);
    bsSkinMonthCalendar1->setObjectName("bsSkinMonthCalendar1");
    bsSkinMonthCalendar1->setGeometry(24, 24, 320, 220);
    bsSkinMonthCalendar1->hide();
    // activated comes on a double click or on Enter, so a single click or an arrow key moves the
    // calendar's mark without closing it.
    connect(bsSkinMonthCalendar1, &QCalendarWidget::activated, this,
            [this] { runEvent([this] { bsSkinMonthCalendar1DblClick(); }); });
}

// The list is loaded again at every show event, which also replaces whatever was typed into the
// selection fields.
void TFDayClassA::showEvent(QShowEvent* e)
{
    TKeyPreviewDialog::showEvent(e);
    runEvent([this] { FormShow(); });
}

void TFDayClassA::FormShow()
{
    // 1. The recorded shifts of every date, whatever the sale mode, on the last row.
    QString error;
    const bool ok = RecordedShifts::load(DM->Database1(), Q_Main, &error);
    // The focus goes to the grid before a load error is thrown. If it stayed in a selection field,
    // the digit keys would be typed there instead of choosing a report.
    wwDBGridEx3->setFocus();
    if (!ok)
        throw std::runtime_error(error.toStdString());
    // 2. Its values into the selection; no sales at all leave it empty.
    if (Q_Main->rowCount() > 0)
        wwDBGridEx3->selectRow(Q_Main->rowCount() - 1);
    copyGridRow();
}

// Runs when the window is shown, before a key pressed in the grid is handled, and on a double
// click. An empty grid has no current index, so rowAt is then asked for row -1 and the selection
// ends up empty.
void TFDayClassA::copyGridRow()
{
    const RecordedShifts::Row r = RecordedShifts::rowAt(Q_Main, wwDBGridEx3->currentIndex().row());
    ED_Sal_Date->setText(r.SAL_DATE);
    ED_Man_Code->setText(r.MAN_CODE);
    Ed_Mch_No->setText(r.MCH_NO);
    Ed_Class_No->setText(r.CLASS_NO);
}

void TFDayClassA::wwDBGridEx3KeyDown() { copyGridRow(); }

void TFDayClassA::wwDBGridEx3DblClick() { copyGridRow(); }
