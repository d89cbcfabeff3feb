// Members at the till: the lookup of the sale's member (Get_Vip) with its head-office spend and
// point figures, the member code (4002), the member button and the member page's saves.
#include "sale/UPos_Shet.h"

#include "core/ClientDataSet.h"
#include "core/Dialogs.h"
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "office/UVip_Inqu.h"
#include "office/UVip_InquA.h"
#include "office/UVip_Inqu_Sub.h"
#include "platform/SilentRefusal.h"
#include "sale/MemberLookup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using MemberLookup::Member;

namespace {

// Scan_Target back to sale entry when the member action ends, also by a refusal or an error,
// so that later scans go to the sale.
struct ScanTargetReset {
    ~ScanTargetReset() { Scan_Target = 0; }
};

const QString kSpendError = QStringLiteral("  <會員兌換點數 Error>..( 後台 連線錯誤 )...");
const QString kPointError = QStringLiteral("  <會員積點 Error>..( 後台 連線錯誤 )...");

// One head-office query into ds. false when it did not complete: no service, a failed request
// (told by the remote-SQL client) or an error reply.
bool remote(ClientDataSet& ds, const QString& sql)
{
    if (!DataModHttp)
        return false;
    // Only these three exception kinds turn into false; another kind leaves through the caller.
    try {
        DataModHttp->Http_Query(ds, sql);
        return true;
    } catch (const SilentRefusal&) {
        return false;
    } catch (const RemoteSqlError&) {
        return false;
    } catch (const HttpError&) {
        return false;
    }
}

void showMemberPage(QTabWidget* pages, const QString& caption)
{
    // The loop runs on after a match, so of two tabs with the same caption the last is shown;
    // without a match the current page stays.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == caption)
            pages->setCurrentIndex(i);
}

}  // namespace

void TFPos_Shet::buildMemberControls()
{
    // The member's address and note sit on the member page, each with its save button.
    auto* page = bsSkinPageControl3->findChild<QWidget*>(QStringLiteral("bsSkinTabSheet12"));
    // Stays null when the page is not found or has no grid layout; the fields are then not moved
    // here, but the two buttons still exist for the connects below.
    auto* grid = page ? qobject_cast<QGridLayout*>(page->layout()) : nullptr;
    const auto mkSave = [page](const char* name) {
        auto* b = new TGradBtn(QStringLiteral("存"), page);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(48, 28);
        return b;
    };
    GradBtn3 = mkSave("GradBtn3");
    GradBtn11 = mkSave("GradBtn11");
    if (grid) {
        // The first row after those the grid already has, read once because adding widgets raises
        // rowCount.
        const int row = grid->rowCount();
        for (QLineEdit* e : {ED_MENE, Ed_Address})
            e->setParent(page);
        const auto caption = [page](const QString& text) {
            auto* l = new QLabel(text, page);
            l->setProperty("class", "caption");
            return l;
        };
        grid->addWidget(caption(QStringLiteral("備註")), row, 0);
        grid->addWidget(ED_MENE, row, 1, 1, 2);
        grid->addWidget(GradBtn3, row, 3);
        grid->addWidget(caption(QStringLiteral("住址")), row + 1, 0);
        grid->addWidget(Ed_Address, row + 1, 1, 1, 2);
        grid->addWidget(GradBtn11, row + 1, 3);
        // setParent hides a widget, so both fields have to be shown again.
        ED_MENE->show();
        Ed_Address->show();
    }
    connect(GradBtn3, &QAbstractButton::clicked, this, [this] { runEvent([this] { GradBtn3Click(); }); });
    connect(GradBtn11, &QAbstractButton::clicked, this, [this] { runEvent([this] { GradBtn11Click(); }); });
    connect(GradBtn9, &QPushButton::clicked, this, [this] { runEvent([this] { GradBtn9Click(); }); });
}

