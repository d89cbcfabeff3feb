// The promotion engine (Show_TOT) and the totals (Show_TOT_SUB) of the open sale: what they read
// from the station database, the screen texts and the calls to the checkout and the display.
// The computing lives in PromotionEngine and SaleTotals.
#include "sale/UPos_Shet.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/KeptReads.h"
#include "core/LogErr.h"
#include "core/Money.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "sale/OpenSaleTable.h"
#include "sale/PosLine.h"
#include "sale/PromotionEngine.h"
#include "sale/SaleTotals.h"
#include "sale/ShetRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// Runs a kept read; a failure is thrown, so the run ends with its message.
std::vector<QVariantList> readRows(KeptReads& reads, const char* sql, const QVariantList& binds, int maxRows = 100000)
{
    std::vector<QVariantList> rows;
    QString error;
    if (!reads.select(sql, binds, maxRows, &rows, &error))
        throw std::runtime_error(error.toStdString());
    return rows;
}

// A run that cannot read or write ends with its message in the box and in the error log (the
// box first: a log that cannot be written must not hide the error); the caller goes on with the
// lines as they were.
void tellRunError(const QString& text)
{
    Msg_Box(text);
    try {
        Log_Err(text);
    } catch (const std::exception&) {
    }
}

// Tot_Busy stays 1 while a run works and gets its earlier value back however the run ends.
struct BusyScope {
    int saved = Tot_Busy;
    BusyScope() { Tot_Busy = 1; }
    ~BusyScope() { Tot_Busy = saved; }
};

}  // namespace

KeptReads& TFPos_Shet::runReads()
{
    if (!m_runReads)
        m_runReads = std::make_unique<KeptReads>(DM->Database1());
    return *m_runReads;
}

SaleTotals::Input TFPos_Shet::totalsReads()
{
    // One statement for the three reads (each statement costs the engine a preparation):
    // 1 the sale's eco-cup and own-cup options; 2 the point promotion in force, its date window
    // and its time window each on its own; 3 the level bands of the member's class.
    const QString day = ShetRules::rocToGregorian(Edit1->text());
    const QString time = posClock().now().toString(QStringLiteral("HH:mm"));
    SaleTotals::Input in;
    in.classId = Ed_CLASS_ID->text();
    static const char* const kSql =
        "SELECT 1, ORD_NO, PDC_NO, PDC_NAME, U_PRICE, CAST(NULL AS DOUBLE PRECISION), "
        "CAST(NULL AS DOUBLE PRECISION) FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ? AND PDC_NAME IN (?, ?) "
        "UNION ALL SELECT 2, NULL, NULL, NULL, POINT_COUNT, NULL, NULL FROM (SELECT FIRST 1 POINT_COUNT FROM "
        "POINT_PROMOTION WHERE INI_DATE <= ? AND END_DATE >= ? AND INI_TIME <= ? AND END_TIME >= ? "
        "ORDER BY INI_DATE || MASTERBILLID DESC) "
        "UNION ALL SELECT 3, NULL, NULL, NULL, LO_AMT, HI_AMT, I_DISCOUNT FROM MEMDIS_LEVEL WHERE CLASS_ID = ?";
    const std::vector<QVariantList> rows =
        readRows(runReads(), kSql,
                 {Edit1->text(), Edit6->text() + Edit2->text(), QStringLiteral("環保杯"), QStringLiteral("自帶杯"), day,
                  day, time, time, in.classId.isEmpty() ? QVariant() : QVariant(in.classId)});
    std::optional<int> pointMult;
    std::vector<std::pair<double, SaleTotals::LevelBand>> bands;
    for (const QVariantList& r : rows) {
        switch (r.value(0).toInt()) {
        case 1:
            in.cupOptions.push_back({r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                                     Money::storedText(r.value(4))});
            break;
        case 2:
            pointMult = int(Money::whole(Money::storedText(r.value(4))));
            break;
        case 3:
            bands.push_back({r.value(4).toDouble(),
                             {Money::storedText(r.value(4)), Money::storedText(r.value(5)), Money::storedText(r.value(6))}});
            break;
        }
    }
    in.pointMult = pointMult.value_or(1);
    std::stable_sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& b : bands)
        in.bands.push_back(std::move(b.second));
    return in;
}

