// The income and expense voucher page "收支查詢": the vouchers of the business date with their
// lines, the voided vouchers, and the void of a voucher; entering the page with right 005 puts
// the sale screen on the voucher pair, leaving it puts it back on the sale pair.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/SilentRefusal.h"
#include "reports/SavedSaleVoid.h"
#include "sale/ListConnection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kVouConn = QStringLiteral("SQLCon_Loc");

const char* const kVoucherCaptions[][2] = {
    {"SAL_DATE", "日 期"}, {"SAL_NO", "單號"},       {"CO_NO", "發票"},   {"CO_CODE", "稅"},
    {"SAL_TIME", "時間"},  {"CST_NO", "會員代號"},   {"CLASS_NO", "班別"}, {"MAN_CODE", "收銀人"},
    {"SAL_AMT", "金額"},   {"DIS_TTT", "折讓"},      {"DISCOUNT", "折扣"},
};

TwwDBGridEx* voucherGrid(QWidget* parent, const char* name, QSqlQueryModel* model)
{
    auto* g = new TwwDBGridEx(parent);
    g->setObjectName(QLatin1String(name));
    g->setTwoColor(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() * 170 / 100 + 6);
    g->verticalHeader()->hide();
    g->setModel(model);
    return g;
}

}  // namespace

void TFPos_Shet::buildVoucherPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    Label78 = new QLabel(page);
    Label78->setObjectName(QStringLiteral("Label78"));
    QFont big = Label78->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    Label78->setFont(big);
    Label78->setStyleSheet(QStringLiteral("color: #FF0000;"));
    v->addWidget(Label78);
    CDS_Main = new QSqlQueryModel(this);
    CDS_Main->setObjectName(QStringLiteral("CDS_Main"));
    CDS_Mast = new QSqlQueryModel(this);
    CDS_Mast->setObjectName(QStringLiteral("CDS_Mast"));
    wwDBGridEx4 = voucherGrid(page, "wwDBGridEx4", CDS_Main);
    wwDBGridEx5 = voucherGrid(page, "wwDBGridEx5", CDS_Mast);
    v->addWidget(wwDBGridEx4, 3);
    v->addWidget(wwDBGridEx5, 2);
    auto* buttons = new QHBoxLayout;
    struct Btn {
        TGradBtn** field;
        const char* name;
        const char* caption;
        void (TFPos_Shet::*click)();
    };
    for (const Btn& b : {Btn{&GradBtn21, "GradBtn21", "作廢", &TFPos_Shet::GradBtn21Click},
                         Btn{&GradBtn23, "GradBtn23", "查明細", &TFPos_Shet::GradBtn23Click},
                         Btn{&GradBtn24, "GradBtn24", "查作廢明細", &TFPos_Shet::GradBtn24Click}}) {
        *b.field = new TGradBtn(QString::fromUtf8(b.caption), page);
        (*b.field)->setObjectName(QLatin1String(b.name));
        (*b.field)->setMinimumSize(110, 44);
        buttons->addWidget(*b.field);
        const auto click = b.click;
        connect(*b.field, &QAbstractButton::clicked, this, [this, click] { runEvent([&] { (this->*click)(); }); });
    }
    buttons->addStretch(1);
    v->addLayout(buttons);
    wwDBGridEx4->viewport()->installEventFilter(this);

    // A page the user picks on the tab bar runs the page change once it is current; the
    // program's own page changes (after a save, to the checkout page ...) run none.
    connect(bsSkinPageControl2->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        m_userPage = index != bsSkinPageControl2->currentIndex() ? index : -1;
    });
    connect(bsSkinPageControl2, &QTabWidget::currentChanged, this, [this](int index) {
        const bool chosen = index == m_userPage;
        m_userPage = -1;
        if (chosen)
            runEvent([this] { bsSkinPageControl2Change(); });
    });
}

void TFPos_Shet::bsSkinPageControl2Change()
{
    Vou_Granted = false;
    // The lists and their connection end first, after the link check: over a silent link
    // nothing of them waits on the server, and the lost link is told once the pair is set.
    const bool lost = closeVoucherLists();
    // A voucher being entered keeps its pair whatever page is chosen. A settled sale still on
    // the screen is none: its lines go with the next sale's first item.
    const bool voucherEntry = Sal_New != 1 && hasLines() && Tab_Main == QLatin1String("Loc_Main_V");
    const bool voucherPage = bsSkinPageControl2->currentWidget() == bsSkinTabSheet9;
    if (!voucherEntry && !voucherPage)
        End_Voucher_Mode();
    if (lost)
        ListConnection::tellLost();
    if (voucherEntry)
        return;
    if (voucherPage) {
        if (Chk_PersUse(Edit4->text(), QStringLiteral("005")) != 1)
            return;
        ListConnection::open(kVouConn);
        Vou_Granted = true;
        GradBtn23Click();
        Vou_Mode = 1;
        Tab_Main = QStringLiteral("Loc_Main_V");
        Tab_Mast = QStringLiteral("Loc_Mast_V");
        return;
    }
    Touch_First_Type();
}