void TFPos_Shet::dropMemberKind()
{
    // Only while the kind is still the one the member set: one the cashier chose stays.
    if (!m_memberKind.isEmpty() && Ed_Inv3_SW->currentText() == m_memberKind)
        Inv_Kind_Reset();
    // Forgotten also when the cashier's own kind stayed, so a second call finds nothing to undo.
    m_memberKind.clear();
}

// Puts the sale back to having no member. Get_Vip comes here when a code was emptied after a
// member or when the lookup finds nobody; Edit13 is among the cleared fields, so an unknown code
// does not stay on the screen.
void TFPos_Shet::clearMember()
{
    dropMemberKind();
    Vip_OK_YN = QStringLiteral("N");
    MAN_SALE->setText(QStringLiteral("N"));
    SHET_YN->setText(QStringLiteral("N"));
    for (QLineEdit* e : {Edit13, Edit14, Edit15, Ed_Phone, Ed_Address, ED_MENE, ED_Service_ID, Ed_CLASS_ID})
        e->clear();
    // The station's own invoice switch again: Ini_Data takes it from A06 and makes it "N" when
    // there is no invoice port.
    Edit3->setText(m_invFlag);
    Vip_Price_Flag = 2;
    for (QLineEdit* e : {Ed_Vip_TAMT, ED_Vip_TPOINT, Ed_Vip_NAMT, Ed_Vip_NPOINT, Ed_Vip_UPOINT, ED_VIP_UPOINT_AMT})
        e->clear();
    // No member, no member's stored-value card, nor what its read kept for a top-up.
    IC_Card_No.clear();
    IC_Balance.clear();
    IC_Bal_New.clear();
    IC_Last_Bill.clear();
    IC_PIN_Code.clear();
    IC_Bill_Max.clear();
    IC_Topup_Amt = QStringLiteral("0");
    StatusBar1->setPanel(6, QString());
    forgetCardHolder();
    // With this empty, another Get_Vip on an empty code returns at once instead of clearing again.
    Vip_Prev_Code.clear();
}