qint64 TFPos_Shet::showTotals(const std::vector<PosLine>& lines, SaleTotals::Input in)
{
    in.po2 = Point_Rate;
    in.cpt = Publ_Text(QStringLiteral("CPT"));
    in.a25 = Publ_Int(QStringLiteral("A25"));
    in.allowanceShown = Money::whole(Ed_DisTTT->text());

    // The member's own percent: a level band replaces it only while the band matches.
    const QString key = Edit1->text() + '|' + Edit6->text() + Edit2->text() + '|' + Edit13->text();
    if (key != m_levelKey) {
        m_levelKey = key;
        m_levelActive = false;
    }
    if (m_levelActive && Edit15->text() != m_levelSet)
        m_levelActive = false;  // the member lookup gave a new percent
    in.percent = m_levelActive ? m_levelBase : Edit15->text();

    const SaleTotals::Result r = SaleTotals::compute(lines, in);
    if (r.bandPercent) {
        if (!m_levelActive) {
            m_levelBase = Edit15->text();
            m_levelActive = true;
        }
        m_levelSet = *r.bandPercent;
        Edit15->setText(*r.bandPercent);
    } else if (m_levelActive) {
        Edit15->setText(m_levelBase);
        m_levelActive = false;
    }

    Point_Mult = in.pointMult;
    Point_Amt = r.points;
    Line_Count = r.lines;
    Tot_Qty = r.pieces;
    Ed_Tot->setText(Money::text(r.total));
    Ed_Sal_Amt->setText(Money::text(r.total));
    ED_THEA_AMT->setText(Money::text(r.surcharge));
    StatusBar1->setPanel(1, r.panel1);
    StatusBar1->setPanel(0, r.panel0);
    Ed_DisCount->setText(Money::text(r.discount));
    Ed_AccTOT->setText(Money::text(r.due));
    ED_VIP_UPOINT_OK->setText(Money::text(r.due));
    Label_sEND->setText(r.labelSend);
    Label65->setText(r.label65);
    Label67->setText(r.label67);
    Label_tot->setText(r.labelTot);
    DisTTT_Amt = Money::text(r.allowance);
    if (DisTTT_Fixed != 999)
        Ed_DisTTT->setText(DisTTT_Amt);
    return r.due;
}

void TFPos_Shet::Show_TOT_SUB()
{
    std::vector<PosLine> lines;
    QString error;
    if (!OpenSaleTable::load(DM->Tmp_Database(), &lines, &error)) {
        tellRunError(QStringLiteral("銷售明細讀取失敗: ") + error);
        return;
    }
    try {
        KeptReads::Batch reads(runReads());
        const SaleTotals::Input in = totalsReads();
        reads.end();
        showTotals(lines, in);
    } catch (const std::exception& e) {
        tellRunError(QStringLiteral("合計計算失敗: ") + QString::fromStdString(e.what()));
    }
}

