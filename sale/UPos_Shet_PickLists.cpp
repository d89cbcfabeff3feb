// The pick-list buttons of the sale screen: "ENT" (staff numbers), "其他" (other options) and
// "口味" (the staged product's tastes). The lists write the option fields Ed_Taste and
// Ed_Temp; the staged line then goes to the open-sale table with its new texts.
#include "sale/UPos_Shet.h"

#include "checkout/PickLists.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"

#include <QLineEdit>
#include <QPushButton>

void TFPos_Shet::bindPickLists()
{
    // The sale screen's layout has no place for these lists: a drink's options are picked on the
    // touch panel's option buttons. The buttons are made hidden; a click still opens the list.
    auto make = [this](const char* name, const QString& caption, void (TFPos_Shet::*m)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->hide();
        // Each list writes the options of the current line: not while its sale's save is still
        // to be looked up.
        connect(b, &QPushButton::clicked, this, [this, m] {
            runEvent([this, m] {
                if (!Refused_Until_Save_Checked())
                    (this->*m)();
            });
        });
        return b;
    };
    GradBtn1 = make("GradBtn1", QStringLiteral("ENT"), &TFPos_Shet::GradBtn1Click);
    fcImageBtn40 = make("fcImageBtn40", QStringLiteral("其他"), &TFPos_Shet::fcImageBtn40Click);
    GradBtn5 = make("GradBtn5", QStringLiteral("口味"), &TFPos_Shet::GradBtn5Click);
}

void TFPos_Shet::pickListLineWrite()
{
    if (!hasLines())
        return;
    const QString remembered = ED_OR->text();
    Tmp_Upd = 1;
    Tmp_App();
    Pos_Locate(remembered);
    Show_Pub();
}

void TFPos_Shet::GradBtn1Click()
{
    if (!hasLines())
        return;
    TFEnt_02 list(PickList::ent2Rows(DM->Database1()), Ed_Taste, Ed_Temp, Ed_ID, this);
    showModal(&list);
    if (!Ed_Taste->text().isEmpty())
        pickListLineWrite();
}

void TFPos_Shet::fcImageBtn40Click()
{
    TFPdc_Other list(PickList::otherRows(DM->Database1()), Ed_Taste, Ed_Temp, Ed_ID, this);
    showModal(&list);
    pickListLineWrite();
}

void TFPos_Shet::GradBtn5Click()
{
    const QList<PickList::Row> rows = PickList::tasteRows(DM->Database1(), Ed_Bar_Code->text());  // the line's Pdc_No
    if (rows.isEmpty())
        return;
    TFPdc_Taste list(rows, Ed_Taste, Ed_Temp, Ed_ID, this);
    showModal(&list);
    pickListLineWrite();
}