// Fills the sale from the code in Edit13: find gives the candidates, a choice settles between
// several, then the invoice kind, the spend and the points follow from the member taken. An empty
// code clears the member only if Vip_Prev_Code is filled, so a caller that empties Edit13 must set
// that first.
void TFPos_Shet::Get_Vip()
{
    // Institution sale leaves the member fields as they are. institutionSale therefore sets
    // Inst_Sale to 0 before it calls here to have the member cleared.
    if (Inst_Sale == 1)
        return;
    setWindowTitle(QString());
    const QString code = Edit13->text();
    if (code.trimmed().isEmpty()) {
        if (!Vip_Prev_Code.isEmpty())
            clearMember();
        return;
    }
    QSqlDatabase db = DM->Database1();
    const MemberLookup::Keys keys{Vip_Inq_Mode, Publ_Text(QStringLiteral("A33")) == QLatin1String("Y"),
                                  Vip_Inq_Flag == 999};
    const std::vector<Member> rows = MemberLookup::find(db, code, keys);
    if (rows.empty()) {
        clearMember();
        return;
    }
    // The first row is the fallback; it stands unless a choice below leads to another member.
    Member m = rows.front();
    // After a card read no chooser opens, even when several rows match.
    const bool cardRead = Vip_Inq_Flag == 999 || !IC_Card_No.trimmed().isEmpty();
    if (rows.size() > 1 && !cardRead) {
        // "Y" is set at the end of a member action while Sal_New is 1; the code in Edit13 is then
        // used again without asking the cashier a second time.
        if (Vip_Keep != QLatin1String("Y")) {
            // Emptied so that an earlier choice cannot count: if the chooser leaves it empty, the
            // first row is taken.
            Pick_Value.clear();
            TFVip_Inqu_Sub chooser(rows, this);
            showModal(&chooser);
        } else {
            Pick_Value = code;
        }
        // A kept code that is no member's card number takes the first member found.
        if (!Pick_Value.isEmpty())
            if (const std::optional<Member> picked = MemberLookup::byCard(db, Pick_Value))
                m = *picked;
    }

    // From here on Edit13 holds the member's own ID, whatever was keyed; the head-office queries
    // and both page saves use it as their key.
    Edit13->setText(m.MEMBER_ID);
    Edit14->setText(m.MEMBER_NAME + ' ' + m.SERVICE_NAME);
    Edit15->setText(MemberLookup::discountPercent(m.iDIS));
    Edit11->setText(m.BUSINESS_NUM);
    Edit18->setText(m.BUSINESS_NUM);
    Ed_Address->setText(m.MEMBER_ADD);
    Ed_Phone->setText(m.MEMBER_PHONE);
    ED_CELL->setText(m.MOBILE_PHONE);
    ED_MENE->setText(m.NOTE);
    ED_Service_ID->setText(m.SERVICE_ID);
    // Must be set before the invoice kind below, which is chosen from this field.
    Edit3->setText(MemberLookup::invoiceSwitch(m.Tax_Code, m_invFlag));
    Ed_CLASS_ID->setText(m.CLASS_ID);
    MAN_SALE->setText(m.Man_Sale.isEmpty() ? QStringLiteral("N") : m.Man_Sale);
    SHET_YN->setText(m.SHET_YN.isEmpty() ? QStringLiteral("N") : m.SHET_YN);
    // Taken as it stands: an empty flag is neither "Y" (display fee) nor "N" (temporary item refused).
    Vip_OK_YN = m.VIP_OK;
    Vip_Price_Flag = MemberLookup::priceFlag(m.PRICE_FLAG);
    // Removes the figures of the member before, which would otherwise remain when A22 is off or a
    // query fails.
    for (QLineEdit* e : {Ed_Vip_TAMT, ED_Vip_TPOINT, Ed_Vip_NAMT, Ed_Vip_NPOINT, Ed_Vip_UPOINT, ED_VIP_UPOINT_AMT})
        e->clear();
    // The member's invoice setting sets the kind from "7"; a kind the member before set goes
    // back to "7" first, so the new member's setting applies.
    dropMemberKind();
    // Any other kind at this point is the cashier's choice and is left alone.
    if (Ed_Inv3_SW->currentText() == QLatin1String("7"))
        if (const auto kind = MemberLookup::invoiceKindFor(Edit3->text())) {
            Ed_Inv3_SW->setCurrentText(kind->kind);
            ED_Inv3_sw_Name->setText(kind->name);
            // "7" is the starting kind itself, so there would be nothing for dropMemberKind to
            // take back.
            if (kind->kind != QLatin1String("7"))
                m_memberKind = kind->kind;
        }

    const bool dated = !Edit1->text().trimmed().isEmpty();
    if (Publ_Text(QStringLiteral("A22")) == QLatin1String("Y") && dated) {
        const QString spend = Get_VipAMT();
        setWindowTitle(Edit14->text().trimmed() + QStringLiteral(">>") + spend);
    }
    // With A22 and PO1 both "Y" the points caption replaces the spend caption set just above.
    if (Publ_Text(QStringLiteral("PO1")) == QLatin1String("Y") && dated) {
        const QString points = Get_VipPOINT();
        setWindowTitle(Edit14->text().trimmed() + QStringLiteral("> ") + points);
    }
    if (MemberLookup::isBirthday(m.MEMBER_BIRTHDAY, Edit1->text()))
        Msg_Box(QStringLiteral("  祝你生日快樂!!!!.."));
    // The earlier code is used up; whoever empties Edit13 later has to set it again for the member
    // to be cleared.
    Vip_Prev_Code.clear();
}

