// The start screen's controls and their wiring.
#include "office/UPOS_CHEK.h"

#include "platform/SilentRefusal.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Letters arrive in capitals in the code fields.
// Typing is limited to maxTyped characters; a pick from a list may set a longer code.
class UpperCase : public QValidator {
public:
    // The limit applies to typing only. Edit3 takes 6 typed characters but has a maximum length of
    // 10, so a picked code of 8 still fits.
    UpperCase(int maxTyped, QObject* parent) : QValidator(parent), m_max(maxTyped) {}
    State validate(QString& input, int&) const override
    {
        // The validator gets the text by reference, so changing it here changes what the field
        // shows: "a1" becomes "A1".
        input = input.toUpper();
        // Invalid makes the field refuse the keystroke: with a limit of 1, "2" is accepted and
        // "2A" is not. An empty field is Acceptable, so it can be cleared.
        return input.size() > m_max ? Invalid : Acceptable;
    }

private:
    int m_max;
};

QLineEdit* field(QWidget* parent, const char* name, int maxLength, bool fixed)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // A maxLength of 0 keeps Qt's own default limit; it does not mean that nothing fits.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    // A read-only field can still take the focus, which is why previewKey also handles the keys of
    // the fixed fields.
    e->setReadOnly(fixed);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without this a click would take the focus out of the field being filled; the keypad relies
    // on the cursor staying there.
    b->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

TFPos_Check::TFPos_Check(QWidget* parent) : QDialog(parent)
{
    setObjectName("FPos_Check");
    setWindowTitle(QStringLiteral("POS前台作業"));
    // A frameless window has no title bar to close it with; reject and closeEvent hold back the
    // other ways out.
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(640, 369);
    // Set before the fields are built and filled, so that code reached from there already finds
    // the screen.
    FPos_Check = this;
    // Must come before FormCreate, which writes to the fields and labels made here; until then
    // they are null.
    buildLayout();
    runEvent([this] { FormCreate(); });
}

TFPos_Check::~TFPos_Check()
{
    // Only the screen that FPos_Check points to clears it. If a newer one was created before this
    // one is freed, the pointer stays on the newer one.
    if (FPos_Check == this)
        FPos_Check = nullptr;
}

