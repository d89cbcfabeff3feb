// The drink options of the current line: loading the 54 option buttons of a product, sugar,
// ice and topping presses (each writes or deletes the line's option row at once) and the
// redisplay of a line's choices.
#include "sale/UPos_Shet.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "sale/PosGridModel.h"
#include "sale/TasteRows.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kCleared(0xD0, 0xD0, 0xD0);

// The price field colour of each topping row.
QColor toppingColour(int n)
{
    switch (TasteSelection::groupOf(n)) {
    case 0:
        return QColor(0xFF, 0x97, 0xFF);
    case 1:
        return QColor(0xFF, 0x53, 0x53);
    case 2:
        return QColor(0xFF, 0x80, 0x00);
    default:
        return QColor(0xFF, 0xFF, 0x97);
    }
}

void paintFrame(QFrame* f, const QColor& c)
{
    f->setProperty("Color", c);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 3px solid %2; }").arg(f->objectName(), c.name()));
}

void paintField(QLabel* l, const QColor& c)
{
    l->setProperty("Color", c);
    l->setStyleSheet(QStringLiteral("background: %1;").arg(c.name()));
}

qint64 whole(const QString& text) { return qint64(std::llround(text.trimmed().toDouble())); }

bool keepsButtons(const QString& pdcNo)
{
    return pdcNo.startsWith(QLatin1String("XX")) || pdcNo.startsWith(QLatin1String("ZZ"))
           || pdcNo.startsWith(QLatin1String("99"));
}

}  // namespace

QString TFPos_Shet::Taste_Sal_No() const { return TasteRows::salNo(Edit6->text(), Chg_Sal_No, Edit2->text()); }

TasteRows::LineKey TFPos_Shet::tasteKey() const { return {Edit1->text(), Taste_Sal_No(), ED_OR->text()}; }

std::array<QString, 55> TFPos_Shet::tasteCaptions() const
{
    std::array<QString, 55> c;
    for (int n = 1; n <= 54; ++n)
        c[size_t(n)] = Btn_Tast[n]->text();
    return c;
}

void TFPos_Shet::Clear_Btn_Taste()
{
    for (int n = 1; n <= 54; ++n) {
        Btn_Tast[n]->setText(QString());
        if (Btn_Tast_P[n]) {
            Btn_Tast_P[n]->clear();
            paintField(Btn_Tast_P[n], kCleared);
        }
        paintFrame(Btn_Bord[n], kSilver);
        Btn_Bord[n]->hide();
        Taste_Sel.setChosen(n, false);
    }
}

void TFPos_Shet::GetInq_Taste(const QString& productCode)
{
    Clear_Btn_Taste();
    Taste_Table = TouchLoad::options(DM->Database1(), productCode);
    for (int n = 1; n <= 54; ++n) {
        const TouchLoad::Option& o = Taste_Table[size_t(n)];
        if (o.caption.isEmpty() && o.code.isEmpty())
            continue;
        Btn_Tast[n]->setText(o.caption);
        Btn_Bord[n]->show();
        if (Btn_Tast_P[n]) {
            Btn_Tast_P[n]->setText(QString::number(o.price));
            paintField(Btn_Tast_P[n], toppingColour(n));
        }
    }
}

QStringList TFPos_Shet::selectedLines() const
{
    QStringList inModelOrder;
    if (m_posGrid && DBGridEh1->selectionModel())
        for (const QModelIndex& i : DBGridEh1->selectionModel()->selectedRows())
            inModelOrder << m_posGrid->ordNo(i.row());
    // selectedRows() answers in model order: the order of the touches comes from the record.
    QStringList out;
    for (const QString& ordNo : m_selOrder)
        if (inModelOrder.contains(ordNo))
            out << ordNo;
    for (const QString& ordNo : inModelOrder)
        if (!out.contains(ordNo))
            out << ordNo;
    return out;
}

void TFPos_Shet::recordSelection()
{
    const QStringList now = selectedLines();
    QStringList kept;
    for (const QString& ordNo : m_selOrder)
        if (now.contains(ordNo))
            kept << ordNo;
    for (const QString& ordNo : now)
        if (!kept.contains(ordNo))
            kept << ordNo;
    m_selOrder = kept;
}

// The grid lines a sugar or ice choice applies to: the selected lines in the order they were
// selected, or none when at most one line is selected (the current line then takes it).
QStringList TFPos_Shet::tasteTargets() const
{
    const QStringList lines = selectedLines();
    return lines.size() > 1 ? lines : QStringList();
}

void TFPos_Shet::applyToSelected(int n, void (TFPos_Shet::*apply)(int, const QString&))
{
    // Option presses change nothing on an empty sale or on a saved sale still on screen, nor on
    // a sale whose save is still to be looked up.
    if (!hasLines() || Sal_New == 1 || Refused_Until_Save_Checked())
        return;
    Pair_Back_To_Sale();
    const QString caption = Btn_Tast[n]->text();
    const QStringList lines = tasteTargets();
    if (lines.isEmpty()) {
        (this->*apply)(n, caption);
        return;
    }
    // The selection stays through the loop, so the buttons keep showing what they showed: every
    // selected line takes the shown entry's code with the pressed caption, whatever its drink.
    // The grid may still be read again on the way; the touched selection is put back after.
    DBGridEh1->setUpdatesEnabled(false);
    m_keptSelection = lines;
    const auto putBack = qScopeGuard([this, lines, order = m_selOrder] {
        m_keptSelection.clear();
        reselect(lines);
        m_selOrder = order;
        DBGridEh1->setUpdatesEnabled(true);
    });
    for (const QString& ordNo : lines) {
        if (!Pos_Locate(ordNo))
            continue;
        Show_Pub();
        Show_Taste();
        (this->*apply)(n, caption);
    }
}

