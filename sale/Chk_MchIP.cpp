/*
 * Finds a saved order by date and number, so that it can be changed, reprinted or voided. Typing,
 * the keypad or a click in the upper list fills the date, register and number fields, and their
 * texts form the key for the later queries. get_Data is the one way an order gets into the open
 * sale: it loads the lines, sets the globals of the changed order and updates FPos_Shet, which
 * must exist. The two lists run on a connection of their own, which FormCreate has to open before
 * the window is shown; the other queries use the databases of DM.
 */
#include "sale/Chk_MchIP.h"
#include "sale/ShetLinks.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "reports/SavedSaleVoid.h"
#include "sale/ListConnection.h"
#include "sale/OpenSaleTable.h"
#include "sale/OrderInquiry.h"
#include "sale/UPos_Shet.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kNoData = QStringLiteral("查無資料... \r\r請按 [Enter] 鍵繼續.");
const QString kBadKey = QStringLiteral("資料異常... \r\r請按 [Enter] 鍵繼續.");
const QString kOtherDay = QStringLiteral("非當日本機單號,不可改單... \r\r請按 [Enter] 鍵繼續.");

struct Caption {
    const char* field;
    const char* caption;
};
// Captions go by column name, so they don't depend on the order of the query's columns.
// wwDBGridEx1MouseUp does: it reads columns 0, 1 and 5 of the order list by position.
const Caption kOrderCaptions[] = {
    {"SAL_DATE", "日 期"}, {"SAL_NO", "單號"},   {"CO_NO", "發票"},    {"CO_CODE", "稅"},   {"SAL_TIME", "時間"},
    {"CST_NO", "會員代號"}, {"CLASS_NO", "班"}, {"MAN_CODE", "收銀"}, {"SAL_AMT", "金額"}, {"DIS_TTT", "折讓"},
    {"DISCOUNT", "折扣"},  {"REL_SAL", "實收額"}, {"CASH", "現金"},   {"VISA", "信用卡"},
};
const Caption kLineCaptions[] = {
    {"PDC_NAME", "品名"}, {"SAL_NO", "日期"}, {"ORD_NO", "序"},    {"SAL_QTY", "數量"},
    {"U_PRICE", "單價"},  {"AMT", "小計"},    {"TASTE", "加料"},   {"TEMP_NO", "冰糖"},
};

// Names are compared without regard to case. A column not in the table keeps its header, so
// running this again over renamed headers changes nothing.
template <size_t N>
void captionGrid(QSqlQueryModel* m, const Caption (&captions)[N])
{
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString field = m->headerData(c, Qt::Horizontal).toString();
        for (const Caption& k : captions)
            if (field.compare(QLatin1String(k.field), Qt::CaseInsensitive) == 0)
                m->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(k.caption));
    }
}

TwwDBGridEx* makeGrid(QWidget* parent, const char* name, int rowPercent)
{
    auto* g = new TwwDBGridEx(parent);
    g->setObjectName(QLatin1String(name));
    g->setTwoColor(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row height follows the font: with a font height of 16, 170 percent gives 27 + 6 = 33
    // pixels and 120 percent gives 19 + 6 = 25.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() * rowPercent / 100 + 6);
    g->verticalHeader()->hide();
    return g;
}

TGradBtn* makeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new TGradBtn(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(110, 40);
    return b;
}

// The input mask leaves its slashes in the text, so an untouched date field reads "//" and isEmpty
// would not find it blank.
bool blankDate(const QString& t) { return QString(t).remove('/').trimmed().isEmpty(); }

}  // namespace

