// The sale screen's layout: regions, pages, fields, buttons, timers and ports, and the
// binding of the events that this window's own parts handle.
#include "sale/UPos_Shet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "checkout/ICCardWindow.h"
#include "checkout/UPos_RCV.h"
#include "core/StationLink.h"
#include "core/dm_POS.h"
#include "office/UStr_Publ.h"
#include "platform/SilentRefusal.h"
#include "sale/PdcLookup.h"
#include "core/GlobalRoutines.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"

namespace {

// One style sheet for the whole window: large touch targets, Traditional Chinese fonts.
const char* kStyle = R"(
TFPos_Shet, QWidget#MainPage { background: #eef2f6; }
QWidget { font-family: "Noto Sans CJK TC", "Noto Sans CJK SC", sans-serif; font-size: 15px; }
QLineEdit { background: white; border: 1px solid #9aa8b8; border-radius: 3px; padding: 2px 4px; min-height: 24px; }
QLineEdit:read-only { background: #f7f9fb; }
QLineEdit#Ed_ID { font-size: 24px; min-height: 40px; border: 2px solid #2b6cb0; }
QLineEdit#Ed_AccTOT, QLineEdit#Ed_Chg { font-size: 30px; font-weight: bold; min-height: 46px; color: #b22222; }
QLabel.caption { color: #334; }
QLabel.big { font-size: 20px; font-weight: bold; color: #223; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d6dee8);
              border: 1px solid #8a9bb0; border-radius: 6px; min-height: 40px; min-width: 56px; padding: 2px 6px; }
QPushButton:pressed { background: #b8c7da; }
QPushButton:disabled { color: #9aa; background: #e4e8ec; }
QPushButton.fun { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff6e0, stop:1 #f0d690); }
QPushButton.settle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3f7e3, stop:1 #8fd18f);
                     font-size: 20px; font-weight: bold; min-height: 48px; }
QPushButton.slim { min-height: 30px; }
QPushButton.signoff { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fde2e2, stop:1 #e99a9a); }
QTabWidget::pane { border: 1px solid #9aa8b8; background: #f7f9fb; }
QTabBar::tab { min-width: 84px; min-height: 32px; padding: 2px 10px; }
QTabBar::tab:selected { background: #2b6cb0; color: white; }
TNccLED { background: black; color: #ffd400; font-size: 20px; padding: 2px 6px; min-height: 34px; }
TStatusBar { background: #dfe6ee; min-height: 26px; }
QTableView { background: white; alternate-background-color: #f1f6fb; gridline-color: #c8d2dc; }
)";

// Makes a field whose object name is its member name, since the MK macros pass #name. The style
// sheet depends on that: rules such as QLineEdit#Ed_ID match the object name, so renaming a member
// drops its style without a compile error. The parent owns the field.
QLineEdit* mkEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Buttons take no focus, so a tap leaves the keyboard focus in the field where the cashier was
// typing, and the arrow walk of Edit1KeyDown passes them by. cls goes into the dynamic property
// "class", which rules such as QPushButton.fun match; nullptr leaves the plain button look.
QPushButton* mkButton(const char* name, const QString& caption, QWidget* parent, const char* cls = nullptr)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    if (cls)
        b->setProperty("class", QString::fromLatin1(cls));
    return b;
}

// The class picks the QLabel rule of the style sheet: "caption" by default, "big" for the large
// bold figures. The text may be empty for labels that are filled later, and callers set an object
// name just where the label is a member.
QLabel* mkLabel(const QString& text, QWidget* parent, const char* cls = "caption")
{
    auto* l = new QLabel(text, parent);
    l->setProperty("class", QString::fromLatin1(cls));
    return l;
}

// A page of working fields that the cashier never sees: each field with its name beside it.
QFormLayout* workingForm(QWidget* page)
{
    // Constructing the layout on the page installs it there, so callers only add rows. The page
    // must not have a layout yet, because Qt refuses a second one.
    auto* f = new QFormLayout(page);
    f->setContentsMargins(4, 4, 4, 4);
    f->setVerticalSpacing(2);
    return f;
}

}  // namespace

// The build steps depend on each other. The layout creates the widgets, timers and ports, the
// binding connects their signals, and FormCreate runs last on a complete window. A connect made
// before its widget exists would get a null sender and bind nothing.
TFPos_Shet::TFPos_Shet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FPos_Shet"));
    // Reachable through the global from the start: a modal window of the creation (a port
    // warning) runs the event loop, and the sign-on timer may fire inside it.
    FPos_Shet = this;
    setWindowTitle(QStringLiteral("門市_收銀作業"));
    // CustomizeWindowHint with just the title hint gives a title bar without the system's close
    // and minimise buttons, so the title bar offers the cashier no way to leave the screen.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    buildLayout();
    buildMemberControls();
    buildModeControls();
    bindEvents();
    // An error that ends the creation is shown and logged like any event's.
    m_created = runEvent([this] { FormCreate(); });
}

// The body runs while the child widgets still exist; QWidget deletes them afterwards. Everything
// global that captured this window is therefore let go here, before a late call could reach a
// deleted field or timer. IC_Card_Hook can stay, as its lambda captures nothing.
TFPos_Shet::~TFPos_Shet()
{
    Inv_Color_Hook = nullptr;
    Voice_Timer_Hook = nullptr;
    if (DM)
        DM->serverNote = nullptr;
    // The paper outlives the screen: it keeps none of the services that call this screen.
    paper().setDueServices({});
    // The checkout and settings windows share this window's lifetime.
    delete FPOS_Rcv;
    // The pointer is a global, so it is cleared right after the delete; code that tests it then
    // finds no window instead of a dangling address. The same holds for FStr_Publ.
    FPOS_Rcv = nullptr;
    delete FStr_Publ;
    FStr_Publ = nullptr;
    dropVoucherLists();
    // The global is cleared only while it still names this window, so a later instance that has
    // registered itself keeps its entry.
    if (FPos_Shet == this)
        FPos_Shet = nullptr;
}

// The number is read from the port object's dynamic property "comNumber". A null port and a port
// whose property was never set both give 0, because an invalid QVariant converts to 0; callers can
// take 0 as no port.
int TFPos_Shet::portNumber(const QSerialPort* port) const
{
    return port ? port->property("comNumber").toInt() : 0;
}

// Fields come from the POS_SHET_ lists through a local MK macro, one pass per page, and are then
// placed by hand. Buttons are first created on the window itself and moved to their pages later,
// so their lists must be expanded before any page uses them. Creation order also shapes the tab
// order that Edit1KeyDown walks.
void TFPos_Shet::buildLayout()
{
    setStyleSheet(QString::fromUtf8(kStyle));
    setMinimumSize(1024, 768);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    bsSkinPageControl1 = new QTabWidget(this);
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    // With the tab bar hidden the cashier cannot reach the working pages "..." and "." by tapping;
    // the page changes through code alone. The main page is added first, which makes it the one
    // shown at the start.
    bsSkinPageControl1->tabBar()->hide();
    root->addWidget(bsSkinPageControl1, 1);

    StatusBar1 = new TStatusBar(7, this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    root->addWidget(StatusBar1);

    // ---------- main page ----------
    auto* main = new QWidget;
    main->setObjectName(QStringLiteral("MainPage"));
    bsSkinPageControl1->addTab(main, QStringLiteral("基本資料"));
    auto* mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(6, 6, 6, 6);
    mainRow->setSpacing(6);

    // Left column.
    auto* left = new QVBoxLayout;
    // The stretches 38 and 62 share the width between the two columns. At 1024 pixels, less two
    // margins and one gap of 6, 1006 remain: about 382 for the left and 624 for the right, as far
    // as the contents' minimum widths allow.
    mainRow->addLayout(left, 38);

    bsSkinPageControl3 = new QTabWidget(main);
    bsSkinPageControl3->setObjectName(QStringLiteral("bsSkinPageControl3"));
    left->addWidget(bsSkinPageControl3);

    bsSkinTabSheet11 = new QWidget;
    bsSkinTabSheet11->setObjectName(QStringLiteral("bsSkinTabSheet11"));
    bsSkinPageControl3->addTab(bsSkinTabSheet11, QStringLiteral("基本資料"));
    {
// MK(Edit1) becomes Edit1 = mkEdit("Edit1", bsSkinTabSheet11), so member and object name cannot
// drift apart. A name added to the list is created by this pass but not placed: without an
// addWidget below it would sit in the page's top left corner, over the grid.
#define MK(name) name = mkEdit(#name, bsSkinTabSheet11);
        POS_SHET_BASIC_EDITS(MK)
#undef MK
        auto* g = new QGridLayout(bsSkinTabSheet11);
        g->setContentsMargins(6, 6, 6, 6);
        g->setHorizontalSpacing(4);
        g->setVerticalSpacing(4);
        Label71 = mkLabel(QString(), bsSkinTabSheet11, "big");
        Label71->setObjectName(QStringLiteral("Label71"));
        g->addWidget(mkLabel(QStringLiteral("日期"), bsSkinTabSheet11), 0, 0);
        g->addWidget(Edit1, 0, 1);
        g->addWidget(Label71, 0, 2, 1, 2);
        g->addWidget(mkLabel(QStringLiteral("序號"), bsSkinTabSheet11), 1, 0);
        g->addWidget(Edit2, 1, 1);
        g->addWidget(mkLabel(QStringLiteral("發票"), bsSkinTabSheet11), 1, 2);
        g->addWidget(Edit3, 1, 3);
        g->addWidget(mkLabel(QStringLiteral("機號"), bsSkinTabSheet11), 2, 0);
        g->addWidget(Edit6, 2, 1);
        g->addWidget(mkLabel(QStringLiteral("時間"), bsSkinTabSheet11), 2, 2);
        g->addWidget(Edit7, 2, 3);
        g->addWidget(mkLabel(QStringLiteral("發票號碼"), bsSkinTabSheet11), 3, 0);
        g->addWidget(Edit10, 3, 1);
        g->addWidget(mkLabel(QStringLiteral("取餐"), bsSkinTabSheet11), 3, 2);
        g->addWidget(Take_Type, 3, 3);
        g->addWidget(mkLabel(QStringLiteral("聯合單號"), bsSkinTabSheet11), 4, 0);
        g->addWidget(Ed_Pub_Sal_No, 4, 1);
        g->addWidget(Edit18, 4, 2, 1, 2);
        g->addWidget(Ed_Mess, 5, 0, 1, 4);
        // The customer display's error, empty while the display works.
        Label12 = mkLabel(QString(), bsSkinTabSheet11);
        Label12->setObjectName(QStringLiteral("Label12"));
        Label12->setStyleSheet(QStringLiteral("color: red;"));
        g->addWidget(Label12, 6, 0, 1, 4);
        Edit3->setMaximumWidth(60);
        Edit1->setMinimumWidth(110);
        Edit10->setMinimumWidth(120);
        // An explicit hide outlives the showing of the page, so the field stays out of sight until
        // code shows it. Its grid cell is kept, and it appears in place.
        Edit18->hide();
        // Read-only stops typing but not setText, so code still fills these fields. They remain in
        // the tab order and take the paler read-only background of the style sheet. Take_Type and
        // Edit18 are not in the list and stay editable.
        for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit6, Edit7, Edit10, Ed_Pub_Sal_No, Ed_Mess})
            e->setReadOnly(true);
    }

    auto* memberPage = new QWidget;
    memberPage->setObjectName(QStringLiteral("bsSkinTabSheet12"));
    bsSkinPageControl3->addTab(memberPage, QStringLiteral("會員資料"));
    {
#define MK(name) name = mkEdit(#name, memberPage);
        POS_SHET_MEMBER_EDITS(MK)
#undef MK
        auto* g = new QGridLayout(memberPage);
        g->setContentsMargins(6, 6, 6, 6);
        Label63 = mkLabel(QStringLiteral("聯合單號"), memberPage);
        Label63->setObjectName(QStringLiteral("Label63"));
        Label63->hide();
        g->addWidget(mkLabel(QStringLiteral("會員"), memberPage), 0, 0);
        g->addWidget(Edit13, 0, 1);
        g->addWidget(Edit14, 0, 2);
        g->addWidget(Edit15, 0, 3);
        g->addWidget(mkLabel(QStringLiteral("累計"), memberPage), 1, 0);
        g->addWidget(Ed_Vip_TAMT, 1, 1);
        g->addWidget(ED_Vip_TPOINT, 1, 2);
        g->addWidget(MAN_SALE, 1, 3);
        g->addWidget(mkLabel(QStringLiteral("本年"), memberPage), 2, 0);
        g->addWidget(Ed_Vip_NAMT, 2, 1);
        g->addWidget(Ed_Vip_NPOINT, 2, 2);
        g->addWidget(mkLabel(QStringLiteral("已用"), memberPage), 3, 0);
        g->addWidget(Ed_Vip_UPOINT, 3, 1);
        g->addWidget(ED_VIP_UPOINT_AMT, 3, 2);
        g->addWidget(ED_VIP_UAMT, 3, 3);
        g->addWidget(Label63, 4, 0, 1, 4);
        // Of the fields placed on this page Edit13 alone is left out, so it is the one that
        // accepts typing; the others only display.
        for (QLineEdit* e : {Edit14, Edit15, MAN_SALE, Ed_Vip_TAMT, ED_Vip_TPOINT, Ed_Vip_NAMT, Ed_Vip_NPOINT,
                             Ed_Vip_UPOINT, ED_VIP_UPOINT_AMT, ED_VIP_UAMT})
            e->setReadOnly(true);
    }

    {
        auto* g = new QGridLayout;
#define MK(name) name = mkEdit(#name, main);
        POS_SHET_TOTAL_EDITS(MK)
#undef MK
        fcImageBtn24 = mkButton("fcImageBtn24", QStringLiteral("應收"), main, "big");
        g->addWidget(fcImageBtn24, 0, 0);
        g->addWidget(Ed_AccTOT, 0, 1);
        g->addWidget(mkLabel(QStringLiteral("找錢"), main, "big"), 1, 0);
        g->addWidget(Ed_Chg, 1, 1);
        Ed_AccTOT->setReadOnly(true);
        Ed_Chg->setReadOnly(true);
        Ed_AccTOT->setAlignment(Qt::AlignRight);
        Ed_Chg->setAlignment(Qt::AlignRight);
        left->addLayout(g);
    }

    {
        // Odd record numbers on light green, the others on the window colour.
        auto* grid = new TwwDBGridEx(main);
        grid->setTwoColor(true);
        grid->setColorL(QColor(0xC1, 0xF7, 0xD5));
        grid->setColorH(palette().color(QPalette::Window));
        DBGridEh1 = grid;
    }
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection with whole rows lets several lines be marked together with Ctrl or Shift,
    // so code that reads the selection must expect more than one row.
    DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // As with the buttons, touching a line of the grid does not take the keyboard focus away from
    // the entry field.
    DBGridEh1->setFocusPolicy(Qt::NoFocus);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    // Columns as narrow as their display widths; the narrowest still shows one Chinese character.
    DBGridEh1->horizontalHeader()->setMinimumSectionSize(TwwDBGridEx::displayCharWidth(DBGridEh1) * 2 + 4);
    // Stretch 1 gives the grid the spare height of the left column; the totals above and below it
    // keep their natural height.
    left->addWidget(DBGridEh1, 1);
    {
        auto* g = new QGridLayout;
        LbAll_1 = mkLabel(QStringLiteral("0"), main, "big");
        LbAll_1->setObjectName(QStringLiteral("LbAll_1"));
        LbAll_2 = mkLabel(QStringLiteral("0"), main, "big");
        LbAll_2->setObjectName(QStringLiteral("LbAll_2"));
        // The pointer is taken by reference, so the member itself is assigned. With a plain
        // QLabel* the label would be created but the member would stay unset, and the addWidget
        // calls below would use it.
        auto mkTotal = [&](QLabel*& l, const char* name, const QString& text) {
            l = mkLabel(text, main);
            l->setObjectName(QString::fromLatin1(name));
        };
        mkTotal(Label_tot, "Label_tot", QStringLiteral("總杯數: "));
        mkTotal(Label_sEND, "Label_sEND", QStringLiteral("買五送一: "));
        mkTotal(Label65, "Label65", QStringLiteral("總    計: "));
        mkTotal(Label67, "Label67", QStringLiteral("均單價: "));
        g->addWidget(Label_tot, 0, 0);
        g->addWidget(Label_sEND, 0, 1);
        g->addWidget(Label65, 1, 0);
        g->addWidget(Label67, 1, 1);
        g->addWidget(mkLabel(QStringLiteral("券:"), main), 0, 2);
        g->addWidget(LbAll_1, 0, 3);
        g->addWidget(LbAll_2, 1, 3);
        left->addLayout(g);
    }

    // Buttons are created here from their lists and placed on their pages below.
#define MK(name, caption) name = mkButton(#name, QString::fromUtf8(caption), this, "fun");
    // The two lists look alike here but differ in bindEvents: each button of POS_SHET_FUN_BUTTONS
    // is connected there to sFunNum_40101Click, while those of POS_SHET_OWN_BUTTONS need a handler
    // of their own. The list a button stands in therefore decides what a tap runs.
    POS_SHET_FUN_BUTTONS(MK)
    POS_SHET_OWN_BUTTONS(MK)
#undef MK
    cyAdvButton1->setProperty("class", "settle");
    // This replaces the class "fun" given at creation. It takes effect without further work
    // because the window has not been shown yet; on a widget already styled, a changed class needs
    // a re-polish before the new rule applies.
    sFunNum_4010->setProperty("class", "settle");
    GradBtn45->setProperty("class", "signoff");

    // Right side.
    auto* right = new QVBoxLayout;
    mainRow->addLayout(right, 62);
    {
        // The entry field's panel is placed on the page by position (the class load puts it at
        // the top right); the column keeps a band of its height free above the pages.
        Panel3 = new QFrame(main);
        Panel3->setObjectName(QStringLiteral("Panel3"));
        auto* top = new QHBoxLayout(Panel3);
        top->setContentsMargins(2, 2, 2, 2);
#define MK(name) name = mkEdit(#name, Panel3);
        POS_SHET_ENTRY_EDITS(MK)
#undef MK
        GradBtn9->setParent(Panel3);
        top->addWidget(Ed_ID, 1);
        top->addWidget(GradBtn9);
        // The height is asked for after the field and the button are in the layout, so that it
        // counts them. The same h sizes the panel and the free band below, which keeps the two in
        // step.
        const int h = Panel3->sizeHint().height();
        // No layout manages the panel, so these numbers stand until code moves it: left edge 810,
        // width 1024 - 810 - 6 = 208, right edge at 1018. The page control is a later sibling and
        // would be drawn over the panel if the band were missing.
        Panel3->setGeometry(810, -1, 1024 - 810 - 6, h);
        right->addSpacing(h);
    }


    bsSkinPageControl2 = new QTabWidget(main);
    bsSkinPageControl2->setObjectName(QStringLiteral("bsSkinPageControl2"));
    right->addWidget(bsSkinPageControl2, 1);

    // Page "點餐": touch ordering with the side button columns.
    bsSkinTabSheet5 = new QWidget;
    bsSkinTabSheet5->setObjectName(QStringLiteral("bsSkinTabSheet5"));
    bsSkinPageControl2->addTab(bsSkinTabSheet5, QStringLiteral("點餐"));
    {
        auto* row = new QHBoxLayout(bsSkinTabSheet5);
        row->setContentsMargins(4, 4, 4, 4);
        auto* leftCol = new QVBoxLayout;
        for (QPushButton* b : {sFunNum_4021, sFunNum_4022, sFunNum_4023, sFunNum_4003, sFunNum_4004,
                               sFunNum_1012_TMP, GradBtn41, sFunNum_2011, sFunNum_1001, GradBtn76, GradBtn77,
                               GradBtn36}) {
            // Qt hides a visible widget when its parent changes. That does not show here, before
            // the window's first show, but a button moved to another page at run time would need
            // its own show().
            b->setParent(bsSkinTabSheet5);
            leftCol->addWidget(b);
        }
        leftCol->addStretch();
        row->addLayout(leftCol);

        auto* centre = new QVBoxLayout;
        // The touch panels are put into the centre layout by buildTouchPanels. The layout is then
        // added with stretch 1, so the panels get the spare width and the button columns keep
        // theirs.
        buildTouchPanels(bsSkinTabSheet5, centre);
        row->addLayout(centre, 1);

        auto* rightCol = new QVBoxLayout;
        for (QPushButton* b : {GradBtn45, sFunNum_4007, sFunNum_4006, cyAdvButton1}) {
            b->setParent(bsSkinTabSheet5);
            rightCol->addWidget(b);
        }
        // The array is used from index 1, so element 0 gets no button here. The number is padded
        // to two digits: i = 3 gives the object name OrderInq_03.
        for (int i = 1; i <= 7; ++i) {
            OrderInq[i] = mkButton(qPrintable(QStringLiteral("OrderInq_%1").arg(i, 2, 10, QChar('0'))), QString(),
                                   bsSkinTabSheet5, "slim");
            rightCol->addWidget(OrderInq[i]);
        }
        OrderInq_UP->setParent(bsSkinTabSheet5);
        OrderInq_Down->setParent(bsSkinTabSheet5);
        OrderInq_UP->setProperty("class", "slim");
        OrderInq_Down->setProperty("class", "slim");
        rightCol->addWidget(OrderInq_UP);
        rightCol->addWidget(OrderInq_Down);
        rightCol->addStretch();
        row->addLayout(rightCol);
    }

    // Page "結帳": tenders, totals, cash buttons and the keypad.
    auto* payPage = new QWidget;
    payPage->setObjectName(QStringLiteral("bsSkinTabSheet6"));
    bsSkinPageControl2->addTab(payPage, QStringLiteral("結帳"));
    {
#define MK(name) name = mkEdit(#name, payPage);
        POS_SHET_CHECKOUT_EDITS(MK)
#undef MK
        La_Visa_No = mkLabel(QString(), payPage);
        La_Visa_No->setObjectName(QStringLiteral("La_Visa_No"));
        auto* row = new QHBoxLayout(payPage);
        auto* f = new QFormLayout;
        f->addRow(QStringLiteral("現金"), ED_CASH);
        f->addRow(QStringLiteral("Talvix禮券"), Ed_Give);
        f->addRow(QStringLiteral("現金禮券"), Ed_Cash_Give);
        f->addRow(QStringLiteral("信用卡"), ED_Visa);
        f->addRow(QStringLiteral("卡號"), La_Visa_No);
        f->addRow(QStringLiteral("積點"), ED_Consumer);
        f->addRow(QStringLiteral("銷售額"), Ed_Sal_Amt);
        f->addRow(QStringLiteral("折扣"), Ed_DisCount);
        f->addRow(QStringLiteral("折讓"), Ed_DisTTT);
        f->addRow(QStringLiteral("實收"), Ed_Rel_Rcv);
        f->addRow(QStringLiteral("找零"), Ed_Change);
        f->addRow(QString(), Ed_DisTTT_B);
        Ed_DisTTT_B->hide();
        GradBtn13->hide();
        row->addLayout(f, 1);
        auto* pad = new QGridLayout;
        // The index is the key's code, not its position: 0 to 9 are digits, 10 is "00", 12 steps
        // back and 14 confirms. Nothing is created for 11 and 13, which is why the binding loop
        // over sPubNum tests each pointer before it connects.
        for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14}) {
            const QString cap = n <= 9 ? QStringLiteral("   %1").arg(n)
                                : n == 10 ? QStringLiteral("  00")
                                : n == 12 ? QStringLiteral(" 倒退")
                                          : QStringLiteral(" 確定");
            sPubNum[n] = mkButton(qPrintable(QStringLiteral("sPubNum_%1").arg(n, 2, 10, QChar('0'))), cap, payPage);
            sPubNum[n]->setMinimumSize(72, 56);
        }
        // Maps grid cells to indexes of sPubNum. Row 0 holds 7, 8, 9 as on a calculator, and
        // order[3][2] = 12 puts the back key at the bottom right. Each index used here must be
        // among those created above, or addWidget would get no button. The confirm key spans row 4
        // below.
        const int order[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, 12}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                pad->addWidget(sPubNum[order[r][c]], r, c);
        pad->addWidget(sPubNum[14], 4, 0, 1, 3);
        int c = 0;
        for (QPushButton* b : {GradBtn68, GradBtn17, GradBtn70}) {
            b->setParent(payPage);
            pad->addWidget(b, 5, c++);
        }
        c = 0;
        for (QPushButton* b : {sFunNum_2002, sFunNum_2003, sFunNum_2005, sFunNum_2006, sFunNum_2009, GradBtn13}) {
            b->setParent(payPage);
            // Three buttons to a row, from row 6: sFunNum_2009 is the fifth, c = 4, and lands in
            // row 6 + 4 / 3 = 7, column 4 % 3 = 1. Six buttons fill rows 6 and 7 exactly, so a
            // seventh would run into sFunNum_4010 in row 8.
            pad->addWidget(b, 6 + c / 3, c % 3);
            ++c;
        }
        sFunNum_4010->setParent(payPage);
        pad->addWidget(sFunNum_4010, 8, 0, 1, 3);
        c = 0;
        for (QPushButton* b : {GradBtn22, GradBtn15, GradBtn4, GradBtn7}) {
            b->setParent(payPage);
            // The same counting from row 9: the first three buttons fill that row and GradBtn7,
            // with c = 3, starts row 10.
            pad->addWidget(b, 9 + c / 3, c % 3);
            ++c;
        }
        row->addLayout(pad);
        // These keep their grid cells while hidden, so showing one later needs no new placing.
        // With GradBtn13 hidden above, sFunNum_2009 is the one of its group of six left visible by
        // this build.
        for (QPushButton* b : {sFunNum_2002, sFunNum_2003, sFunNum_2005, sFunNum_2006})
            b->hide();
    }

    // Page "功能": petty cash, shift-report notes and sections, last update, staff.
    auto* funPage = new QWidget;
    funPage->setObjectName(QStringLiteral("bsSkinTabSheet7"));
    bsSkinPageControl2->addTab(funPage, QStringLiteral("功能"));
    {
#define MK(name) name = mkEdit(#name, funPage);
        POS_SHET_FUNCTION_EDITS(MK)
#undef MK
        auto* f = new QFormLayout(funPage);
        // Each box carries its number in the dynamic property "Tag", 8 to 13 in the order below.
        // Edit1KeyDown reads the same property and declines the arrow keys for a field whose Tag
        // is not 0.
        auto mkBox = [funPage](const char* name, const QString& cap, int tag) {
            auto* b = new QCheckBox(cap, funPage);
            b->setObjectName(QString::fromLatin1(name));
            b->setProperty("Tag", tag);
            return b;
        };
        ED_PPP1 = mkBox("ED_PPP1", QStringLiteral("交班表_自取外送統計1印/2不印"), 8);
        ed_PPP2 = mkBox("ed_PPP2", QStringLiteral("交班表_部門帳統計1印/2不印"), 9);
        ED_PPP3 = mkBox("ED_PPP3", QStringLiteral("交班表_刪除明細1印/2不印"), 10);
        Ed_PPP4 = mkBox("Ed_PPP4", QStringLiteral("交班表_禮券資料1印/2不印"), 11);
        ED_PPP5 = mkBox("ED_PPP5", QStringLiteral("交班表_折價券資料1印/2不印"), 12);
        ED_PPP6 = mkBox("ED_PPP6", QStringLiteral("交班表_收支資料1印/2不印"), 13);
        // These buttons are TGradBtn objects, so they are made here and not by mkButton, which
        // creates plain QPushButtons. The focus policy is repeated for that reason: a tap on one
        // must not take the focus from the field being edited.
        auto mkSave = [funPage](const char* name, const QString& cap) {
            auto* b = new TGradBtn(cap, funPage);
            b->setObjectName(QString::fromLatin1(name));
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumSize(64, 32);
            return b;
        };
        GradBtn10 = mkSave("GradBtn10", QStringLiteral("存"));
        GradBtn12 = mkSave("GradBtn12", QStringLiteral("存"));
        GradBtn8 = mkSave("GradBtn8", QStringLiteral("更新資料"));
        auto* money = new QHBoxLayout;
        money->addWidget(Ed_Money, 1);
        money->addWidget(GradBtn10);
        f->addRow(QStringLiteral("零用金"), money);
        auto* notes = new QGridLayout;
        notes->addWidget(Ed_Note1, 0, 0);
        notes->addWidget(Ed_Note2, 1, 0);
        // The button spans two rows and one column, so a single button stands beside both note
        // fields.
        notes->addWidget(GradBtn12, 0, 1, 2, 1);
        f->addRow(QStringLiteral("注意事項"), notes);
        auto* boxes = new QGridLayout;
        int i = 0;
        for (QCheckBox* b : {ED_PPP1, ed_PPP2, ED_PPP3, Ed_PPP4, ED_PPP5, ED_PPP6}) {
            // Two boxes to a row: the fourth, i = 3, goes to row 1, column 1.
            boxes->addWidget(b, i / 2, i % 2);
            ++i;
        }
        f->addRow(QStringLiteral("交班表"), boxes);
        Lab_Update = mkLabel(QStringLiteral("2013/01/01"), funPage);
        Lab_Update->setObjectName(QStringLiteral("Lab_Update"));
        auto* upd = new QHBoxLayout;
        upd->addWidget(Lab_Update, 1);
        upd->addWidget(GradBtn8);
        f->addRow(QStringLiteral("最後更新"), upd);
        Panel6 = new QWidget(funPage);
        Panel6->setObjectName(QStringLiteral("Panel6"));
        Panel6->setMinimumSize(48, 32);
        // The grey is set twice: the property holds it as a value that code can read back, the
        // style sheet paints it. Neither follows the other, so a change of colour has to set both.
        Panel6->setProperty("Color", QColor(0xC0, 0xC0, 0xC0));
        Panel6->setStyleSheet(QStringLiteral("background: #C0C0C0;"));
        auto* btns = new QHBoxLayout;
        for (QPushButton* b : {fcImageBtn12, cyAdvButton6}) {
            b->setParent(funPage);
            btns->addWidget(b);
        }
        btns->addWidget(Panel6);
        btns->addStretch();
        f->addRow(btns);
    }

    bsSkinTabSheet9 = new QWidget;
    bsSkinTabSheet9->setObjectName(QStringLiteral("bsSkinTabSheet9"));
    bsSkinPageControl2->addTab(bsSkinTabSheet9, QStringLiteral("收支查詢"));
    buildVoucherPage(bsSkinTabSheet9);

    // Mode indicators above the message panel.
    {
        auto* modes = new QHBoxLayout;
        for (QPushButton* b : {fcImageBtn16, fcImageBtn33, fcImageBtn32, fcImageBtn29}) {
            b->setParent(main);
            modes->addWidget(b);
        }
        // The row layout gives no space to hidden buttons. One that is shown later slides in at
        // its place in the order, and the stretch at the end keeps the visible ones to the left.
        fcImageBtn33->hide();
        fcImageBtn32->hide();
        fcImageBtn29->hide();
        fcImageBtn36 = mkButton("fcImageBtn36", QStringLiteral("IC"), main, "fun");
        modes->addWidget(fcImageBtn36);
        fcImageBtn36->hide();
        modes->addStretch();
        right->addLayout(modes);
    }
    NccLED1 = new TNccLED(main);
    NccLED1->setObjectName(QStringLiteral("NccLED1"));
    right->addWidget(NccLED1);

    // ---------- hidden working pages "...", "." (with the inner page control) ----------
    auto* itemPage = new QWidget;
    itemPage->setObjectName(QStringLiteral("bsSkinTabSheet1"));
    // The working page's own go-to-checkout buttons.
    cyAdvButton2->setParent(itemPage);
    cyAdvButton4->setParent(itemPage);
    bsSkinPageControl1->addTab(itemPage, QStringLiteral("..."));
    {
        auto* f = workingForm(itemPage);
// Here MK does two things for each name: it creates the field and adds a form row labelled with
// the field's own name. One macro serves all the lists, so the rows follow the order of the
// expansions. The fields start empty; this pass gives them no value.
#define MK(name)                               \
    name = mkEdit(#name, itemPage);            \
    f->addRow(QStringLiteral(#name), name);
        POS_SHET_ITEM_EMPTY(MK)
        POS_SHET_ITEM_NO(MK)
        POS_SHET_ITEM_YES(MK)
        POS_SHET_ITEM_ONE(MK)
        POS_SHET_ITEM_ZERO(MK)
        POS_SHET_LINE_EDITS(MK)
#undef MK
        Memo2 = new QPlainTextEdit(itemPage);
        Memo2->setObjectName(QStringLiteral("Memo2"));
        f->addRow(QStringLiteral("Memo2"), Memo2);
    }
    auto* dotPage = new QWidget;
    dotPage->setObjectName(QStringLiteral("bsSkinTabSheet2"));
    bsSkinPageControl1->addTab(dotPage, QStringLiteral("."));
    {
        auto* v = new QVBoxLayout(dotPage);
        bsSkinPageControl4 = new QTabWidget(dotPage);
        bsSkinPageControl4->setObjectName(QStringLiteral("bsSkinPageControl4"));
        v->addWidget(bsSkinPageControl4);
        auto* other = new QWidget;
        other->setObjectName(QStringLiteral("bsSkinTabSheet3"));
        bsSkinPageControl4->addTab(other, QStringLiteral("其他功能"));
        auto* og = new QGridLayout(other);
        int i = 0;
        for (QPushButton* b : {sFunNum_2007, sFunNum_2008, sFunNum_3001, sFunNum_3002, sFunNum_3003, sFunNum_3004,
                               sFunNum_3005, sFunNum_3012}) {
            b->setParent(other);
            // Four buttons to a row: sFunNum_3012 is the eighth, i = 7, and goes to row 1, column
            // 3. It is also the one that the hiding loop below leaves out.
            og->addWidget(b, i / 4, i % 4);
            ++i;
        }
        for (QPushButton* b : {sFunNum_2007, sFunNum_2008, sFunNum_3001, sFunNum_3002, sFunNum_3003, sFunNum_3004,
                               sFunNum_3005})
            b->hide();

        bsSkinTabSheet4 = new QWidget;
        bsSkinTabSheet4->setObjectName(QStringLiteral("bsSkinTabSheet4"));
        bsSkinPageControl4->addTab(bsSkinTabSheet4, QStringLiteral(".."));
        auto* f = workingForm(bsSkinTabSheet4);
        auto* keys = new QHBoxLayout;
        for (QPushButton* b : {sFunNum_4001, sFunNum_2004, sFunNum_2999, sFunNum_2012, sFunNum_2010,
                               sFunNum_4012, sFunNum_1009, led4, fcImageBtn34}) {
            b->setParent(bsSkinTabSheet4);
            keys->addWidget(b);
        }
        f->addRow(keys);
#define MK(name)                                   \
    name = mkEdit(#name, bsSkinTabSheet4);         \
    f->addRow(QStringLiteral(#name), name);
        POS_SHET_HIDDEN_EDITS(MK)
#undef MK
        Ed_Inv3_SW = new QComboBox(bsSkinTabSheet4);
        Ed_Inv3_SW->setObjectName(QStringLiteral("Ed_Inv3_SW"));
        Ed_Inv3_SW->addItems({"0", "2", "3", "7", "8"});
        // The box is not editable, so setCurrentText selects the entry with this text; a text
        // missing from the items would change nothing. ED_Inv3_Mode is given no choice and stays
        // on "1", its first item.
        Ed_Inv3_SW->setCurrentText(QStringLiteral("7"));
        f->addRow(QStringLiteral("Ed_Inv3_SW"), Ed_Inv3_SW);
        ED_Inv3_Mode = new QComboBox(bsSkinTabSheet4);
        ED_Inv3_Mode->setObjectName(QStringLiteral("ED_Inv3_Mode"));
        ED_Inv3_Mode->addItems({"1", "2", "3", "4", "5"});
        f->addRow(QStringLiteral("ED_Inv3_Mode"), ED_Inv3_Mode);
        // The names beside the two boxes are set by hand, since no change handler runs while the
        // window is built: the boxes are connected later, and to a signal that a choice made by
        // code does not send. If a starting choice changes, its name here has to change with it.
        ED_Inv3_sw_Name->setText(QStringLiteral("簡二聯發票"));
        ED_Inv3_Mode_Name->setText(QStringLiteral("銷貨明細"));
        ED_Inv3_Mode->hide();
        ED_Inv3_Mode_Name->hide();
        fcImageBtn34->hide();
        Ed_Class = mkLabel(QString(), bsSkinTabSheet4);
        Ed_Class->setObjectName(QStringLiteral("Ed_Class"));
        f->addRow(QStringLiteral("Ed_Class"), Ed_Class);
        Memo1 = new QPlainTextEdit(bsSkinTabSheet4);
        Memo1->setObjectName(QStringLiteral("Memo1"));
        f->addRow(QStringLiteral("Memo1"), Memo1);
    }
    // Both buttons start disabled and send no clicks from touch or mouse until code enables them,
    // although sFunNum_4007 stands on the visible ordering page.
    sFunNum_4007->setEnabled(false);
    sFunNum_2010->setEnabled(false);

    // ---------- timers ----------
#define MK(name, ms)                                   \
    name = new QTimer(this);                           \
    name->setObjectName(QStringLiteral(#name));        \
    name->setInterval(ms);
    // Each timer gets its interval but is not started. QTimer repeats by default, so a handler
    // meant to run once per start stops its timer first, as Timer_CashTimer and Timer_Prn_ErrTimer
    // do; Timer_Open is made single-shot instead.
    POS_SHET_TIMERS(MK)
#undef MK
    Timer_Open->setSingleShot(true);
    // This is the timer that runs from the build on. Its first timeout still waits for an event
    // loop, be it the program's own or that of a modal window during the creation.
    Timer_Fou->start();

    // ---------- serial ports ----------
#define MK(name)                                       \
    name = new QSerialPort(this);                      \
    name->setObjectName(QStringLiteral(#name));        \
    name->setBaudRate(QSerialPort::Baud9600);
    // The ports are created closed, at 9600 baud and otherwise with Qt's defaults of eight data
    // bits, no parity, one stop bit and no flow control. The lines below set what differs per
    // device; on a closed port these settings are kept and applied when it opens.
    POS_SHET_PORTS(MK)
#undef MK
    Disp_Com_FJ->setStopBits(QSerialPort::TwoStop);
    Disp_Com_FJ->setFlowControl(QSerialPort::SoftwareControl);
    MCH_Com->setFlowControl(QSerialPort::SoftwareControl);
    CASH_Com->setStopBits(QSerialPort::TwoStop);
    CASH_Com->setFlowControl(QSerialPort::SoftwareControl);
    ScanCom->setFlowControl(QSerialPort::NoFlowControl);
    // With software flow control the bytes 0x11 and 0x13 would be taken as resume and pause marks.
    // The label printer's answer is read as a raw status byte by TSC_225ComRxChar, so no byte
    // value may be reserved.
    TSC_225Com->setFlowControl(QSerialPort::NoFlowControl);
}

// Handlers connected here go through runEvent, so an error in one is dealt with there and does not
// escape into Qt's event loop, which does not support exceptions passing through it. New
// connections should keep that wrapper. The widgets must already exist, so this runs after the
// build steps.
void TFPos_Shet::bindEvents()
{
    // Turns a member function without arguments into a click handler. The method pointer is
    // captured by value because the lambda outlives this call, and this as the context object ends
    // the connection with the window.
    auto on = [this](QPushButton* b, void (TFPos_Shet::*m)()) {
        connect(b, &QPushButton::clicked, this, [this, m] { runEvent([this, m] { (this->*m)(); }); });
    };
    on(GradBtn45, &TFPos_Shet::led4Click);
    on(led4, &TFPos_Shet::led4Click);
    on(fcImageBtn34, &TFPos_Shet::fcImageBtn34Click);
    bindPrintTimers();
    bindOutputEvents();
    bindTouchEvents();
    bindHeldEvents();
    bindEntryEvents();
    connect(Timer_Open, &QTimer::timeout, this, [this] { runEvent([this] { Timer_OpenTimer(); }); });
    // The activated signal comes from a choice by the user, not from setCurrentText or
    // setCurrentIndex. Code that changes the box must therefore call the change handler itself if
    // it wants the effects.
    connect(Ed_Inv3_SW, &QComboBox::activated, this, [this] { runEvent([this] { Ed_Inv3_SWChange(); }); });
    connect(ED_Inv3_Mode, &QComboBox::activated, this, [this] { runEvent([this] { ED_Inv3_ModeChange(); }); });

    // Hooks through which the global routines reach this window's fields and timers.
    Inv_Color_Hook = [this](bool red) {
        // A sheet set on the field itself wins over the window's. After the first call the field
        // is plain white when not red, no longer the paler shade that the window's sheet gives
        // read-only fields.
        Edit10->setStyleSheet(red ? QStringLiteral("background: red;") : QStringLiteral("background: white;"));
    };
    // Starting a timer that already runs begins its interval again, so repeated calls put the
    // timeout off and do not add further ones.
    Voice_Timer_Hook = [this] { Timer_Voice->start(); };
    // While the station waits for its database server, the message field says so; when the
    // wait is over it shows again what it showed before.
    if (DM)
        DM->serverNote = [this, before = std::make_shared<std::optional<QString>>()](const QString& note) {
            // An empty note ends the wait. The saved text lives behind a shared pointer because
            // the lambda is not mutable and the hook may be copied; all copies then see the same
            // value. If no wait was on, nothing is saved and the field is left alone.
            if (note.isEmpty()) {
                // The old text comes back only if the field still shows the wait note. A message
                // written there in the meantime is newer than the saved one and stays.
                if (*before && Ed_Mess->text() == StationLink::waitNote())
                    Ed_Mess->setText(**before);
                before->reset();
                return;
            }
            // Saved at the first note of a wait only. Say the field shows "A" and two notes
            // arrive: the first saves "A", the second finds it saved and keeps it. Without the
            // test the second would save the wait note itself, and the end of the wait would
            // restore that.
            if (!*before)
                *before = Ed_Mess->text();
            Ed_Mess->setText(note);
            // repaint draws at once. setText alone merely asks for a paint at the next turn of the
            // event loop, which may not come while the station is held up waiting for the server.
            Ed_Mess->repaint();
        };
    // The settle's card deduction and the void's refund open the card window of IC0.
    TFPOS_Rcv::IC_Card_Hook = [] { IC_Card_Show(); };

    // Function buttons run the code in their name; the keypad types into Ed_ID.
#define POS_SHET_BIND(name, caption)                                                                    \
    connect(name, &QPushButton::clicked, this, [this] { runEvent([this] { sFunNum_40101Click(name); }); });
    // All these buttons share one handler, which is given the button itself to tell them apart.
    // The lambda captures just this window, so the member pointer is read at the click. Hidden and
    // disabled buttons are bound as well and work as soon as they are shown or enabled.
    POS_SHET_FUN_BUTTONS(POS_SHET_BIND)
#undef POS_SHET_BIND
    for (QPushButton* b : sPubNum)
        if (b)
            connect(b, &QPushButton::clicked, this, [this, b] { runEvent([this, b] { sPubNum_00Click(b); }); });

    bindCheckoutPage();
    bindPickLists();

    // The key map sees every press aimed at this window's controls, before any of them
    // (FormKeyDown, then the fields' own arrow handling Edit1KeyDown); also Memo2's focus.
    qApp->installEventFilter(this);
}

// Returns true when the key has been used to move the focus and false when the field should handle
// it itself. Any key but Up moves backward, so the caller must pass the Up and Down arrows alone.
bool TFPos_Shet::Edit1KeyDown(QWidget* field, int key)
{
    // A field without the property reads as 0 and takes part in the arrow movement, which covers
    // the fields from mkEdit as created. Setting a Tag other than 0 opts a field out.
    if (field->property("Tag").toInt() != 0)
        return false;
    // Up moves forward in the tab order, Down backward (the station's own convention).
    focusNextPrevChild(key == Qt::Key_Up);
    return true;
}
