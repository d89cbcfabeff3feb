// The controls of the ordering page's touch panels: type buttons, class buttons, the product
// row and the drink options, and the binding of their presses.
#include "sale/UPos_Shet.h"

#include "core/ui/GradBtn.h"
#include "platform/SilentRefusal.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// A press must not take the keyboard focus, so typed codes keep going to the field that had it.
// The Tag is the button's number, which bindTouchEvents reads back on a press.
QPushButton* touchButton(const QString& name, int tag, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setProperty("Tag", tag);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* priceField(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    return l;
}

// Pads to two digits for the object names: 7 gives "07" and 14 stays "14".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

}  // namespace

// Creates the numbered controls that the loaders and bindTouchEvents use through their arrays, so
// it has to run before either. The arrays are filled from index 1, matching the tags. The paging
// buttons already exist and are only given their parent, caption and place.
void TFPos_Shet::buildTouchPanels(QWidget* page, QBoxLayout* centre)
{
    // Two rows of seven product types, the paging buttons in the eighth column.
    auto* types = new QGridLayout;
    for (int i = 1; i <= 14; ++i) {
        TypeInq[i] = touchButton(QStringLiteral("TypeInq_") + two(i), i, page);
        TypeInq[i]->setProperty("class", "type");
        // Seven to a row: button 7 lands in row 0, column 6, and button 8 in row 1, column 0.
        types->addWidget(TypeInq[i], (i - 1) / 7, (i - 1) % 7);
    }
    TypeInq_UP->setParent(page);
    TypeInq_DOWN->setParent(page);
    TypeInq_UP->setText(QStringLiteral("上查"));
    TypeInq_DOWN->setText(QStringLiteral("下查"));
    types->addWidget(TypeInq_UP, 0, 7);
    types->addWidget(TypeInq_DOWN, 1, 7);
    centre->addLayout(types);

    // Class buttons in rows of 8, 7 and 7; the class paging in the eighth column of rows 2 and 3.
    // Their price fields are written by the loaders but never shown.
    auto* classes = new QGridLayout;
    for (int i = 1; i <= 22; ++i) {
        auto* b = new TGradBtn(page);
        b->setObjectName(QStringLiteral("Btn_Pdc%1").arg(i));
        b->setProperty("Tag", i);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(44);
        b->setBeginColor(QColor(0xFF, 0xFF, 0xFF));
        b->setEndColor(QColor(0xD0, 0xD0, 0xD0));
        Btn_Pdc[i] = b;
        Btn_Price[i] = priceField(QStringLiteral("Btn_Price%1").arg(i), page);
        Btn_Price[i]->hide();
        // Button 8 takes the last column of row 0. Button 9 starts row 1 and button 16 starts row
        // 2; both rows end at column 6, which leaves column 7 free for the paging buttons.
        const int row = i <= 8 ? 0 : (i <= 15 ? 1 : 2);
        const int col = i <= 8 ? i - 1 : (i <= 15 ? i - 9 : i - 16);
        classes->addWidget(b, row, col);
    }
    BtnuP->setParent(page);
    BtnDown->setParent(page);
    BtnuP->setText(QStringLiteral("上查"));
    BtnDown->setText(QStringLiteral("下查"));
    classes->addWidget(BtnuP, 1, 7);
    classes->addWidget(BtnDown, 2, 7);
    centre->addLayout(classes);

    // The product row: five frames, each with its button, price field and change button.
    auto* products = new QHBoxLayout;
    for (int i = 1; i <= 5; ++i) {
        auto* f = new QFrame(page);
        // paint() builds its border rule from this name, so it must be set and differ from frame
        // to frame.
        f->setObjectName(QStringLiteral("Btn_BodA%1").arg(i));
        f->setProperty("Tag", i);
        f->setFrameShape(QFrame::Box);
        f->setLineWidth(3);
        auto* v = new QVBoxLayout(f);
        // The margin equals the 3 pixel border, so the contents do not cover it.
        v->setContentsMargins(3, 3, 3, 3);
        v->setSpacing(1);
        // The button, price and change button are children of the frame, so they appear and vanish
        // with it.
        Btn_PdcA[i] = touchButton(QStringLiteral("Btn_PdcA%1").arg(i), i, f);
        // The caption ends in blanks: it reads from the left edge.
        Btn_PdcA[i]->setStyleSheet(QStringLiteral("text-align: left; padding-left: 6px;"));
        Btn_PriceA[i] = priceField(QStringLiteral("Btn_PriceA%1").arg(i), f);
        Btn_Chg[i] = touchButton(QStringLiteral("Btn_Chg%1").arg(i), i, f);
        Btn_Chg[i]->setText(QStringLiteral("換"));
        Btn_Chg[i]->setProperty("class", "slim");
        v->addWidget(Btn_PdcA[i]);
        auto* h = new QHBoxLayout;
        h->addWidget(Btn_PriceA[i], 1);
        h->addWidget(Btn_Chg[i]);
        v->addLayout(h);
        Btn_BodA[i] = f;
        // Equal stretch gives the five frames the same share of the width; the paging column
        // beside them gets no stretch.
        products->addWidget(f, 1);
    }
    GradBtnUP->setParent(page);
    GradBtnDOWN->setParent(page);
    GradBtnUP->setText(QStringLiteral("上頁"));
    GradBtnDOWN->setText(QStringLiteral("下頁"));
    auto* pg = new QVBoxLayout;
    pg->addWidget(GradBtnUP);
    pg->addWidget(GradBtnDOWN);
    products->addLayout(pg);
    centre->addLayout(products);

    // Six rows of nine drink options: sugar, ice, then four rows of toppings with prices.
    auto* options = new QGridLayout;
    options->setSpacing(2);
    for (int n = 1; n <= 54; ++n) {
        auto* f = new QFrame(page);
        f->setObjectName(QStringLiteral("Btn_Bord") + two(n));
        f->setProperty("Tag", n);
        f->setFrameShape(QFrame::Box);
        f->setLineWidth(3);
        auto* v = new QVBoxLayout(f);
        v->setContentsMargins(2, 2, 2, 2);
        v->setSpacing(0);
        Btn_Tast[n] = touchButton(QStringLiteral("Btn_Tast") + two(n), n, f);
        Btn_Tast[n]->setProperty("class", "slim");
        v->addWidget(Btn_Tast[n]);
        // Only the topping rows carry a price. Btn_Tast_P gets no label here for 1 to 18, so code
        // that goes through prices has to start at 19.
        if (n >= 19) {
            Btn_Tast_P[n] = priceField(QStringLiteral("Btn_Tast_P") + two(n), f);
            v->addWidget(Btn_Tast_P[n]);
        }
        Btn_Bord[n] = f;
        // Nine to a row: option 19 starts row 2, and option 54 ends row 5 in column 8.
        options->addWidget(f, (n - 1) / 9, (n - 1) % 9);
    }
    // The only layout added here with a stretch, so the options take the spare height while the
    // rows above keep theirs.
    centre->addLayout(options, 1);

    // Reloads the type panel after new products came; kept hidden.
    GradBtn66 = new TGradBtn(page);
    GradBtn66->setObjectName(QStringLiteral("GradBtn66"));
    GradBtn66->setText(QStringLiteral("新品"));
    GradBtn66->setFocusPolicy(Qt::NoFocus);
    GradBtn66->hide();
}

