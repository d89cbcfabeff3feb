// The touch ordering panels of the page "點餐": product types, classes of a type, products of
// a class, their paging and presses. The lists and paging live in Touch::PagedList; this
// file puts them on the buttons.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "sale/TouchLoaders.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// kCleared marks an emptied type, class or price field. kSilver frames an empty product entry and
// an ordinary product.
const QColor kCleared(0xD0, 0xD0, 0xD0);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// A colour set at run time: kept in the "Color" property (what the station sets) and shown.
void paint(QWidget* w, const QColor& c)
{
    // A QLabel is a QFrame too, so it is excluded here and gets a background like the buttons. A
    // real frame gets its border by object name, so the button and price inside it do not inherit
    // the border. A frame without an object name would not match the rule. Each call replaces the
    // widget's whole style sheet.
    w->setProperty("Color", c);
    if (qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w))
        w->setStyleSheet(QStringLiteral("QFrame#%1 { border: 3px solid %2; }").arg(w->objectName(), c.name()));
    else
        w->setStyleSheet(QStringLiteral("background: %1;").arg(c.name()));
}

void classLook(TGradBtn* b, const QString& caption, const QColor& end, int fontSize = 0, bool bold = false)
{
    b->setText(caption);
    b->setEndColor(end);
    // Size 0 leaves the font alone: the button then keeps whatever size and weight an earlier call
    // gave it.
    if (fontSize) {
        QFont f = b->font();
        f.setPointSize(fontSize);
        f.setBold(bold);
        b->setFont(f);
    }
    b->show();
}

}  // namespace

// --- Types -----------------------------------------------------------------------------------

void TFPos_Shet::Clear_Btn_Type()
{
    for (int i = 1; i <= 14; ++i) {
        // The empty text matters beyond the look: presses, paging and Touch_First_Type take a
        // blank button as one without a type.
        TypeInq[i]->setText(QString());
        paint(TypeInq[i], kCleared);
        TypeInq[i]->hide();
    }
}

// Fills the panel from the start of the list and selects the first type, which loads its classes
// in turn.
void TFPos_Shet::GetInq_Type()
{
    Clear_Btn_Type();
    Type_List.load(TouchLoad::types(DM->Database1(), Publ_Text(QStringLiteral("A98"))));
    const Touch::PageView v = Type_List.firstPage();
    // Buttons count from 1, and positions[b] is the place in the list that button b shows. A
    // button past the end of the list gets no entry and stays hidden from the clearing above.
    for (int b = 1; b <= 14; ++b)
        if (const Touch::Entry* e = Type_List.at(v.positions[size_t(b)])) {
            TypeInq[b]->setText(e->caption);
            paint(TypeInq[b], QColor(0x87, 0xFC, 0x72));
            TypeInq[b]->show();
        }
    TypeInq_UP->setEnabled(false);
    TypeInq_DOWN->setEnabled(v.nextActive);
    if (const Touch::Entry* first = Type_List.at(1)) {
        Sel_Type_No = first->code;
        GetInq_Pdc_Class(Sel_Type_No);
    }
    // The products and options on screen belonged to the class chosen before, so they go once the
    // type is settled.
    Clear_Btn_Pdc();
    Clear_Btn_Taste();
}

// Refuses only when the open sale has lines and Tab_Main is the voucher table. Otherwise the
// voucher mode is ended and the caller may go on to goods, so a call is not just a check.
bool TFPos_Shet::leaveVoucherForGoods()
{
    if (hasLines() && Tab_Main == QLatin1String("Loc_Main_V")) {
        Msg_Box(QStringLiteral("有收支資料處理,不可(點餐) \r\r請按 [Enter] 鍵繼續."));
        return false;
    }
    End_Voucher_Mode();
    return true;
}

void TFPos_Shet::TypeInq_01Click(int tag)
{
    // Asked first, so that a refused press changes neither the selected type nor any panel.
    if (!leaveVoucherForGoods())
        return;
    if (!TypeInq[tag]->text().trimmed().isEmpty()) {
        // The tag is the button's number on the page; position() turns it into the place in the
        // whole list.
        if (const Touch::Entry* e = Type_List.at(Type_List.position(tag))) {
            Sel_Type_No = e->code;
            GetInq_Pdc_Class(Sel_Type_No);
        }
    }
    Clear_Btn_Pdc();
    Clear_Btn_Taste();
}