void TFPos_Shet::reselect(const QStringList& lines)
{
    if (!m_posGrid || !DBGridEh1->selectionModel())
        return;
    QItemSelection sel;
    for (int r = 0; r < m_posGrid->rowCount(); ++r)
        if (lines.contains(m_posGrid->ordNo(r)))
            sel.select(m_posGrid->index(r, 0), m_posGrid->index(r, m_posGrid->columnCount() - 1));
    DBGridEh1->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

void TFPos_Shet::Btn_Tast01Click(int n) { applyToSelected(n, &TFPos_Shet::Btn_Tast01SUb); }
void TFPos_Shet::Btn_Tast10Click(int n) { applyToSelected(n, &TFPos_Shet::Btn_Tast10SUb); }

void TFPos_Shet::applyLevel(int n, const QString& caption, bool sugar)
{
    if (caption.isEmpty())
        return;
    const QString remembered = ED_OR->text();
    const TasteRows::LineKey key = tasteKey();
    const QString typeNo = sugar ? QStringLiteral("1") : QStringLiteral("2");
    const int chosen = sugar ? Taste_Sel.sugar() : Taste_Sel.ice();
    auto set = [&](int number, const QString& name) {
        if (sugar)
            Taste_Sel.setSugar(number, name);
        else
            Taste_Sel.setIce(number, name);
    };
    // The line's row of this kind goes whatever its code: a choice made over several selected
    // drinks wrote the code of the list shown then, which need not be this drink's.
    if (chosen != n) {
        paintFrame(Btn_Bord[n], kRed);
        Taste_Sel.setChosen(n, true);
        const TouchLoad::Option& o = Taste_Table[size_t(n)];
        TasteRows::removeKind(DM->Database1(), key, typeNo);
        TasteRows::write(DM->Database1(), key, {typeNo, o.code, caption, Ed_Pdc_No->text(), 0, o.calorie});
        if (chosen) {
            paintFrame(Btn_Bord[chosen], kSilver);
            Taste_Sel.setChosen(chosen, false);
        }
        set(n, caption);
    } else {
        paintFrame(Btn_Bord[n], kSilver);
        Taste_Sel.setChosen(n, false);
        set(0, QString());
        TasteRows::removeKind(DM->Database1(), key, typeNo);
    }
    Ed_Temp->setText(Taste_Sel.temp());
    Ed_sTaste_No->setText(Taste_Sel.tasteNo());
    const TasteRows::Sums sums = TasteRows::sums(DM->Database1(), key);
    ED_CALORIE_ADD->setText(QString::number(whole(Ed_CALORIE->text()) + sums.calorie));
    // Sugar and ice leave the price as it is.
    ED_PRN_OK->clear();
    Tmp_Upd = 1;
    Tmp_App();
    Pos_Locate(remembered);
    Show_Pub();
}

void TFPos_Shet::Btn_Tast01SUb(int n, const QString& caption) { applyLevel(n, caption, true); }
void TFPos_Shet::Btn_Tast10SUb(int n, const QString& caption) { applyLevel(n, caption, false); }

void TFPos_Shet::Btn_Tast19Click(int n)
{
    // A priced option changes the line's amount; on a cup already on the line-by-line paper the
    // paper prints the change as that cup's difference line when it next prints.
    if (!hasLines() || Sal_New == 1 || Refused_Until_Save_Checked())
        return;
    Pair_Back_To_Sale();
    const QString caption = Btn_Tast[n]->text();
    if (caption.isEmpty())
        return;
    const QString remembered = ED_OR->text();
    const TasteRows::LineKey key = tasteKey();
    const TouchLoad::Option& o = Taste_Table[size_t(n)];
    if (Taste_Sel.chosen(n)) {
        paintFrame(Btn_Bord[n], kSilver);
        Taste_Sel.setChosen(n, false);
        TasteRows::remove(DM->Database1(), key, QStringLiteral("3"), o.code);
    } else {
        paintFrame(Btn_Bord[n], kRed);
        Taste_Sel.setChosen(n, true);
        // A topping without price and calories is only marked.
        if (o.price != 0 || o.calorie != 0)
            TasteRows::write(DM->Database1(), key,
                             {QStringLiteral("3"), o.code, caption, Ed_Pdc_No->text(), o.price, o.calorie});
    }
    Taste_Sel.rebuildGroup(TasteSelection::groupOf(n), tasteCaptions());
    Ed_Taste->setText(Taste_Sel.taste());
    Ed_sTaste_No->setText(Taste_Sel.tasteNo());
    const TasteRows::Sums sums = TasteRows::sums(DM->Database1(), key);
    ED_Price->setText(QString::number(whole(Ed_Price_Add->text()) + sums.price));
    ED_CALORIE_ADD->setText(QString::number(whole(Ed_CALORIE->text()) + sums.calorie));
    ED_PRN_OK->clear();
    Tmp_Upd = 1;
    AMT_PUB();
    Tmp_App();
    Pos_Locate(remembered);
    Show_Pub();
}

void TFPos_Shet::Show_Taste()
{
    if (hasLines() && !keepsButtons(Ed_Bar_Code->text())) {
        GetInq_Pdc(ED_sGetInq_Pdc_Key->text(), Ed_sGetInq_Pdc_Type->text(), false);
        Taste_Sel.clear();
        if (selectedLines().size() <= 1) {
            Clear_Btn_Taste();
            GetInq_Taste(Ed_Pdc_No->text());
        }
        Taste_Sel.restore(Ed_sTaste_No->text(), tasteCaptions());
        for (int n = 1; n <= 54; ++n)
            if (Taste_Sel.chosen(n))
                paintFrame(Btn_Bord[n], kRed);
    }
    Ed_ID->setFocus();
}