// Has to run once, after buildTouchPanels. A second call would connect everything again, and one
// press would then run its handler twice.
void TFPos_Shet::bindTouchEvents()
{
    // For numbered buttons that share a handler: the tag read at the press tells the handler which
    // one it was. With the form as context, the connection ends when the form is destroyed.
    auto press = [this](QAbstractButton* b, std::function<void(int)> handler) {
        connect(b, &QAbstractButton::clicked, this, [b, handler] {
            const int tag = b->property("Tag").toInt();
            // The inner function holds tag and handler by reference, so runEvent has to call it
            // before returning.
            runEvent([&] { handler(tag); });
        });
    };
    // For buttons with a handler of their own, given as a member function without arguments.
    auto plain = [this](QAbstractButton* b, void (TFPos_Shet::*m)()) {
        connect(b, &QAbstractButton::clicked, this, [this, m] { runEvent([this, m] { (this->*m)(); }); });
    };
    for (int i = 1; i <= 14; ++i)
        press(TypeInq[i], [this](int t) { TypeInq_01Click(t); });
    for (int i = 1; i <= 22; ++i)
        press(Btn_Pdc[i], [this](int t) { Btn_Pdc1Click(t); });
    for (int i = 1; i <= 5; ++i) {
        press(Btn_PdcA[i], [this](int t) { Btn_PdcA1Click(t); });
        press(Btn_Chg[i], [this](int t) { Btn_Chg1Click(t); });
    }
    for (int n = 1; n <= 54; ++n) {
        // Split by the rows of the panel: 1 to 9 is the sugar row, 10 to 18 the ice row, 19 to 54
        // the toppings. A change to the row layout has to be matched here.
        if (n <= 9)
            press(Btn_Tast[n], [this](int t) { Btn_Tast01Click(t); });
        else if (n <= 18)
            press(Btn_Tast[n], [this](int t) { Btn_Tast10Click(t); });
        else
            press(Btn_Tast[n], [this](int t) { Btn_Tast19Click(t); });
    }
    plain(TypeInq_UP, &TFPos_Shet::TypeInq_UPClick);
    plain(TypeInq_DOWN, &TFPos_Shet::TypeInq_DOWNClick);
    plain(BtnuP, &TFPos_Shet::BtnuPClick);
    plain(BtnDown, &TFPos_Shet::BtnDownClick);
    plain(GradBtnUP, &TFPos_Shet::GradBtnUPClick);
    plain(GradBtnDOWN, &TFPos_Shet::GradBtnDOWNClick);
    // Bound straight to the loader, so a press rebuilds the panel from the first page and selects
    // the first type again.
    plain(GradBtn66, &TFPos_Shet::GetInq_Type);

    // Function page.
    plain(GradBtn10, &TFPos_Shet::GradBtn10Click);
    plain(GradBtn12, &TFPos_Shet::GradBtn12Click);
    plain(GradBtn8, &TFPos_Shet::GradBtn8Click);
    plain(fcImageBtn12, &TFPos_Shet::fcImageBtn12Click);
    plain(cyAdvButton6, &TFPos_Shet::cyAdvButton6Click);
    // The six boxes share one handler, which is told which box was pressed. clicked comes from a
    // press and not from setChecked, so a box set by the program does not run it.
    for (QCheckBox* box : {ED_PPP1, ed_PPP2, ED_PPP3, Ed_PPP4, ED_PPP5, ED_PPP6})
        connect(box, &QCheckBox::clicked, this, [this, box] { runEvent([this, box] { ED_PPP1Click(box); }); });
    // The second press of a quick pair arrives as doubleClicked, so both signals lead to the same
    // handler.
    for (auto signal : {&QAbstractItemView::clicked, &QAbstractItemView::doubleClicked})
        connect(DBGridEh1, signal, this, [this] { runEvent([this] { DBGridEh1MouseUp(); }); });
    // Only connects the timer; starting it is left to other code. The timeout goes through
    // runEvent just as the presses do.
    connect(Timer_Clear, &QTimer::timeout, this, [this] { runEvent([this] { Timer_ClearTimer(); }); });
}