// Paging also selects a type and loads its classes, but does not leave the voucher mode.
// Btn_Pdc1Click does that when one of those classes is pressed.
void TFPos_Shet::showTypePage(const Touch::PageView& v)
{
    Clear_Btn_Type();
    for (int b = 1; b <= 14; ++b)
        if (const Touch::Entry* e = Type_List.at(v.positions[size_t(b)])) {
            TypeInq[b]->setText(e->caption);
            paint(TypeInq[b], QColor(0x87, 0xFC, 0x72));
            TypeInq[b]->show();
        }
    TypeInq_UP->setEnabled(v.prevActive);
    TypeInq_DOWN->setEnabled(v.nextActive);
    // The first type of the new page becomes the selected one.
    if (!TypeInq[1]->text().isEmpty()) {
        // Pages count from 0 and entries from 1: on page index 1 the first button holds entry 1 *
        // 14 + 1 = 15.
        if (const Touch::Entry* e = Type_List.at(Type_List.pageIndex() * 14 + 1)) {
            Sel_Type_No = e->code;
            GetInq_Pdc_Class(Sel_Type_No);
        }
    } else {
        Clear_Btn_Pdc_Class();
    }
}

void TFPos_Shet::TypeInq_DOWNClick() { showTypePage(Type_List.nextPage()); }
void TFPos_Shet::TypeInq_UPClick() { showTypePage(Type_List.prevPage()); }

// --- Classes ---------------------------------------------------------------------------------

void TFPos_Shet::Clear_Btn_Pdc_Class()
{
    // Empties the buttons only; Class_List keeps its entries, so showClassPage can clear and draw
    // another page of the same list.
    for (int i = 1; i <= 22; ++i) {
        Btn_Pdc[i]->setText(QString());
        Btn_Pdc[i]->setEndColor(kCleared);
        Btn_Pdc[i]->hide();
        Btn_Price[i]->clear();
        paint(Btn_Price[i], kCleared);
        Btn_Price[i]->hide();
    }
}

// Puts the classes of one type on the panel. Class_List is shared with GetInq_Pdc_Class_ZZ, and
// Sel_Type_No tells Btn_Pdc1Click which kind of entry a press means, so callers set it before this
// call.
void TFPos_Shet::GetInq_Pdc_Class(const QString& typeNo)
{
    Clear_Btn_Pdc_Class();
    Class_List.load(TouchLoad::classes(DM->Database1(), typeNo));
    for (int b = 1; b <= 22; ++b) {
        const Touch::Entry* e = Class_List.at(b);
        if (!e)
            break;
        // Size and weight are given in both cases, because the button may still carry the font of
        // the class it showed before.
        if (e->emphasised)
            classLook(Btn_Pdc[b], e->caption, QColor(0xFF, 0xC1, 0xC1), 11, true);
        else
            classLook(Btn_Pdc[b], e->caption, QColor(0x80, 0x80, 0xFF), 10, false);
        Btn_Price[b]->clear();
        paint(Btn_Price[b], e->emphasised ? QColor(0xFF, 0xC1, 0xC1) : QColor(0xD3, 0xD5, 0xFC));
    }
    // With 22 entries everything fits and both paging buttons are hidden; with 23 both appear.
    // After the first paging, showClassPage shows each by its own direction.
    BtnuP->setVisible(Class_List.entries() > 22);
    BtnDown->setVisible(Class_List.entries() > 22);
    Panel3->move(810, -1);
    Panel3->raise();
}

// Puts income items on the class buttons in place of classes. A press enters such an item directly
// only while Sel_Type_No is "ZZ02", which this method does not set.
void TFPos_Shet::GetInq_Pdc_Class_ZZ(const QString& key)
{
    Clear_Btn_Pdc_Class();
    QString typeNo;
    // The loader also hands back the type through typeNo, so the two key fields can be filled only
    // after this call.
    Class_List.load(TouchLoad::incomeItems(DM->Database1(), key, Publ_Text(QStringLiteral("A88")), Price_Area, &typeNo));
    ED_sGetInq_Pdc_Key->setText(key);
    Ed_sGetInq_Pdc_Type->setText(typeNo);
    for (int b = 1; b <= 22; ++b) {
        const Touch::Entry* e = Class_List.at(b);
        if (!e)
            break;
        classLook(Btn_Pdc[b], e->caption, QColor(0xFF, 0xC1, 0xC1));
        Btn_Price[b]->setText(e->price);
        paint(Btn_Price[b], QColor(0xFF, 0xC1, 0xC1));
    }
    BtnuP->setVisible(Class_List.entries() > 22);
    BtnDown->setVisible(Class_List.entries() > 22);
}

