// Line amounts and the open-sale table: AMT_PUB, Tmp_App, Show_Pub, App_PUB, PROMOTION_FUN,
// the current line and the sale grid. The computing lives in LineAmounts, OpenSaleTable and
// Promotions; this file copies between them and the line fields.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/ScratchTables.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/SilentRefusal.h"
#include "sale/LineAmounts.h"
#include "sale/OpenSaleTable.h"
#include "sale/PosGridModel.h"
#include "sale/PosLine.h"
#include "sale/Promotions.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

namespace {
// Tot_Busy is 0 again however Tmp_App ends.
struct TotBusyReset {
    ~TotBusyReset() { Tot_Busy = 0; }
};
}  // namespace

PosLine TFPos_Shet::lineFromFields() const
{
    PosLine l;
#define POS_LINE_GET(column, field) l.column = field->text();
    POS_LINE_FIELDS(POS_LINE_GET)
    POS_LINE_SALE_FIELDS(POS_LINE_GET)
#undef POS_LINE_GET
    l.Ord_No = ED_OR->text();
    l.Prn_Qty = Ed_Prn_Qty->text();
    l.sMemo = Memo2->toPlainText();
    l.Pdc_Show_Tmp = Ed_Pdc_show_Tmp->text();
    l.iPRICE_FLAG = QString::number(Vip_Price_Flag);
    return l;
}

void TFPos_Shet::lineToFields(const PosLine& l)
{
    // A field already holding its value is left alone: every line shown sets some eighty fields,
    // and setting a text lays it out again even when it is the same.
    const auto set = [](QLineEdit* field, const QString& text) {
        if (field->text() != text)
            field->setText(text);
    };
#define POS_LINE_SET(column, field) set(field, l.column);
    POS_LINE_FIELDS(POS_LINE_SET)
#undef POS_LINE_SET
    set(ED_OR, l.Ord_No);
    set(Ed_Prn_Qty, l.Prn_Qty);
    if (Memo2->toPlainText() != l.sMemo)
        Memo2->setPlainText(l.sMemo);
    set(Ed_Pdc_show_Tmp, l.Pdc_Show_Tmp);
    set(Ed_iDis_Share, QStringLiteral("0"));
    set(Ed_iTTT_Share, QStringLiteral("0"));
    Vip_Price_Flag = int(Money::wholeOr(l.iPRICE_FLAG, 2));
}

void TFPos_Shet::AMT_PUB()
{
    PosLine l = lineFromFields();
    LineAmounts::compute(l, {Publ_Int(QStringLiteral("A47")), Publ_Int(QStringLiteral("A24"))});
    Ed_Qty->setText(l.Sal_Qty);
    ED_Price->setText(l.U_Price);
    ED_N_Qty_Unit->setText(l.N_Qty_Unit);
    ED_PSale_Amt->setText(l.Psale_Amt);
    Ed_iSub_Amt->setText(l.Sub_Amt);
    Ed_iDis_Amt->setText(l.Dis_Amt);
    Ed_iTTT_Amt_N->setText(l.TTT_Amt_N);
    Ed_HEA_Amt->setText(l.HEA_AMT);
    ED_AMT->setText(l.Amt);
    Disp_UPrice();
}

void TFPos_Shet::Tmp_App()
{
    // The server link is checked before the line is written: the promotion run after it reads
    // the station database.
    DM->Event_Link_Check();
    TotBusyReset reset;
    PosLine l = lineFromFields();
    QString error;
    using R = OpenSaleTable::WriteResult;
    switch (OpenSaleTable::write(DM->Tmp_Database(), &l, Tmp_Upd == 1, &Line_No, &error)) {
    case R::NotFound:
        return;
    case R::TooManyLines:
        Msg_Box(QStringLiteral("本筆交易已達 %1 筆明細, 不可再增加.. 請先結帳\r\r請按 [Enter] 鍵繼續.")
                    .arg(OpenSaleTable::MaxLines));
        refuseSilently();
    case R::Failed:
        Msg_Box(QStringLiteral("銷售明細存檔失敗: ") + error + QStringLiteral("\r\r請按 [Enter] 鍵繼續."));
        refuseSilently();
    case R::Written:
        break;
    }
    ED_OR->setText(l.Ord_No);
    setCurrentLine(l.Ord_No);
    if (Tot_Busy == 0)
        Show_TOT();
}

void TFPos_Shet::Show_Pub()
{
    if (m_curOrdNo.isEmpty())
        return;
    PosLine l;
    bool found = false;
    QString error;
    if (!OpenSaleTable::find(DM->Tmp_Database(), m_curOrdNo, &l, &found, &error)) {
        Msg_Box(QStringLiteral("銷售明細讀取失敗: ") + error);
        return;
    }
    if (found)
        lineToFields(l);
}