TFChk_MchIP::TFChk_MchIP(QWidget* parent) : TKeyPreviewDialog(parent)
{
    setObjectName(QStringLiteral("FChk_MchIP"));
    setWindowTitle(QStringLiteral("查詢作業..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    // The window's address in hex makes the name unique among living windows, so two of them never
    // share a connection.
    m_conn = QStringLiteral("SQLCon_Loc_%1").arg(quintptr(this), 0, 16);
    styleStationWindow(this);
    buildLayout();
    watchChildren();
}

TFChk_MchIP::~TFChk_MchIP()
{
    // The lists end after the link check (a close FormClose has not ended yet); the models hold
    // results of the connection's driver, so they go before the connection.
    wwDBGridEx1->setModel(nullptr);
    wwDBGridEx2->setModel(nullptr);
    ListConnection::end(m_conn, {CDS_Main, CDS_Mast}, ListConnection::End::Close);
    delete CDS_Main;
    delete CDS_Mast;
    ListConnection::remove(m_conn);
    // A pointer that has meanwhile been set to another window is left alone.
    if (FChk_MchIP == this)
        FChk_MchIP = nullptr;
}

void TFChk_MchIP::buildLayout()
{
    resize(1000, 700);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 1);

    auto* title = new QLabel(QStringLiteral("查詢作業..."), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    title->setFont(big);
    left->addWidget(title);

    auto* keys = new QHBoxLayout;
    keys->addWidget(new QLabel(QStringLiteral("日期:"), this));
    Ed_Date = new QLineEdit(this);
    Ed_Date->setObjectName(QStringLiteral("Ed_Date"));
    Ed_Date->setInputMask(QStringLiteral("999/00/00;_"));  // the business date, slashes kept
    Ed_Date->setMaximumWidth(120);
    keys->addWidget(Ed_Date);
    fcImageBtn1 = new QPushButton(QStringLiteral("選擇日期"), this);
    fcImageBtn1->setObjectName(QStringLiteral("fcImageBtn1"));
    keys->addWidget(fcImageBtn1);
    keys->addWidget(new QLabel(QStringLiteral("單號:"), this));
    Ed_Mch_No = new QLineEdit(this);
    Ed_Mch_No->setObjectName(QStringLiteral("Ed_Mch_No"));
    // Four characters here and five in EdKeyIn form the sale number. wwDBGridEx1MouseUp splits it
    // the same way: "A00100012" becomes "A001" and "00012". Both lengths and that split must
    // change together.
    Ed_Mch_No->setMaxLength(4);
    Ed_Mch_No->setMaximumWidth(70);
    keys->addWidget(Ed_Mch_No);
    EdKeyIn = new QLineEdit(this);
    EdKeyIn->setObjectName(QStringLiteral("EdKeyIn"));
    EdKeyIn->setMaxLength(5);
    EdKeyIn->setMaximumWidth(80);
    keys->addWidget(EdKeyIn);
    keys->addStretch(1);
    left->addLayout(keys);

    wwDBGridEx1 = makeGrid(this, "wwDBGridEx1", 170);
    CDS_Main = new QSqlQueryModel(this);
    CDS_Main->setObjectName(QStringLiteral("CDS_Main"));
    wwDBGridEx1->setModel(CDS_Main);
    left->addWidget(wwDBGridEx1, 3);

    auto* info = new QHBoxLayout;
    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    info->addWidget(Label8);
    info->addWidget(new QLabel(QStringLiteral("會員代號:"), this));
    QLabel** member[] = {&Label2, &Label3, &Label4, &Label5};
    for (int i = 0; i < 4; ++i) {
        *member[i] = new QLabel(this);
        (*member[i])->setObjectName(QStringLiteral("Label%1").arg(i + 2));
        info->addWidget(*member[i]);
    }
    info->addStretch(1);
    left->addLayout(info);

    wwDBGridEx2 = makeGrid(this, "wwDBGridEx2", 120);
    CDS_Mast = new QSqlQueryModel(this);
    CDS_Mast->setObjectName(QStringLiteral("CDS_Mast"));
    wwDBGridEx2->setModel(CDS_Mast);
    left->addWidget(wwDBGridEx2, 2);

    auto* right = new QVBoxLayout;
    root->addLayout(right);
    bsSkinRadioGroup1 = new QGroupBox(QStringLiteral("改單原因"), this);
    bsSkinRadioGroup1->setObjectName(QStringLiteral("bsSkinRadioGroup1"));
    auto* reasons = new QVBoxLayout(bsSkinRadioGroup1);
    const char* items[] = {"0.客人改單", "1.點單錯誤"};
    for (int i = 0; i < 2; ++i) {
        Reason[i] = new QRadioButton(QString::fromUtf8(items[i]), bsSkinRadioGroup1);
        Reason[i]->setObjectName(QStringLiteral("bsSkinRadioGroup1_%1").arg(i));
        reasons->addWidget(Reason[i]);
        connect(Reason[i], &QRadioButton::clicked, this, [this, i] { runEvent([&] { bsSkinRadioGroup1Click(i); }); });
    }
    right->addWidget(bsSkinRadioGroup1);

    auto* pad = new QGridLayout;
    sPubNum = makeKeypad(this, pad);
    right->addLayout(pad);
    for (TGradBtn* b : sPubNum) {
        // The key's code is read from the ninth and tenth characters of its object name, so
        // "sPubNum_13" gives 13. A name without digits there would give 0 and act as the zero key.
        const int code = b->objectName().mid(8, 2).toInt();
        connect(b, &QAbstractButton::clicked, this, [this, code] { runEvent([&] { sPubNum_00Click(code); }); });
    }

    struct Btn {
        TGradBtn** field;
        const char* name;
        const char* caption;
        void (TFChk_MchIP::*click)();
    };
    // The order of the entries is the order on screen, two to a row: the seventh, GradBtn49, has n
    // = 6 and lands in row 3, column 0.
    const Btn buttons[] = {
        {&GradBtn1, "GradBtn1", "改單確認", &TFChk_MchIP::GradBtn1Click},
        {&GradBtn3, "GradBtn3", "補印", &TFChk_MchIP::GradBtn3Click},
        {&GradBtn4, "GradBtn4", "作廢/刪單", &TFChk_MchIP::GradBtn4Click},
        {&GradBtn2, "GradBtn2", "顯示作廢", &TFChk_MchIP::GradBtn2Click},
        {&GradBtn5, "GradBtn5", "顯示日明細", &TFChk_MchIP::GradBtn5Click},
        {&GradBtn6, "GradBtn6", "查改單原因", &TFChk_MchIP::GradBtn6Click},
        {&GradBtn49, "GradBtn49", "結束", &TFChk_MchIP::GradBtn49Click},
    };
    auto* grid = new QGridLayout;
    int n = 0;
    for (const Btn& b : buttons) {
        *b.field = makeButton(this, b.name, b.caption);
        grid->addWidget(*b.field, n / 2, n % 2);
        ++n;
        // The lambda needs its own copy of the member pointer, because the table is gone once
        // buildLayout returns.
        const auto click = b.click;
        connect(*b.field, &QAbstractButton::clicked, this, [this, click] { runEvent([&] { (this->*click)(); }); });
    }
    right->addLayout(grid);
    right->addStretch(1);

    // The calendar belongs to no layout. It floats over the other controls and stays hidden until
    // fcImageBtn1Click places it.
    bsSkinMonthCalendar1 = new QCalendarWidget(this);
    bsSkinMonthCalendar1->setObjectName(QStringLiteral("bsSkinMonthCalendar1"));
    bsSkinMonthCalendar1->setFirstDayOfWeek(Qt::Sunday);
    bsSkinMonthCalendar1->setSelectedDate(posClock().now().date());
    bsSkinMonthCalendar1->hide();
    bsSkinMonthCalendar1->resize(320, 220);
    connect(bsSkinMonthCalendar1, &QCalendarWidget::activated, this,
            [this] { runEvent([&] { bsSkinMonthCalendar1DblClick(); }); });
    connect(fcImageBtn1, &QPushButton::clicked, this, [this] { runEvent([&] { fcImageBtn1Click(); }); });

    // Mouse events over the rows of an item view go to its viewport, not to the grid itself, so
    // eventFilter has to watch the viewport to see a click on an order.
    wwDBGridEx1->viewport()->installEventFilter(this);
}

// --- Opening and lists -------------------------------------------------------------------------

void TFChk_MchIP::FormCreate()
{
    // The lists look this connection up with the open flag false and would not open it themselves,
    // so this must run before FormShow fills the first list.
    ListConnection::open(m_conn);
    for (QLabel* l : {Label8, Label2, Label3, Label4, Label5})
        l->clear();
}

void TFChk_MchIP::FormClose()
{
    // Only this path tells the user about a lost connection; the destructor makes the same call
    // and ignores the result.
    if (ListConnection::end(m_conn, {CDS_Main, CDS_Mast}, ListConnection::End::Close))
        ListConnection::tellLost();
}

void TFChk_MchIP::showEvent(QShowEvent* e)
{
    TKeyPreviewDialog::showEvent(e);
    // A window gets a show event each time it is shown again, and a second FormShow would
    // overwrite the keys entered. The flag is set before the call, so a show event arriving during
    // FormShow does not start it again.
    if (!m_shown) {
        m_shown = true;
        runEvent([&] { FormShow(); });
    }
}

void TFChk_MchIP::FormShow()
{
    // The date must be in place before Button1Click, because list reads it from the field. Date
    // and register come from the sale window, which leaves only the number to type, hence the
    // focus there.
    Ed_Date->setText(FPos_Shet->Edit1->text());
    Ed_Mch_No->setText(FPos_Shet->Edit6->text());
    focusField(3);
    Button1Click();
}

void TFChk_MchIP::list(bool voided)
{
    // Remembers which kind of order the rows are, so that a later click takes cups and lines from
    // the matching source.
    m_voided = voided;
    ListConnection::fill(CDS_Main, QSqlDatabase::database(m_conn, false), OrderInquiry::ordersSql(voided),
                         {Ed_Date->text()});
    captionGrid(CDS_Main, kOrderCaptions);
    // Making the first row current does not load its lines; that happens only on a mouse release.
    // With an empty list the index is invalid and no row is current.
    wwDBGridEx1->setCurrentIndex(CDS_Main->index(0, 0));
}

void TFChk_MchIP::Button1Click() { list(false); }
void TFChk_MchIP::GradBtn5Click() { Button1Click(); }
// The reason chosen does not narrow the list: it lists the orders of the date as "顯示日明細".
void TFChk_MchIP::GradBtn6Click() { Button1Click(); }
void TFChk_MchIP::GradBtn2Click() { list(true); }

// Joins the fields as they stand: "A001" and "12" give "A00112", not "A00100012". A caller that
// needs the full number has to pad EdKeyIn first, as get_Data does.
QString TFChk_MchIP::salNo() const { return Ed_Mch_No->text() + EdKeyIn->text(); }

void TFChk_MchIP::wwDBGridEx1MouseUp()
{
    // A click below the rows or in an empty list can leave no valid current row, and then the keys
    // and the lower list stay as they are.
    const int row = wwDBGridEx1->currentIndex().row();
    if (row < 0 || row >= CDS_Main->rowCount())
        return;
    const QString date = CDS_Main->index(row, 0).data().toString();
    const QString no = CDS_Main->index(row, 1).data().toString();
    // The fields are filled before the queries below, which read the key back from them through
    // salNo. A following change, reprint or void therefore works on the clicked order.
    Ed_Date->setText(date);
    Ed_Mch_No->setText(no.left(4));
    EdKeyIn->setText(no.mid(4, 5));

    QString error;
    qint64 cups = 0;
    if (!OrderInquiry::cupCount(DM->Database1(), m_voided, Ed_Date->text(), salNo(), &cups, &error))
        throw std::runtime_error(error.toStdString());
    Label8->setText(QStringLiteral("共 %1 杯").arg(cups));
    ListConnection::fill(CDS_Mast, QSqlDatabase::database(m_conn, false), OrderInquiry::linesSql(m_voided),
                         {Ed_Date->text(), salNo()});
    captionGrid(CDS_Mast, kLineCaptions);

    // Cleared before the lookup, so that an order without a member, or a lookup that fails, does
    // not show the member of the order clicked before.
    for (QLabel* l : {Label2, Label3, Label4, Label5})
        l->clear();
    OrderInquiry::Member m;
    if (!OrderInquiry::member(DM->Database1(), CDS_Main->index(row, 5).data().toString(), &m, &error))
        throw std::runtime_error(error.toStdString());
    if (m.found) {
        Label2->setText(m.id);
        Label3->setText(m.nameLine);
        Label4->setText(m.phoneLine);
        Label5->setText(m.address);
    }
}

// --- Keys and keypad -------------------------------------------------------------------------

void TFChk_MchIP::focusField(int target)
{
    // 1 is the date, 2 the register, and any other value the number.
    QLineEdit* f = target == 1 ? Ed_Date : target == 2 ? Ed_Mch_No : EdKeyIn;
    // Set here as well as in eventFilter, because a field that already has the focus gets no new
    // FocusIn event. m_keypad starts from the field's text, so the next keypad digit is appended
    // to it.
    m_target = target;
    m_keypad = f->text();
    f->setFocus();
}

bool TFChk_MchIP::eventFilter(QObject* o, QEvent* e)
{
    // Keeps the keypad on the right field when the focus moves by mouse or Tab instead of through
    // focusField.
    if (e->type() == QEvent::FocusIn) {
        const int t = o == Ed_Date ? 1 : o == Ed_Mch_No ? 2 : o == EdKeyIn ? 3 : 0;
        if (t) {
            m_target = t;
            m_keypad = static_cast<QLineEdit*>(o)->text();
        }
    }
    // The press has already made the clicked row current, so its data can be read on the release.
    // The event still goes on to the base class.
    if (e->type() == QEvent::MouseButtonRelease && o == wwDBGridEx1->viewport())
        runEvent([&] { wwDBGridEx1MouseUp(); });
    return TKeyPreviewDialog::eventFilter(o, e);
}

// Down goes from date to register to number and back to the date, and Up runs the other way round.
// Enter is consumed even where it does nothing, as with an empty register, because a QDialog would
// otherwise pass it to its default button. In the date field other keys are left to the input
// mask; the two other fields send them through typeUpperCase.
bool TFChk_MchIP::previewKey(QKeyEvent* e, QObject* target)
{
    const int k = e->key();
    if (k == Qt::Key_F6 || k == Qt::Key_F11) {
        reject();
        return true;
    }
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (target == Ed_Date) {
        if (enter || k == Qt::Key_Down)
            focusField(2);
        else if (k == Qt::Key_Up)
            focusField(3);
        else
            return false;
        return true;
    }
    if (target == Ed_Mch_No) {
        if (enter) {
            if (!Ed_Mch_No->text().isEmpty())
                get_Man();
        } else if (k == Qt::Key_Up)
            focusField(1);
        else if (k == Qt::Key_Down)
            focusField(3);
        else
            return typeUpperCase(e, Ed_Mch_No);
        return true;
    }
    if (target == EdKeyIn) {
        if (enter)
            get_Data(Load::Change);
        else if (k == Qt::Key_Up)
            focusField(2);
        else if (k == Qt::Key_Down)
            focusField(1);
        else
            return typeUpperCase(e, EdKeyIn);
        return true;
    }
    return false;
}

void TFChk_MchIP::get_Man()
{
    // No one is looked up here: the level is set to 1 and the focus moves to the number.
    Man_Level = 1;
    focusField(3);
}

void TFChk_MchIP::sPubNum_00Click(int code)
{
    // Codes 0 to 9 are digits, 13 empties the field and 14 acts as Enter; other codes do nothing.
    QLineEdit* f = m_target == 1 ? Ed_Date : m_target == 2 ? Ed_Mch_No : EdKeyIn;
    if (code >= 0 && code <= 9) {
        m_keypad += QString::number(code);
        f->setText(m_keypad);
        return;
    }
    if (code == 13) {
        m_keypad.clear();
        f->setText(m_keypad);
        return;
    }
    if (code != 14)
        return;
    // Enter on the date or register normally just moves on, but with all three keys present it
    // tries to load the order at once.
    const bool allFilled = !blankDate(Ed_Date->text()) && !Ed_Mch_No->text().isEmpty() && !EdKeyIn->text().isEmpty();
    if (m_target == 3) {
        // For Load::Change a true result means that the window has been accepted, so the focus is
        // moved only after a false one.
        const bool closed = get_Data(Load::Change);
        if (!closed)
            focusField(1);
    } else {
        const int next = m_target == 1 ? 2 : 3;
        get_Man();
        // get_Man has put the focus on the number, and a refused load may have done so too. This
        // sets the field that follows the one Enter was pressed in: from the date, the register.
        if (!(allFilled && get_Data(Load::Change)))
            focusField(next);
    }
    // Has to come last, because focusField has just copied the new field's text into m_keypad.
    // Once it is cleared, the next digit replaces that text: with "12" in the field, key 5 gives
    // "5", not "125".
    m_keypad.clear();
}

// --- Loading an order ------------------------------------------------------------------------

bool TFChk_MchIP::get_Data(Load how)
{
    // True means that the order is in the open sale and, except for a reprint, that the window has
    // been accepted. False means a missing right, an unusable key or an order without lines. A
    // failing database throws instead.
    TFPos_Shet* w = FPos_Shet;
    // Only Load::Change asks for the right here. GradBtn1Click has already checked it when it
    // passes ChangeChecked, and a reprint does not need it.
    if (how == Load::Change && Chk_PersUse(w->Edit4->text(), QStringLiteral("001")) != 1)
        return false;
    TFPos_Shet::End_Voucher_Mode();
    const QString no = OrderInquiry::padNumber(EdKeyIn->text());
    // The padded number is written back because salNo reads the field, so load below gets the
    // number at full length.
    EdKeyIn->setText(no);
    if (no == QLatin1String("00000") || Ed_Mch_No->text().isEmpty()) {
        Msg_Box(kBadKey);
        focusField(3);
        return false;
    }
    // The save re-saves a changed order under the screen's date, register and this number, so
    // only an order of those may be changed; a reprint loads any order.
    if (how != Load::Reprint && (Ed_Date->text() != w->Edit1->text() || Ed_Mch_No->text() != w->Edit6->text())) {
        Msg_Box(kOtherDay);
        focusField(3);
        return false;
    }
    w->Edit7->setText(posClock().now().toString(QStringLiteral("HH:mm")));
    OrderInquiry::Loaded loaded;
    QString error;
    if (!OrderInquiry::load(DM->Database1(), DM->Tmp_Database(), Ed_Date->text(), salNo(), w->Edit1->text(),
                            w->Edit2->text(), &loaded, &error))
        throw std::runtime_error(error.toStdString());
    // Nothing has been written to the globals of the changed order yet, so an order that is not
    // found leaves them as they were.
    if (loaded.lines == 0) {
        Msg_Box(kNoData);
        focusField(3);
        return false;
    }
    // The line number continues from the order's last line, and that line is the one located in
    // the grid. The grid is refreshed first, so that it holds the loaded lines when Pos_Locate
    // searches it.
    Line_No = loaded.lastOrdNo;
    Chg_Sal_No = no;
    Chg_Pub_No = loaded.pubSalNo;
    w->refreshPosGrid();
    w->Pos_Locate(OpenSaleTable::ordNoText(Line_No));
    w->Show_TOT_SUB();
    w->Show_Pub();
    // Must be set before the lookup, since getVip is handed only the window. A hook, when set,
    // replaces getVip and is called even for an order without a member.
    w->Edit13->setText(loaded.cstNo);
    // The order's member is looked up again, so the sale takes the member's prices and invoice setting.
    if (Get_Vip_Hook)
        Get_Vip_Hook();
    else if (!w->Edit13->text().trimmed().isEmpty())
        ShetLinks::getVip(w);
    // A blank member number makes the order a pickup, any other a delivery. The field is read
    // again here, after the lookup.
    w->Take_Type->setText(w->Edit13->text().trimmed().isEmpty() ? QStringLiteral("自取") : QStringLiteral("外送"));
    Sal_New = 0;
    if (how != Load::Reprint) {
        // A changed order is invoiced anew: on a line-by-line station its lines go onto a paper
        // now, as a recalled order's do, and each takes the number of the page it is printed on.
        w->Inv_Prin_Loaded();
        accept();
    }
    return true;
}

void TFChk_MchIP::GradBtn1Click()
{
    if (Chk_PersUse(FPos_Shet->Edit4->text(), QStringLiteral("001")) != 1)
        return;
    // Neither reason is checked when the window opens, so this button insists on a choice before
    // it loads anything.
    if (!Reason[0]->isChecked() && !Reason[1]->isChecked()) {
        Sys_Message(QStringLiteral("改單原因..未輸入"));
        return;
    }
    if (EdKeyIn->text().isEmpty())
        return;
    // ChangeChecked keeps the right from being asked for a second time.
    get_Data(Load::ChangeChecked);
    leaveToSale();
}

void TFChk_MchIP::bsSkinRadioGroup1Click(int index)
{
    FPos_Shet->Ed_REASON->setText(index == 0 ? QStringLiteral("0.客人改單") : QStringLiteral("1.點餐錯誤"));
}

void TFChk_MchIP::GradBtn3Click()
{
    // With no number entered nothing is loaded, and the reprint works on the lines already in the
    // open sale. If there are none, the window stays open.
    if (!EdKeyIn->text().isEmpty())
        get_Data(Load::Reprint);
    if (OpenSaleTable::lineCount(DM->Tmp_Database()) == 0)
        return;
    if (TagQty_PrnS_Hook)
        TagQty_PrnS_Hook();
    else
        ShetLinks::tagQtyReprint();
    // However the reprint window was left, the order loaded for it leaves the open sale again
    // (the void that records nothing); the saved order is not touched.
    FPos_Shet->Timer_Clear->start();
    // Timer_Clear fires from the event loop, so the clearing follows accept and does not run
    // inside this handler.
    accept();
}

void TFChk_MchIP::leaveToSale()
{
    TFPos_Shet::End_Voucher_Mode();
    FPos_Shet->Touch_First_Type();
}

void TFChk_MchIP::GradBtn49Click()
{
    // Leaving by this button drops the number of any order loaded for change earlier, so the sale
    // does not go on as a change of that order.
    Chg_Sal_No.clear();
    leaveToSale();
    reject();
}

// --- Calendar ----------------------------------------------------------------------------------

void TFChk_MchIP::fcImageBtn1Click()
{
    bsSkinMonthCalendar1->move(240, 34);
    bsSkinMonthCalendar1->show();
    // Raised above its sibling controls, which would otherwise be able to cover it.
    bsSkinMonthCalendar1->raise();
}

void TFChk_MchIP::bsSkinMonthCalendar1DblClick()
{
    // The field holds ROC dates, so the calendar's Gregorian date is converted before it is
    // entered.
    Ed_Date->setText(Date_Roc(bsSkinMonthCalendar1->selectedDate().toString(QStringLiteral("yyyy/MM/dd"))));
    bsSkinMonthCalendar1->hide();
    // A clicked row may have put another register here; a new date starts again from the register
    // of the sale window.
    Ed_Mch_No->setText(FPos_Shet->Edit6->text());
    focusField(3);
    Button1Click();
}

// --- Voiding a saved order -------------------------------------------------------------------

void TFChk_MchIP::GradBtn4Click()
{
    QString failure;
    // The steps sit in a lambda so that each early return still reaches the clearing and the new
    // list below. That includes a missing right and a declined question.
    [&] {
        if (Chk_PersUse(FPos_Shet->Edit4->text(), QStringLiteral("003")) != 1)
            return;
        // The key as it stands: the number is not filled with zeros here.
        const QString date = Ed_Date->text(), no = salNo();
        SavedSaleVoid::Found found = SavedSaleVoid::Found::None;
        if (!SavedSaleVoid::locate(DM->Database1(), QStringLiteral("LOC_MAIN"), QStringLiteral("LOC_MAID"), date, no,
                                   &found, &failure))
            return;
        // Only InPair goes on to the void. A sale already voided and one not found each get their
        // own message, before the user is asked to confirm.
        if (found != SavedSaleVoid::Found::InPair) {
            Msg_Box(found == SavedSaleVoid::Found::Voided ? QStringLiteral("當筆(銷售發票)已作廢... \r\r請按 [Enter] 鍵繼續.")
                                                          : QStringLiteral("無當筆(銷售發票)資料... \r\r請按 [Enter] 鍵繼續."));
            return;
        }
        if (Con_Form(QStringLiteral("\r\n< 當筆(銷售資料/發票)是否作廢 ?\?!!")) != 1)
            return;
        // The outcome is taken from failure, not from a return value.
        SavedSaleVoid::run(DM->Database1(), SavedSaleVoid::saleVoid(date, no, date), &failure);
    }();
    // The number is emptied and the list read again before an error is thrown, so the screen shows
    // the stored state even after a failed void.
    EdKeyIn->clear();
    Button1Click();
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}