void TFPos_Check::buildLayout()
{
    // The second rule picks fields by their readOnly property, so those made with fixed = true are
    // shaded without further code.
    setStyleSheet("QLineEdit{font-size:16px;padding:2px;} QPushButton{font-size:16px;min-height:30px;}"
                  "QLineEdit[readOnly=\"true\"]{background:#eef2f6;}");
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    fcImageBtn1 = button(this, "fcImageBtn1", QStringLiteral("設定"), QStringLiteral("確定"));
    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    Label4->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(QStringLiteral("銷售作業"), this);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet("color:#c00000;font-weight:bold;font-size:18px;");
    // The label has its sale-mode text from the start but stays hidden until Sale_Mode returns a
    // mode that is to be shown.
    Label1->hide();
    fcImageBtn2 = button(this, "fcImageBtn2", QStringLiteral("更新"), QStringLiteral("確定"));
    top->addWidget(fcImageBtn1);
    top->addWidget(Label4, 1);
    top->addWidget(Label1);
    top->addWidget(fcImageBtn2);
    root->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* grid = new QGridLayout;
    EDIT1 = field(this, "EDIT1", 0, true);
    // The mask fixes the length and keeps its slashes even when no digit is in the field, so this
    // text is never empty; OKClick therefore looks for a digit.
    EDIT1->setInputMask("999/99/99");
    Edit6 = field(this, "Edit6", 4, true);
    Edit9 = field(this, "Edit9", 10, false);
    Edit8 = field(this, "Edit8", 10, true);
    Edit2 = field(this, "Edit2", 2, false);
    // One character can be typed, while the maximum length of 2 leaves room for a longer code set
    // by the program.
    Edit2->setValidator(new UpperCase(1, Edit2));
    Edit4 = field(this, "Edit4", 0, true);
    Edit3 = field(this, "Edit3", 10, false);
    Edit3->setValidator(new UpperCase(6, Edit3));
    Edit5 = field(this, "Edit5", 0, true);
    Edit7 = field(this, "Edit7", 10, false);
    Edit7->setEchoMode(QLineEdit::Password);
    Edit10 = field(this, "Edit10", 5, true);

    Btn_Date = button(this, "Btn_Date", QStringLiteral("日期"));
    Btn_MchNo = button(this, "Btn_MchNo", QStringLiteral("機號"));
    Btn_Weather = button(this, "Btn_Weather", QStringLiteral("天氣"));
    Btn_Class = button(this, "Btn_Class", QStringLiteral("班別"));
    Btn_WrkList = button(this, "Btn_WrkList", QStringLiteral("?"), QStringLiteral("查營業性質"));
    Btn_EmpList = button(this, "Btn_EmpList", QStringLiteral("?"), QStringLiteral("查營業性質"));
    // r is the current grid row; the r++ in the last cell of a row moves on. EDIT1 and Edit6 share
    // row 0, and the holiday caption opens row 1.
    int r = 0;
    grid->addWidget(Btn_Date, r, 0);
    grid->addWidget(EDIT1, r, 1);
    grid->addWidget(Btn_MchNo, r, 2);
    grid->addWidget(Edit6, r++, 3);
    grid->addWidget(caption(this, QStringLiteral("節日")), r, 0);
    grid->addWidget(Edit9, r, 1);
    grid->addWidget(Btn_Weather, r, 2);
    grid->addWidget(Edit8, r++, 3);
    // The caption button and its "?" button share one grid cell, so they sit in a row layout of
    // their own.
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(Btn_Class);
    classRow->addWidget(Btn_WrkList);
    grid->addLayout(classRow, r, 0);
    grid->addWidget(Edit2, r, 1);
    // The shift name spans one row and two columns, 2 and 3.
    grid->addWidget(Edit4, r++, 2, 1, 2);
    auto* manRow = new QHBoxLayout;
    manRow->addWidget(caption(this, QStringLiteral("收銀員")));
    manRow->addWidget(Btn_EmpList);
    grid->addLayout(manRow, r, 0);
    grid->addWidget(Edit3, r, 1);
    grid->addWidget(Edit5, r++, 2, 1, 2);
    grid->addWidget(caption(this, QStringLiteral("密碼")), r, 0);
    grid->addWidget(Edit7, r, 1);
    grid->addWidget(Edit10, r++, 2);
    // Stretch 3 here against 2 for the keypad divides the spare width in the ratio 3 to 2.
    middle->addLayout(grid, 3);

    auto* pad = new QGridLayout;
    // Digits in reading order with 7 8 9 on top. For i = 4, n is 5 and the key goes to row 1,
    // column 1.
    const int order[] = {7, 8, 9, 4, 5, 6, 1, 2, 3};
    for (int i = 0; i < 9; ++i) {
        const int n = order[i];
        // The digit is padded to two places, so 5 is named sPubNum_05. The temporary text lives
        // until the call ends, by when button has stored the name.
        sPubNum[n] = button(this, qPrintable(QStringLiteral("sPubNum_%1").arg(n, 2, 10, QChar('0'))), QString::number(n));
        pad->addWidget(sPubNum[n], i / 3, i % 3);
    }
    sPubNum[0] = button(this, "sPubNum_00", "0");
    // Numbers 13 and 14 are the codes keypadClick tests for; entries 10 to 12 of the array stay
    // null.
    sPubNum[13] = button(this, "sPubNum_13", QStringLiteral("清除"));
    sPubNum[14] = button(this, "sPubNum_14", QStringLiteral("確定"));
    pad->addWidget(sPubNum[0], 3, 0);
    pad->addWidget(sPubNum[13], 3, 1);
    pad->addWidget(sPubNum[14], 3, 2);
    middle->addLayout(pad, 2);
    root->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Ver 5.01 "), this);
    Label2->setObjectName("Label2");
    Lab_Update = new QLabel(this);
    Lab_Update->setObjectName("Lab_Update");
    fcImageBtn3 = button(this, "fcImageBtn3", QStringLiteral("出勤"), QStringLiteral("出勸"));
    fcImageBtn4 = button(this, "fcImageBtn4", QStringLiteral("備份"), QStringLiteral("結束"));
    Btn_Clear = button(this, "Btn_Clear", QStringLiteral("消除"));
    Btn_Shut = button(this, "Btn_Shut", QStringLiteral("關機"));
    Btn_End = button(this, "Btn_End", QStringLiteral("結束"));
    Btn_OK = button(this, "Btn_OK", QStringLiteral("確定"));
    // The button is in no layout and never shown here; a click triggered by code still runs
    // OKClick.
    Btn_OK->hide();
    bottom->addWidget(Label2);
    bottom->addWidget(Lab_Update);
    // The stretch takes the free width and pushes the buttons to the right edge.
    bottom->addStretch();
    for (QPushButton* b : {fcImageBtn3, fcImageBtn4, Btn_Clear, Btn_Shut, Btn_End})
        bottom->addWidget(b);
    root->addLayout(bottom);

    // The weather panel floats over the fields; a choice copies its caption into Edit8.
    Panel_Weather = new QFrame(this);
    Panel_Weather->setObjectName("Panel_Weather");
    Panel_Weather->setFrameShape(QFrame::Box);
    Panel_Weather->setAutoFillBackground(true);
    auto* wl = new QGridLayout(Panel_Weather);
    const QStringList weathers{QStringLiteral("晴天"), QStringLiteral("雨天"), QStringLiteral("陰天"),
                               QStringLiteral("多雲"), QStringLiteral("多雲時晴"), QStringLiteral("颱風"),
                               QStringLiteral("冰雹"), QStringLiteral("陣雨")};
    // Four captions to a row: i = 5 gives Btn_Wea6 in row 1, column 1.
    for (int i = 0; i < weathers.size(); ++i) {
        auto* b = button(Panel_Weather, qPrintable(QStringLiteral("Btn_Wea%1").arg(i + 1)), weathers[i]);
        wl->addWidget(b, i / 4, i % 4);
        // The caption is captured by value, because the weathers list is gone by the time a button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, w = weathers[i]] { runEvent([&] { setWeather(w); }); });
    }
    // No layout holds the panel, so it has to take its size from its contents here.
    Panel_Weather->adjustSize();
    Panel_Weather->hide();

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setFocusPolicy(Qt::NoFocus);
    // The list is outside the layouts too; Fill_Missing_Files gives it place and size when it has
    // something to show.
    ListBox1->hide();

    // Wiring: every event body runs through runEvent.
    auto on = [this](QPushButton* b, auto fn) {
        // fn is a pointer to a member function, copied into the slot and called on this screen at
        // each click.
        connect(b, &QPushButton::clicked, this, [this, fn] { runEvent([&] { (this->*fn)(); }); });
    };
    // The numbers are listed one by one because entries 10 to 12 have no button to connect.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14})
        connect(sPubNum[n], &QPushButton::clicked, this, [this, n] { runEvent([&] { keypadClick(n); }); });
    connect(Btn_Weather, &QPushButton::clicked, this, [this] {
        Panel_Weather->move(131, 15);
        // raise puts the panel above its sibling widgets, among them the list of missing files,
        // which may be open at the same place.
        Panel_Weather->raise();
        Panel_Weather->show();
    });
    connect(Btn_OK, &QPushButton::clicked, this, [this] { runEvent([&] { OKClick(); }); });
    on(Btn_Clear, &TFPos_Check::Clear_Fields);
    on(Btn_Date, &TFPos_Check::Sale_Mode);
    on(Btn_MchNo, &TFPos_Check::Mch_No_Set);
    on(Btn_Class, &TFPos_Check::Update_Download);
    on(Btn_WrkList, &TFPos_Check::Wrk_List);
    on(Btn_EmpList, &TFPos_Check::Emp_List);
    on(fcImageBtn1, &TFPos_Check::Maint_Menu);
    on(fcImageBtn2, &TFPos_Check::Update_ByButton);
    on(fcImageBtn3, &TFPos_Check::Attendance);
    on(fcImageBtn4, &TFPos_Check::Backup_ByButton);
    // Both buttons ask the same question; the answer, not the button, decides between ending and
    // shutting down.
    on(Btn_Shut, &TFPos_Check::Exit_Ask);
    on(Btn_End, &TFPos_Check::Exit_Ask);

    // The window previews every key of its fields.
    for (QLineEdit* e : {EDIT1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->installEventFilter(this);
}