bool TFPos_Shet::closeVoucherLists()
{
    return ListConnection::end(kVouConn, {CDS_Main, CDS_Mast}, ListConnection::End::Close);
}

void TFPos_Shet::dropVoucherLists()
{
    // The models hold results of the connection's driver: they go before the connection.
    wwDBGridEx4->setModel(nullptr);
    wwDBGridEx5->setModel(nullptr);
    delete CDS_Main;
    delete CDS_Mast;
    CDS_Main = CDS_Mast = nullptr;
    ListConnection::remove(kVouConn);
}

void TFPos_Shet::listVouchers(bool voided)
{
    const QString sql =
        QStringLiteral("SELECT SAL_DATE, SAL_NO, CO_NO, CO_CODE, SAL_TIME, CST_NO, CLASS_NO, MAN_CODE, SAL_AMT, DIS_TTT, "
                       "DISCOUNT, HU_PER, MCH_NO, REL_SAL, CASH, VISA FROM %1 WHERE SAL_DATE = ? "
                       "ORDER BY SAL_DATE, SAL_NO DESC")
            .arg(voided ? QStringLiteral("LOC_MAID_V") : QStringLiteral("LOC_MAIN_V"));
    Vou_Voided = voided;
    Label78->setText(voided ? QStringLiteral("作廢資料") : QString());
    ListConnection::fill(CDS_Main, QSqlDatabase::database(kVouConn, false), sql, {Edit1->text()});
    for (int c = 0; c < CDS_Main->columnCount(); ++c)
        for (const auto& k : kVoucherCaptions)
            if (CDS_Main->headerData(c, Qt::Horizontal).toString().compare(QLatin1String(k[0]), Qt::CaseInsensitive) == 0)
                CDS_Main->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(k[1]));
    wwDBGridEx4->setCurrentIndex(CDS_Main->index(0, 0));
    listVoucherLines();
}

void TFPos_Shet::listVoucherLines()
{
    const int row = wwDBGridEx4->currentIndex().row();
    const QString salNo = row >= 0 ? CDS_Main->index(row, 1).data().toString() : QString();
    // Lines whose product is not in LOC_PDC are not listed (a void still moves them).
    const QString sql = QStringLiteral("SELECT P.PDC_NAME, M.* FROM %1 M JOIN LOC_PDC P ON P.PDC_NO = M.PDC_NO "
                                       "WHERE M.SAL_DATE = ? AND M.SAL_NO = ? ORDER BY M.ORD_NO")
                            .arg(Vou_Voided ? QStringLiteral("LOC_MASD_V") : QStringLiteral("LOC_MAST_V"));
    ListConnection::fill(CDS_Mast, QSqlDatabase::database(kVouConn, false), sql, {Edit1->text(), salNo});
}

void TFPos_Shet::GradBtn23Click()
{
    if (Vou_Granted)
        listVouchers(false);
}

void TFPos_Shet::GradBtn24Click()
{
    if (Vou_Granted)
        listVouchers(true);
}

void TFPos_Shet::wwDBGridEx4MouseUp()
{
    if (Vou_Granted)
        listVoucherLines();
}

void TFPos_Shet::GradBtn21Click()
{
    if (!Vou_Granted)
        return;
    QString failure;
    [&] {
        const int row = wwDBGridEx4->currentIndex().row();
        if (row < 0 || row >= CDS_Main->rowCount())
            return;
        const QString date = CDS_Main->index(row, 0).data().toString();
        const QString no = CDS_Main->index(row, 1).data().toString();
        SavedSaleVoid::Found found = SavedSaleVoid::Found::None;
        if (!SavedSaleVoid::locate(DM->Database1(), QStringLiteral("LOC_MAIN_V"), QStringLiteral("LOC_MAID_V"), date,
                                   no, &found, &failure)
            || found != SavedSaleVoid::Found::InPair)
            return;
        if (Con_Form(QStringLiteral("\r\n< 當筆(收支資料/發票)是否作廢 ?\?!!")) != 1)
            return;
        if (SavedSaleVoid::run(DM->Database1(), SavedSaleVoid::voucherVoid(date, no, Edit1->text()), &failure) == SavedSaleVoid::Outcome::Moved)
            Msg_Box(QStringLiteral("當筆(銷售發票)已作廢... \r\r請按 [Enter] 鍵繼續."));
    }();
    GradBtn23Click();
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}