void TFPos_Shet::App_PUB()
{
    AMT_PUB();
    Tmp_App();
    if (Edit3->text() == "Y" && Prn_Mode == 1) {
        if (Inv_Head_Done == 1 && m_saleOnPaper) {
            Inv_End_Mode = 0;
            Inv_Prin_OnLine(Line_No);
        } else {
            // No head of this sale's on the paper: one opens only for a sale settled line by
            // line, with the lines keyed before it (none, for a first item) under it.
            Inv_Prin_Loaded();
        }
    }
    Sal_Voided = 0;
}

bool TFPos_Shet::PROMOTION_FUN(const QString& sql, const QVariantList& binds, const QString& mark)
{
    if (Publ_Text(QStringLiteral("A97")) != "N")
        return false;
    QList<QSqlRecord> promotion;
    QString error;
    if (!readRows(DM->Database1(), sql, binds, &promotion, &error, 1)) {
        Msg_Box(QStringLiteral("促銷資料讀取失敗: ") + error);
        return false;
    }
    if (promotion.isEmpty())
        return false;
    PosLine l = lineFromFields();
    const MemberPriceRule rule{!Edit13->text().isEmpty(), Publ_Text(QStringLiteral("CPD")), Vip_Price_Mode};
    Promotions::apply(l, PromotionRow::fromRecord(promotion.first()), mark, rule);
    lineToFields(l);
    return true;
}

void TFPos_Shet::setCurrentLine(const QString& ordNo)
{
    m_curOrdNo = ordNo;
    if (!m_posGrid)
        return;
    for (int r = 0; r < m_posGrid->rowCount(); ++r)
        if (m_posGrid->ordNo(r) == ordNo) {
            if (!m_keptSelection.isEmpty() && DBGridEh1->selectionModel())
                DBGridEh1->selectionModel()->setCurrentIndex(m_posGrid->index(r, 0), QItemSelectionModel::NoUpdate);
            else
                DBGridEh1->selectRow(r);
            return;
        }
}

bool TFPos_Shet::Pos_Locate(const QString& ordNo)
{
    bool found = false;
    if (!OpenSaleTable::contains(DM->Tmp_Database(), ordNo, &found, nullptr) || !found)
        return false;
    setCurrentLine(ordNo);
    return true;
}

bool TFPos_Shet::Pos_Move(int delta)
{
    QSqlQuery q(DM->Tmp_Database());
    if (!q.exec(QStringLiteral("SELECT Ord_No FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER), Ord_No")))
        return false;
    QStringList order;
    while (q.next())
        order << q.value(0).toString();
    if (order.isEmpty())
        return false;
    const int at = int(order.indexOf(m_curOrdNo));
    const int to = at < 0 ? (delta < 0 ? int(order.size()) - 1 : 0) : at + delta;
    if (to < 0 || to >= order.size())
        return false;
    setCurrentLine(order.at(to));
    return true;
}

void TFPos_Shet::refreshPosGrid()
{
    if (!m_posGrid) {
        m_posGrid = new PosGridModel(this);
        DBGridEh1->setModel(m_posGrid);
    }
    QString error;
    if (!m_posGrid->load(DM->Tmp_Database(), &error))
        qWarning("sale grid: %s", qPrintable(error));
    posGridShown();
}

void TFPos_Shet::refreshPosGrid(const std::vector<PosLine>& lines)
{
    if (!m_posGrid) {
        m_posGrid = new PosGridModel(this);
        DBGridEh1->setModel(m_posGrid);
    }
    m_posGrid->setLines(lines);
    posGridShown();
}

void TFPos_Shet::posGridShown()
{
    if (m_posGrid->wasReset()) {
        // The widths go back to the default at every reset of the rows: a display width of n
        // characters and a margin of 4 pixels.
        const auto& cols = ScratchTables::posDataGrid();
        const int charWidth = TwwDBGridEx::displayCharWidth(DBGridEh1);
        for (int i = 0; i < int(cols.size()); ++i)
            if (cols[size_t(i)].width > 0)
                DBGridEh1->setColumnWidth(i, cols[size_t(i)].width * charWidth + 4);
    } else if (DBGridEh1->selectionModel() && m_keptSelection.isEmpty()) {
        // Texts changed in place: the selection starts again as after a reset.
        DBGridEh1->selectionModel()->reset();
    }
    if (!m_keptSelection.isEmpty())
        reselect(m_keptSelection);
    setCurrentLine(m_curOrdNo);
}