// Runs up to four head-office queries through one dataset, taking each value out before the next
// query refills it. Returns the text for the window title, empty when a query failed.
QString TFPos_Shet::Get_VipAMT()
{
    const QString d = MemberLookup::gregorian(Edit1->text());
    const QString s = Publ_Text(QStringLiteral("A82"));
    const MemberLookup::SpendQueries q = MemberLookup::spendQueries(Edit13->text(), d, s);
    // Every query must complete: a failed one would show as a figure of 0.
    ClientDataSet ds;
    qint64 a1 = 0, a2 = 0, b = 0, u = 0;
    const auto sum = [&ds](const QString& sql, const char* field, qint64* out) {
        // A sum without a row counts as failed, not as 0.
        if (!remote(ds, sql) || ds.isEmpty())
            return false;
        *out = MemberLookup::micros(ds.FieldByName(QString::fromLatin1(field)));
        return true;
    };
    const auto opening = [&] {
        // Without an opening balance to ask for, b stays 0 and the step counts as done.
        if (!q.withOpening)
            return true;
        if (!remote(ds, q.opening))
            return false;
        // Here a missing row is no error: the member simply has no opening amount.
        b = ds.isEmpty() ? 0 : MemberLookup::micros(ds.FieldByName(QStringLiteral("BEFORE_AMT")));
        return true;
    };
    // The first failure stops the chain, so after a broken connection the remaining queries are
    // not sent.
    const bool ok = sum(q.sales, "A1", &a1) && sum(q.today, "A2", &a2) && opening() && sum(q.used, "U", &u);
    QString text;
    if (!ok) {
        Msg_Box(kSpendError);
    } else {
        const MemberLookup::Spend f = MemberLookup::spendFigures(a1, a2, b, u);
        // The same figures go into the amount and the point fields; the exchange panel mirrors the
        // point fields.
        Ed_Vip_TAMT->setText(f.yesterday);
        ED_Vip_TPOINT->setText(f.yesterday);
        Ed_Vip_NAMT->setText(f.today);
        Ed_Vip_NPOINT->setText(f.today);
        Ed_Vip_UPOINT->setText(f.used);
        ED_VIP_UPOINT_AMT->setText(f.available);
        text = f.text();
    }
    // After a failure the field is still empty from the clearing in Get_Vip, so the display gets 1
    // instead of 5.
    Disp_Com_Open(ED_VIP_UPOINT_AMT->text().isEmpty() ? 1 : 5);
    return text;
}

QString TFPos_Shet::Get_VipPOINT()
{
    // Reset first, so that an early return leaves no points of the member before.
    Vip_Point = QStringLiteral("0");
    Vip_Point_Cash = QStringLiteral("0");
    const MemberLookup::PointQueries q = MemberLookup::pointQueries(Edit13->text());
    ClientDataSet ds;
    if (!remote(ds, q.opening)) {
        Msg_Box(kPointError);
        return QString();
    }
    // No opening row ends the lookup without a message, and the points query is not sent.
    if (ds.isEmpty())
        return QString();
    const qint64 before = MemberLookup::micros(ds.FieldByName(QStringLiteral("BEFORE_POINT")));
    // At this step an empty reply is an error as well, unlike the opening query above.
    if (!remote(ds, q.points) || ds.isEmpty()) {
        Msg_Box(kPointError);
        return QString();
    }
    const MemberLookup::Points p = MemberLookup::pointFigures(
        before, MemberLookup::micros(ds.FieldByName(QStringLiteral("I_POINT"))),
        MemberLookup::micros(ds.FieldByName(QStringLiteral("U_POINT"))), Publ_Text(QStringLiteral("PO6")),
        Publ_Text(QStringLiteral("PO5")));
    Vip_Point = p.point;
    Vip_Point_Cash = p.cash;
    return p.text();
}