void TFPos_Shet::Show_TOT()
{
    BusyScope busy;
    QSqlDatabase tmp = DM->Tmp_Database();
    std::vector<PosLine> lines;
    QString error;
    if (!OpenSaleTable::load(tmp, &lines, &error)) {
        tellRunError(QStringLiteral("銷售明細讀取失敗: ") + error);
        return;
    }
    const std::vector<PosLine> stored = lines;

    PromotionEngine::Input in;
    in.rules = {Publ_Int(QStringLiteral("A47")), Publ_Int(QStringLiteral("A24"))};
    in.member = {!Edit13->text().isEmpty(), Publ_Text(QStringLiteral("CPD")), Vip_Price_Mode};
    in.promotionsOn = Publ_Text(QStringLiteral("A97")) == "N";
    in.moment = ShetRules::rocToGregorian(Edit1->text()) + posClock().now().toString(QStringLiteral("HH:mm"));
    in.topUpItem = Publ_Text(QStringLiteral("IC4"));
    in.cardNo = IC_Card_No;
    in.cardBalance = IC_Balance;
    in.instSale = Inst_Sale;
    const PosLine fields = lineFromFields();
#define POS_LINE_SALE(column, field) in.sale.column = fields.column;
    POS_LINE_SALE_FIELDS(POS_LINE_SALE)
#undef POS_LINE_SALE

    PromotionEngine::Result res;
    Ed_MMS_DIS->setText(QStringLiteral("0"));
    IC_Use_Amt = 0;
    try {
        // What the run reads of the station database, once and in one read transaction: the
        // sale's group definitions and threshold promotions and the inputs of the totals.
        KeptReads::Batch reads(runReads());
        QSet<QString> bills, codes;
        for (const PosLine& l : lines) {
            if (!l.MMS.isEmpty() && l.V_Code == "*")
                bills.insert(l.MMS.trimmed());
            else
                codes.insert(l.Bar_Code);
        }
        // One statement per table, run once per bill id or code: a list of values in one
        // statement costs the engine far more to prepare than the runs of a short one.
        static const char* const kGroup =
            "SELECT FIRST 1 PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE FROM PTSALE WHERE MASTERBILLID = ? ORDER BY TEMPPRODID";
        for (const QString& id : std::as_const(bills)) {
            const std::vector<QVariantList> r = readRows(runReads(), kGroup, {id}, 1);
            if (!r.empty())
                in.groups.insert(id, {Money::storedText(r[0].value(0)), Money::storedText(r[0].value(1)),
                                      Money::storedText(r[0].value(2))});
        }
        if (in.promotionsOn && !codes.isEmpty()) {
            static const QByteArray kThreshold =
                QStringLiteral("SELECT %1 FROM PROMOTION WHERE TEMPPRODID = ? AND PSALE_FLAG STARTING WITH '5' AND "
                               "INI_DATE || INI_TIME <= ? AND END_DATE || END_TIME >= ?")
                    .arg(PromotionRow::selectList())
                    .toUtf8();
            for (const QString& code : std::as_const(codes))
                for (const QVariantList& r : readRows(runReads(), kThreshold.constData(), {code, in.moment, in.moment})) {
                    PromotionRow row = PromotionRow::fromValues(r);
                    in.thresholds[row.TEMPPRODID].push_back(std::move(row));
                }
        }
        const SaleTotals::Input totalsIn = totalsReads();
        reads.end();
        res = PromotionEngine::run(lines, in, [this, &totalsIn](const std::vector<PosLine>& l) {
            return showTotals(l, totalsIn);
        });
    } catch (const std::exception& e) {
        tellRunError(QStringLiteral("促銷計算失敗, 明細未變更: ") + QString::fromStdString(e.what()));
        return;
    }

    // The changed lines and the group rows, in one transaction.
    if (!tmp.transaction()) {
        tellRunError(QStringLiteral("促銷計算失敗, 明細未變更: ") + tmp.lastError().text());
        return;
    }
    std::vector<const PosLine*> changed;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!(lines[i] == stored[i]))
            changed.push_back(&lines[i]);
    bool ok = OpenSaleTable::store(tmp, changed, &error);
    if (ok) {
        QSqlQuery q(tmp);
        ok = q.exec(QStringLiteral("DELETE FROM MMS_Data"));
        if (!ok)
            error = q.lastError().text();
    }
    QSqlQuery insert(tmp);
    if (ok && !res.groupRows.empty()) {
        ok = insert.prepare(QStringLiteral("INSERT INTO MMS_Data (masterbillid, A_Qty, B_Price, C_Qty, D_Amt, E_Dis, "
                                           "F_Amt, G_Bas, H_Price, Y_Qty, Z_Amt, TXT_data) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"));
        if (!ok)
            error = insert.lastError().text();
    }
    for (const PromotionEngine::GroupRow& g : res.groupRows) {
        if (!ok)
            break;
        const QVariantList binds = {g.billId, g.A_Qty, g.B_Price, g.C_Qty, g.D_Amt,    g.E_Dis,
                                    g.F_Amt,  g.G_Bas, g.H_Price, g.Y_Qty, g.txtData()};
        for (int i = 0; i < binds.size(); ++i)
            insert.bindValue(i, binds.at(i));
        ok = insert.exec();
        if (!ok)
            error = insert.lastError().text();
    }
    insert.finish();
    if (!ok || !tmp.commit()) {
        if (ok)
            error = tmp.lastError().text();
        tmp.rollback();
        tellRunError(QStringLiteral("促銷計算失敗, 明細未變更: ") + error);
        Show_TOT_SUB();
        return;
    }
    if (res.storedThroughWrite)
        Tmp_Upd = 1;
    // The lines in memory are now the table's rows.
    for (size_t i = 0; i < lines.size(); ++i)
        if (!(lines[i] == stored[i]))
            OpenSaleTable::setWrittenConstants(lines[i]);

    // Stored-value top-ups against the card balance read before the sale.
    IC_Use_Amt = res.topUp;
    Inst_Sale = res.instSale;
    for (qint64 avail : res.topUpAvail) {
        fcImageBtn36->show();
        StatusBar1->setPanel(6, QStringLiteral("IC卡:") + IC_Card_No + QStringLiteral("   ") + QStringLiteral("餘:")
                                    + QStringLiteral("%1").arg(avail, 7, 10, QLatin1Char('0')));
        IC_Avail = Money::text(avail);
        Disp_Com_Open(6);
    }
    if (res.topUpCleared) {
        fcImageBtn36->hide();
        StatusBar1->setPanel(6, QString());
    }
    Ed_iTTT_Amt_N->setText(QStringLiteral("0"));
    Ed_MMS_DIS->setText(Money::text(res.groupDiscount));

    // 8. The grid follows the table again; the line ED_OR is the current line.
    const auto lineOf = [&lines](const QString& ordNo) -> const PosLine* {
        for (const PosLine& l : lines)
            if (l.Ord_No == ordNo)
                return &l;
        return nullptr;
    };
    if (!ED_OR->text().isEmpty() && lineOf(ED_OR->text()))
        setCurrentLine(ED_OR->text());
    refreshPosGrid(lines);

    // 9.
    auto copyTotals = [this] {
        FPOS_Rcv->La_Sal_Amt->setText(Ed_Tot->text());
        FPOS_Rcv->La_DisCount->setText(Ed_DisCount->text());
        FPOS_Rcv->La_DisTTT->setText(Ed_DisTTT->text());
    };
    if (FPOS_Rcv && Ed_Rel_Rcv->text() != "0") {
        copyTotals();
        FPOS_Rcv->Sub_Tot();
    }
    // 10. The current line as the run left it.
    if (const PosLine* cur = m_curOrdNo.isEmpty() ? nullptr : lineOf(m_curOrdNo))
        lineToFields(*cur);
    if (Disp_Hold == 6)
        Disp_Hold = 1;
    else if (Void_Busy != 999)
        Disp_Com_Open(1);

    const qint64 due = Money::whole(Ed_AccTOT->text());
    // 11. Coupons given with the sale.
    const qint64 a71 = Money::whole(Publ_Text(QStringLiteral("A71"))), a72 = Money::whole(Publ_Text(QStringLiteral("A72")));
    if (a71 > 0 && a72 > 0) {
        const qint64 n = a72 * (due / a71);
        if (n < 1) {
            StatusBar1->setPanel(3, QString());
            Ed_Mess->clear();
        } else {
            const QString text = QStringLiteral("送 抵用券> ") + Money::text(n) + QStringLiteral(" 張");
            StatusBar1->setPanel(3, text);
            Ed_Mess->setText(text);
            Edit12->setText(Money::text(n));
        }
    }
    // 12. Gift vouchers taken as coupons; gift tenders they do not cover are withdrawn.
    const qint64 a74 = Money::whole(Publ_Text(QStringLiteral("A74")));
    if (Publ_Text(QStringLiteral("A73")) == "Y" && a74 > 0) {
        const qint64 n = Money::whole(Publ_Text(QStringLiteral("A75"))) * (due / a74);
        if (n < 1) {
            StatusBar1->setPanel(5, QString());
            Ed_Mess->clear();
        } else {
            const QString text = QStringLiteral("禮券抵用券>") + Money::text(n) + QStringLiteral(" 元");
            StatusBar1->setPanel(5, text);
            Ed_Mess->setText(text);
        }
        if (!(n >= Money::whole(Ed_Give->text()) && n >= Money::whole(Ed_Cash_Give->text())) && FPOS_Rcv) {
            FPOS_Rcv->La_Give->setText(QStringLiteral("0"));
            FPOS_Rcv->La_Cash_Give->setText(QStringLiteral("0"));
            Ed_Cash_Give->setText(QStringLiteral("0"));
            copyTotals();
            FPOS_Rcv->Sub_Tot();
        }
    }
}
