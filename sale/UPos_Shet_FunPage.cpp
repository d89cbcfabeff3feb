// The function page "功能" (petty cash, shift-report notes and sections, staff window, data
// update), the sale grid's touch and the one-shot clear timer after a label reprint.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationParams.h"
#include "core/dm_POS.h"
#include "office/CompanionNames.h"
#include "office/UWin_EmpA.h"
#include "platform/Clock.h"
#include "platform/Companions.h"
#include "platform/StationSettings.h"
#include "sale/OpenSaleTable.h"
#include "sale/PosGridModel.h"
#include "sale/PosLine.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// One station parameter row with an empty Memo, kept as the only row of its code (one
// transaction: the earlier row stays when the write fails).
void savePlainParam(const QString& code, const QString& value, const QString& description)
{
    QSqlDatabase db = DM->Database1();
    db.transaction();
    QSqlQuery q(db);
    QString error;
    if (!execBound(q, QStringLiteral("DELETE FROM LOC_PUBL WHERE ID_NO = ?"), {code}, &error)
        || !execBound(q, QStringLiteral("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', ?)"),
                      {code, value, description}, &error)) {
        db.rollback();
        throw std::runtime_error(("LOC_PUBL " + code + ": " + error).toStdString());
    }
    if (!db.commit())
        throw std::runtime_error(("LOC_PUBL " + code + ": " + db.lastError().text()).toStdString());
}

}  // namespace

void TFPos_Shet::GradBtn10Click() { savePlainParam(QStringLiteral("B04"), Ed_Money->text(), QStringLiteral("零用金額")); }

void TFPos_Shet::GradBtn12Click()
{
    savePlainParam(QStringLiteral("B06"), Ed_Note1->text(), QStringLiteral("交班表注意事項1"));
    savePlainParam(QStringLiteral("B07"), Ed_Note2->text(), QStringLiteral("交班表注意事項2"));
}

void TFPos_Shet::ED_PPP1Click(QCheckBox* box)
{
    const QString code = QStringLiteral("B%1").arg(box->property("Tag").toInt(), 2, 10, QChar('0'));
    App_Publ(code, box->isChecked() ? QStringLiteral("1") : QStringLiteral("2"), box->text());
}

void TFPos_Shet::fcImageBtn12Click()
{
    if (Chk_PersUse(Edit4->text(), QStringLiteral("006")) != 1)
        return;
    auto staff = std::make_unique<TFWin_EmpA>(this);
    showModal(staff.get());
}

void TFPos_Shet::GradBtn8Click()
{
    if (Con_Form(QStringLiteral("\r\n是否<更新資料>更新作業<> !!")) != 1)
        return;
    const QString program = StationSettings::value(QStringLiteral("Companions/Download"), Companion::DataDownload.file);
    if (!companions().start(program)) {
        // Without the download nothing was updated: the update time and messages stay.
        Msg_Box(QStringLiteral("程式:") + program + QStringLiteral(" 無法執行\r\r請按 [Enter] 鍵繼續."));
        return;
    }
    App_Publ(QStringLiteral("C99"), posClock().now().toString(QStringLiteral("yyyy/MM/dd HH:mm")),
             QStringLiteral("更新資料"));
    QSqlQuery q(DM->Database1());
    QString error;
    if (!execBound(q, QStringLiteral("DELETE FROM MESSAGE_MASTER WHERE ITEMNAME STARTING WITH ?"), {QStringLiteral("0")},
                   &error))
        throw std::runtime_error(("MESSAGE_MASTER: " + error).toStdString());
    Lab_Update->setText(QStringLiteral("2013/01/01"));
    QSqlQuery r(DM->Database1());
    if (execBound(r, QStringLiteral("SELECT SDATA FROM LOC_PUBL WHERE ID_NO = ?"), {QStringLiteral("C99")}) && r.next())
        Lab_Update->setText(r.value(0).toString());
}

void TFPos_Shet::DBGridEh1MouseUp()
{
    recordSelection();
    // The touched row is the current line.
    const QModelIndex at = DBGridEh1->selectionModel() ? DBGridEh1->selectionModel()->currentIndex() : QModelIndex();
    if (at.isValid() && m_posGrid)
        m_curOrdNo = m_posGrid->ordNo(at.row());
    // Income and expense items, temporary and open-price items are not brought up.
    PosLine cur;
    bool found = false;
    if (hasLines() && OpenSaleTable::find(DM->Tmp_Database(), m_curOrdNo, &cur, &found, nullptr) && found
        && !cur.Pdc_No.startsWith(QLatin1String("XX")) && !cur.Pdc_No.startsWith(QLatin1String("ZZ"))
        && !cur.Pdc_No.startsWith(QLatin1String("99"))) {
        Show_Pub();
        Show_Taste();
    }
    Ed_ID->setFocus();
}

void TFPos_Shet::cyAdvButton6Click()
{
    const bool red = Panel6->property("Color").value<QColor>() == QColor(0xFF, 0x00, 0x00);
    const QColor c = red ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xFF, 0x00, 0x00);
    Panel6->setProperty("Color", c);
    Panel6->setStyleSheet(QStringLiteral("background: %1;").arg(c.name()));
}

void TFPos_Shet::Timer_ClearTimer()
{
    Timer_Clear->stop();
    if (Refused_While_Sale_Held(QStringLiteral("清除")))
        return;
    // The reprinted order was saved and invoiced already: its lines are dropped by the void
    // that records nothing and takes no number (whatever K26 says). Loaded for the reprint, they
    // put nothing on a line-by-line paper, so it ends none.
    if (!voidOpenSale(OpenSaleVoid::Form::SilentClearOnly)) {
        // Cleared lines the scratch keeps (told) are no sale: none is open, and the next key
        // empties them first.
        if (!clearClick())
            Sal_New = 1;
        Chg_Sal_No.clear();
    }
}