// Serves both kinds of content of Class_List. Every entry is drawn in one colour, and the price
// fields stay blank after the clearing.
void TFPos_Shet::showClassPage(const Touch::PageView& v)
{
    Clear_Btn_Pdc_Class();
    for (int b = 1; b <= 22; ++b)
        if (const Touch::Entry* e = Class_List.at(v.positions[size_t(b)]))
            classLook(Btn_Pdc[b], e->caption, QColor(0x00, 0xE8, 0xE8));
    BtnuP->setVisible(v.prevActive);
    BtnDown->setVisible(v.nextActive);
}

void TFPos_Shet::voucherItemsOff()
{
    // Cleared before the reload: if the type page has no first type, "ZZ02" must not remain, or a
    // later class press would be entered as an item code.
    Sel_Type_No.clear();
    Class_List.clear();
    Clear_Btn_Pdc_Class();
    BtnuP->hide();
    BtnDown->hide();
    // Comes last because loading the classes decides anew whether the paging buttons hidden above
    // are needed.
    Touch_First_Type();
}

void TFPos_Shet::BtnDownClick() { showClassPage(Class_List.nextPage()); }
void TFPos_Shet::BtnuPClick() { showClassPage(Class_List.prevPage()); }

// A class press opens the product row; under "ZZ02" the button is itself an item and is entered at
// once.
void TFPos_Shet::Btn_Pdc1Click(int tag)
{
    if (Btn_Pdc[tag]->text().isEmpty())
        return;
    const Touch::Entry* e = Class_List.at(Class_List.position(tag));
    if (!e)
        return;
    if (Sel_Type_No != QLatin1String("ZZ02")) {
        // Paging the types in the voucher mode brings a type's classes onto the panel. A press on
        // one still enters nothing at once in that mode, but it ends the mode as a type press
        // does: the goods pressed next are a sale with its invoice, never a voucher.
        const bool wasVoucher = Vou_Mode == 1;
        if (!leaveVoucherForGoods())
            return;
        // Copied because e points into Class_List: the strings hold even if that list is reloaded
        // while GetInq_Pdc runs an entry.
        const QString classId = e->code, typeNo = e->typeNo;
        GetInq_Pdc(classId, typeNo, !wasVoucher);
        Taste_Sel.clear();
    } else {
        // Same path as a typed code: the code goes into Ed_ID, the options of the previous entry
        // are emptied, then KeyIN_PUB takes it.
        Ed_ID->setText(e->code);
        Ed_sTaste_No->clear();
        KeyIN_PUB();
    }
}

// --- Products --------------------------------------------------------------------------------

void TFPos_Shet::clearProductEntries()
{
    // Leaves Pdc_List alone, so that showProductPage can redraw from it. Hiding the frame hides
    // its button and price too.
    for (int i = 1; i <= 5; ++i) {
        Btn_PdcA[i]->setText(QString());
        Btn_PriceA[i]->clear();
        Btn_Chg[i]->hide();
        paint(Btn_BodA[i], kSilver);
        Btn_BodA[i]->hide();
    }
}

// Drops the list as well as the buttons, for when the class behind the products is no longer the
// chosen one.
void TFPos_Shet::Clear_Btn_Pdc()
{
    clearProductEntries();
    Pdc_List.clear();
}

// Showing the frame brings its button and price along; the change button is set separately, as not
// every entry offers it.
void TFPos_Shet::showProductEntry(int button, const Touch::Entry& e, bool withChange, const QColor& frame)
{
    paint(Btn_BodA[button], frame);
    Btn_BodA[button]->show();
    Btn_PdcA[button]->setText(e.caption);
    Btn_PriceA[button]->setText(e.price);
    paint(Btn_PriceA[button], QColor(0x94, 0x96, 0xF8));
    Btn_Chg[button]->setVisible(withChange);
}