void TFPos_Shet::Key_Fun_Member()
{
    // While a card number or a balance above zero is held, the sale's member cannot be changed
    // here.
    if (!IC_Card_No.trimmed().isEmpty() || MemberLookup::micros(IC_Balance) > 0)
        return;
    App_Key_Type(QStringLiteral("00041"), QStringLiteral("輸入購物卡"));
    if (Publ_Text(QStringLiteral("A77")) == QLatin1String("Y") && Chk_Manager() != QLatin1String("OK"))
        return;
    const ScanTargetReset reset;
    Vip_Inq_Mode = Vip_Inq_Keys;
    Vip_Prev_Code.clear();
    if (!Ed_ID->text().isEmpty()) {
        Edit13->setText(Ed_ID->text().trimmed());
        Ed_ID->clear();
        Get_Vip();
    } else {
        // Remembered before the window opens: if the cashier leaves it with Edit13 empty, Get_Vip
        // can tell there was a member and clears the fields.
        Vip_Prev_Code = Edit13->text();
        Scan_Target = 2;
        {
            // The inner block destroys the window before the lookup runs, which may open a chooser
            // of its own.
            TFVip_Inqu inquiry(this);
            showModal(&inquiry);
        }
        if (!Edit13->text().isEmpty() || !Vip_Prev_Code.isEmpty())
            Get_Vip();
    }
    // A sale the member's invoice setting brings to print line by line goes onto the paper now.
    Inv_Prin_Loaded();
    Vip_Keep = Sal_New == 1 ? QStringLiteral("Y") : QString();
    // Set here too, ahead of the destructor, so that KeyIN_PUB below already runs with scans going
    // to the sale.
    Scan_Target = 0;
    Disp_Com_Open(Edit13->text().isEmpty() ? 1 : 4);
    // Code 2999 is passed through the ordinary key entry, as if the cashier had keyed it.
    if (Vip_OK_YN == QLatin1String("Y")) {
        Ed_ID->setText(QStringLiteral("2999"));
        KeyIN_PUB();
    }
}

void TFPos_Shet::GradBtn9Click()
{
    if (Refused_Until_Save_Checked())
        return;
    if (hasLines() && Tab_Main == QLatin1String("Loc_Main_V")) {
        Msg_Box(QStringLiteral("有收支資料處理,\r\r請按 [Enter] 鍵繼續."));
        return;
    }
    // Delivery is assumed while the window is open; the last line turns it to pick-up when no
    // member results.
    Take_Type->setText(QStringLiteral("外送"));
    showMemberPage(bsSkinPageControl3, QStringLiteral("會員資料"));
    const ScanTargetReset reset;
    Vip_Inq_Mode = Vip_Inq_Keys;
    Vip_Prev_Code = Edit13->text();
    Scan_Target = 2;
    {
        TFVip_InquA pad(this);
        showModal(&pad);
    }
    if (!Edit13->text().isEmpty() || !Vip_Prev_Code.isEmpty())
        Get_Vip();
    // A sale the member's invoice setting brings to print line by line goes onto the paper now.
    Inv_Prin_Loaded();
    // Stricter than in Key_Fun_Member: once the sale has lines the code is not kept.
    Vip_Keep = Sal_New == 1 && !hasLines() ? QStringLiteral("Y") : QString();
    Scan_Target = 0;
    Take_Type->setText(Edit13->text().trimmed().isEmpty() ? QStringLiteral("自取") : QStringLiteral("外送"));
}

void TFPos_Shet::GradBtn3Click()
{
    if (Edit13->text().isEmpty())
        return;
    // Edit13 must hold the member ID that Get_Vip put there. The values are bound, so a quote in
    // the note needs no escaping.
    execBoundOrThrow(DM->Database1(), QStringLiteral("UPDATE MEMBER SET NOTE = ? WHERE MEMBER_ID = ?"),
                     {ED_MENE->text(), Edit13->text()});
}

void TFPos_Shet::GradBtn11Click()
{
    if (Edit13->text().isEmpty())
        return;
    // Writes the address alone; a changed note needs its own button.
    execBoundOrThrow(DM->Database1(), QStringLiteral("UPDATE MEMBER SET MEMBER_ADD = ? WHERE MEMBER_ID = ?"),
                     {Ed_Address->text(), Edit13->text()});
}