// Loads the products of a class, draws the first five and, if autoEntry allows, enters the default
// product as if its code had been typed.
void TFPos_Shet::GetInq_Pdc(const QString& classId, const QString& typeNo, bool autoEntry)
{
    Clear_Btn_Pdc();
    ED_sGetInq_Pdc_Key->setText(classId);
    Ed_sGetInq_Pdc_Type->setText(typeNo);
    const QString date = Touch::gregorian(Edit1->text());
    const QString time = posClock().now().toString(QStringLiteral("hh:mm"));
    TouchLoad::ProductPanel panel = TouchLoad::products(DM->Database1(), classId, typeNo,
                                                        Publ_Text(QStringLiteral("A88")), Price_Area, date, time);
    Pdc_Default = panel.defaultCode;
    const int count = panel.productCount;
    Pdc_List.load(std::move(panel.entries), count);
    for (int b = 1; b <= 5; ++b)
        if (const Touch::Entry* e = Pdc_List.at(b)) {
            // An entry without a kind is an ordinary product with a change button. One with a kind
            // gets a green frame and no change button.
            if (e->kind.isEmpty())
                showProductEntry(b, *e, true, kSilver);
            else
                showProductEntry(b, *e, false, QColor(0x00, 0xFF, 0x00));
        }
    // All three must hold: the caller allows it, the class has a default product, and the voucher
    // mode is off. So a class press that has just ended the voucher mode only shows the products.
    if (autoEntry && !Pdc_Default.isEmpty() && Vou_Mode != 1) {
        Ed_ID->setText(Pdc_Default);
        Ed_sTaste_No->clear();
        ED_PRN_OK->clear();
        KeyIN_PUB();
        // Must follow KeyIN_PUB: the options are loaded for the product that Ed_Pdc_No holds after
        // the entry.
        GetInq_Taste(Ed_Pdc_No->text());
    }
    // Follows the product count given by the loader, not the number of entries: 5 products need no
    // paging, 6 do.
    GradBtnUP->setVisible(count > 5);
    GradBtnDOWN->setVisible(count > 5);
}

// Redraws from the list without loading. Frames are silver and without a change button here,
// whatever the entry's kind.
void TFPos_Shet::showProductPage(const Touch::PageView& v)
{
    clearProductEntries();
    for (int b = 1; b <= 5; ++b)
        if (const Touch::Entry* e = Pdc_List.at(v.positions[size_t(b)]))
            showProductEntry(b, *e, false, kSilver);
    GradBtnUP->setVisible(v.prevActive);
    GradBtnDOWN->setVisible(v.nextActive);
}

void TFPos_Shet::GradBtnDOWNClick() { showProductPage(Pdc_List.nextPage()); }
void TFPos_Shet::GradBtnUPClick() { showProductPage(Pdc_List.prevPage()); }

// Takes a position in Pdc_List, not a button number, so callers convert the tag first.
void TFPos_Shet::ShowPDC(int position)
{
    const Touch::Entry* e = Pdc_List.at(position);
    if (!e)
        return;
    Ed_ID->setText(e->code);
    Ed_sTaste_No->clear();
    KeyIN_PUB();
}

void TFPos_Shet::Btn_PdcA1Click(int tag)
{
    if (Btn_PdcA[tag]->text().trimmed().isEmpty())
        return;
    // The press adds a line or changes the current one's product or size: refused once, before
    // either, while a save of the sale is still to be looked up.
    if (Refused_Until_Save_Checked())
        return;
    Pair_Back_To_Sale();
    const int position = Pdc_List.position(tag);
    const Touch::Entry* e = Pdc_List.at(position);
    if (!e)
        return;
    // A saved sale still on screen (no sale open) counts as an empty sale: item entry opens
    // the new sale, and that sale's lines are never changed.
    const bool open = Sal_New != 1;
    // Read before ShowPDC, which empties Ed_sTaste_No.
    const bool options = open && !Ed_sTaste_No->text().trimmed().isEmpty();
    const Touch::PressAction action = Touch::productPress(e->kind, options, open && hasLines());
    // NewLine runs only this block and ChangeLine only the one below. Any other action runs both,
    // in this order: the product is entered first and the line change follows.
    if (action != Touch::PressAction::ChangeLine) {
        ED_PRN_OK->clear();
        Taste_Sel.clear();
        ShowPDC(position);
        GetInq_Taste(Ed_Pdc_No->text());
    }
    if (action != Touch::PressAction::NewLine)
        Chg_PDC_NO_Pub(Chg_Sal_No.isEmpty() ? Edit2->text() : Chg_Sal_No, position);
}

void TFPos_Shet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window becoming visible, not the window system showing it again.
    if (!event->spontaneous())
        runEvent([this] { FormShow(); });
}

// Selects the type on the first button of the page now showing, not the first of the list: page
// index 2 gives entry 29. If that button is blank, the classes stay as they are, but products and
// options are cleared all the same.
void TFPos_Shet::Touch_First_Type()
{
    if (!TypeInq[1]->text().isEmpty())
        if (const Touch::Entry* t = Type_List.at(Type_List.pageIndex() * 14 + 1)) {
            Sel_Type_No = t->code;
            GetInq_Pdc_Class(Sel_Type_No);
        }
    Clear_Btn_Pdc();
    Clear_Btn_Taste();
}
