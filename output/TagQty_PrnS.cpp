/*
 * Lets the operator mark the lines of the current order, set how many labels each gets, and print
 * labels or a bill from them. Edits go straight to Pos_Data and reload() then queries the table
 * again, so the grid shows what is stored; m_cur carries the current line's Ord_No across each
 * reload. Labels and bill are built from fresh reads of Pos_Data, not from the grid. The sale
 * screen behind FPos_Shet supplies the header texts and the label printer, and done() hands
 * control back to it on closing.
 */
#include "output/TagQty_PrnS.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/RawPrint.h"
#include "core/SqlExec.h"
#include "core/StationParams.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"
#include "output/CupLabel.h"
#include "output/OrderBill.h"
#include "output/SavedLines.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "sale/UPos_Shet.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTimer>

#include <iterator>

namespace {

struct Column {
    const char* field;
    const char* title;
};
// The order matters beyond the display: column 0 is drawn as the check box by PrintMarkModel, and
// column 1 is read by number wherever a row's Ord_No is needed.
const Column kColumns[] = {{"PRN_YN", "印"},   {"Ord_No", "序"},      {"pdc_show_tmp", "商品名稱"},
                           {"U_Price", "價"},  {"Sal_Qty", "量"},     {"Amt", "合計"},
                           {"Prn_Qty", "印張數"}, {"Temp_No", "冷熱"}, {"Taste", "口味"},
                           {"Pdc_No", "商品代號"}};

QSqlDatabase tmp() { return DM->Tmp_Database(); }

// The "印" column as a check box: ticked for "Y".
class PrintMarkModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the view sees this change. The dialog reads m_model directly and gets the raw values,
    // and since an identity proxy keeps row numbers, a row clicked in the grid is the same row in
    // m_model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == 0) {
            const bool yes = QIdentityProxyModel::data(index, Qt::DisplayRole).toString() == QLatin1String("Y");
            if (role == Qt::CheckStateRole)
                return yes ? Qt::Checked : Qt::Unchecked;
            // Without the empty display value the letter would be drawn beside the box.
            if (role == Qt::DisplayRole)
                return QVariant();
        }
        return QIdentityProxyModel::data(index, role);
    }
};

TGradBtn* gradBtn(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new TGradBtn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setMinimumSize(90, 48);
    return b;
}

}  // namespace

// Builds the grid and the button column, connects them, and only then loads data: m_pickup and
// m_opened are taken from the sale before the first reload so that the opening line can be
// selected.
TFTagQty_PrnS::TFTagQty_PrnS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FTagQty_PrnS"));
    setWindowTitle(QStringLiteral("選印標籤"));
    resize(900, 560);
    auto* h = new QHBoxLayout(this);

    wwDBGridEx1 = new TwwDBGridEx(this);
    wwDBGridEx1->setObjectName(QStringLiteral("wwDBGridEx1"));
    wwDBGridEx1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGridEx1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGridEx1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGridEx1->verticalHeader()->hide();
    m_model = new QSqlQueryModel(this);
    auto* marks = new PrintMarkModel(this);
    marks->setSourceModel(m_model);
    wwDBGridEx1->setModel(marks);
    h->addWidget(wwDBGridEx1, 1);

    auto* side = new QVBoxLayout;
    Ed_Qty = new QLineEdit(this);
    Ed_Qty->setObjectName(QStringLiteral("Ed_Qty"));
    side->addWidget(Ed_Qty);
    fcButtonGroup1 = new QWidget(this);
    fcButtonGroup1->setObjectName(QStringLiteral("fcButtonGroup1"));
    auto* pad = new QGridLayout(fcButtonGroup1);
    const QStringList keys{"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", QStringLiteral("清除"), QStringLiteral("確定")};
    for (int i = 0; i < keys.size(); ++i) {
        auto* b = new QPushButton(keys[i], fcButtonGroup1);
        b->setObjectName(QStringLiteral("fcButtonGroup1_%1").arg(i));
        b->setMinimumSize(56, 44);
        // Three keys to a row: "0" has index 9 and lands in row 3, column 0, with the clear and
        // confirm keys to its right.
        pad->addWidget(b, i / 3, i % 3);
        // The caption is copied into the handler because keys is gone once the constructor
        // returns.
        connect(b, &QPushButton::clicked, this, [this, c = keys[i]] { runEvent([this, c] { keypadClick(c); }); });
    }
    side->addWidget(fcButtonGroup1);
    GradBtn6 = gradBtn("GradBtn6", QStringLiteral("全印"), this);
    GradBtn7 = gradBtn("GradBtn7", QStringLiteral("全不印"), this);
    GradBtn86 = gradBtn("GradBtn86", QStringLiteral("數量+"), this);
    GradBtn87 = gradBtn("GradBtn87", QStringLiteral("數量-"), this);
    GradBtn4 = gradBtn("GradBtn4", QStringLiteral("清除"), this);
    GradBtn5 = gradBtn("GradBtn5", QStringLiteral("標籤"), this);
    GradBtn85 = gradBtn("GradBtn85", QStringLiteral("帳單"), this);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(GradBtn6);
    row1->addWidget(GradBtn7);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(GradBtn86);
    row2->addWidget(GradBtn87);
    row2->addWidget(GradBtn4);
    auto* row3 = new QHBoxLayout;
    row3->addWidget(GradBtn5);
    row3->addWidget(GradBtn85);
    side->addLayout(row1);
    side->addLayout(row2);
    side->addLayout(row3);
    fcImageBtn4 = new QPushButton(QStringLiteral("標籤_印表處理"), this);
    fcImageBtn4->setObjectName(QStringLiteral("fcImageBtn4"));
    fcImageBtn1 = new QPushButton(QStringLiteral("結束"), this);
    fcImageBtn1->setObjectName(QStringLiteral("fcImageBtn1"));
    fcImageBtn1->setMinimumHeight(48);
    side->addWidget(fcImageBtn4);
    side->addStretch(1);
    side->addWidget(fcImageBtn1);
    h->addLayout(side);

    // The inner handler copies the member pointer, so it stays valid after this local helper is
    // gone.
    auto on = [this](QAbstractButton* b, void (TFTagQty_PrnS::*m)()) {
        connect(b, &QAbstractButton::clicked, this, [this, m] { runEvent([this, m] { (this->*m)(); }); });
    };
    on(GradBtn6, &TFTagQty_PrnS::GradBtn6Click);
    on(GradBtn7, &TFTagQty_PrnS::GradBtn7Click);
    on(GradBtn86, &TFTagQty_PrnS::GradBtn86Click);
    on(GradBtn87, &TFTagQty_PrnS::GradBtn87Click);
    on(GradBtn5, &TFTagQty_PrnS::GradBtn5Click);
    on(GradBtn85, &TFTagQty_PrnS::GradBtn85Click);
    // This clears only the entry field; the stored Prn_Qty keeps its value until a quantity is
    // written.
    connect(GradBtn4, &QAbstractButton::clicked, this, [this] { Ed_Qty->clear(); });
    connect(fcImageBtn1, &QPushButton::clicked, this, [this] { close(); });
    connect(wwDBGridEx1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { runEvent([this, i] { wwDBGridEx1MouseUp(i); }); });
    connect(wwDBGridEx1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { runEvent([this, i] { wwDBGridEx1DblClick(i); }); });

    // Six asterisks count as no number and leave m_pickup alone. Whether m_pickup is empty later
    // decides which sale number the labels carry.
    if (Chg_Pub_No.trimmed() != QLatin1String("******"))
        m_pickup = Chg_Pub_No.trimmed();
    if (FPos_Shet)
        m_opened = FPos_Shet->Pos_Current();
    reload();
    // No line is current yet, so an m_opened that matches no row falls back to the first row.
    makeCurrent(m_opened);
}

void TFTagQty_PrnS::reload()
{
    QStringList names;
    for (const Column& c : kColumns)
        names << QStringLiteral("\"%1\"").arg(QLatin1String(c.field));
    QSqlQuery q(tmp());
    // Ord_No is text, and as text "10" would sort before "9"; the cast orders by number. The
    // second key settles values of equal number, such as "1" and "01".
    q.exec(QStringLiteral("SELECT %1 FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER), Ord_No").arg(names.join(", ")));
    m_model->setQuery(std::move(q));
    // The model may load a large result in batches. Fetching to the end makes rowCount() cover the
    // whole table, which the row search and the jump to the last line depend on.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        m_model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kColumns[i].title));
    // The new query resets the model and with it the grid's selection, so the current line is
    // selected again.
    if (!m_cur.isEmpty())
        makeCurrent(m_cur);
}

// Finds the row by exact text comparison and makes it current. When nothing matches and a line is
// already current, m_cur stays as it is and no row is selected.
void TFTagQty_PrnS::makeCurrent(const QString& ordNo)
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->index(r, 1).data().toString() == ordNo) {
            m_cur = ordNo;
            wwDBGridEx1->selectRow(r);
            return;
        }
    }
    if (m_model->rowCount() > 0 && m_cur.isEmpty()) {
        m_cur = m_model->index(0, 1).data().toString();
        wwDBGridEx1->selectRow(0);
    }
}

// The column name goes into the SQL text, so callers pass fixed names. A missing line and a NULL
// value both come back as an empty string.
QString TFTagQty_PrnS::field(const QString& ordNo, const char* column) const
{
    QSqlQuery q = execBoundOrThrow(tmp(), QStringLiteral("SELECT %1 FROM Pos_Data WHERE Ord_No = ?").arg(QLatin1String(column)),
                                   {ordNo});
    return q.next() ? q.value(0).toString() : QString();
}

// The update reaches every row with this Ord_No, and the grid shows the change only after a
// reload().
void TFTagQty_PrnS::setField(const QString& ordNo, const char* column, const QString& value)
{
    execBoundOrThrow(tmp(), QStringLiteral("UPDATE Pos_Data SET %1 = ? WHERE Ord_No = ?").arg(QLatin1String(column)),
                     {value, ordNo});
}

void TFTagQty_PrnS::wwDBGridEx1MouseUp(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString ordNo = m_model->index(index.row(), 1).data().toString();
    // Anything other than "Y", an empty mark included, turns into "Y"; "Y" turns into "N".
    setField(ordNo, "PRN_YN", field(ordNo, "PRN_YN") == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y"));
    // Set before reload(), which selects the row of m_cur again.
    m_cur = ordNo;
    reload();
    Ed_Qty->setText(field(ordNo, "Prn_Qty"));
    Ed_Qty->setFocus();
}

void TFTagQty_PrnS::wwDBGridEx1DblClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString ordNo = m_model->index(index.row(), 1).data().toString();
    if (field(ordNo, "PRN_YN") != QLatin1String("Y"))
        setField(ordNo, "PRN_YN", QStringLiteral("N"));
    reload();
}

// Marks or unmarks all lines at once. Their Prn_Qty values stay as they were; only the sale
// screen's quantity field goes to 0.
void TFTagQty_PrnS::setAll(const QString& yn)
{
    execBoundOrThrow(tmp(), QStringLiteral("UPDATE Pos_Data SET PRN_YN = ?"), {yn});
    if (FPos_Shet)
        FPos_Shet->Ed_Prn_Qty->setText(QStringLiteral("0"));
    reload();
    // The last line becomes current and its quantity is shown. With no lines the entry field keeps
    // its text.
    if (m_model->rowCount() > 0) {
        makeCurrent(m_model->index(m_model->rowCount() - 1, 1).data().toString());
        Ed_Qty->setText(field(m_cur, "Prn_Qty"));
    }
}

void TFTagQty_PrnS::GradBtn6Click() { setAll(QStringLiteral("Y")); }
void TFTagQty_PrnS::GradBtn7Click() { setAll(QStringLiteral("N")); }

// Stores the quantity on the current line and mirrors it to the sale screen. With no current line
// only the mirror is written.
void TFTagQty_PrnS::writeQty(const QString& qty)
{
    if (!m_cur.isEmpty())
        setField(m_cur, "Prn_Qty", qty);
    if (FPos_Shet)
        FPos_Shet->Ed_Prn_Qty->setText(qty);
    reload();
}

// Digits only build up the entry field; nothing is stored until the confirm key, which does
// nothing while the field is empty.
void TFTagQty_PrnS::keypadClick(const QString& caption)
{
    if (caption == QStringLiteral("清除")) {
        Ed_Qty->clear();
        return;
    }
    if (caption == QStringLiteral("確定")) {
        if (!Ed_Qty->text().isEmpty())
            writeQty(Ed_Qty->text());
        return;
    }
    // While m_firstKey is set, a digit replaces the text shown; later digits are appended. With
    // "1" shown, pressing 2 and then 5 gives "2" and then "25".
    if (m_firstKey)
        Ed_Qty->clear();
    m_firstKey = false;
    Ed_Qty->setText(Ed_Qty->text() + caption);
}

void TFTagQty_PrnS::stepQty(int delta)
{
    // Counts from the text in the field, not from the stored value. Empty or non-numeric text
    // reads as 0, so plus gives 1, and minus gives -1, which is raised to 1. A field of "3" steps
    // down to "2".
    const qint64 n = std::max<qint64>(1, Ed_Qty->text().trimmed().toLongLong() + delta);
    Ed_Qty->setText(QString::number(n));
    writeQty(Ed_Qty->text());
}

void TFTagQty_PrnS::GradBtn86Click() { stepQty(1); }
void TFTagQty_PrnS::GradBtn87Click() { stepQty(-1); }

// Sends the setup commands, then the labels of each line chosen by CupLabel::reprinted, then the
// feed. The lines are read first, so a failed read sends nothing. When no line is chosen, setup
// and feed still go out.
void TFTagQty_PrnS::GradBtn5Click()
{
    TFPos_Shet* w = FPos_Shet;
    if (!w)
        return;
    // Straight to the printer: no status query, nothing kept for a replay.
    try {
        const QList<CupLabel::SaleLine> lines = SavedLines::labelLines(tmp(), QStringLiteral("Pos_Data"));
        for (const QByteArray& c : CupLabel::setup())
            w->Tag_Send(c);
        const int count = CupLabel::reprintCount(lines);
        int number = 0;
        // Taken once, so all labels of one run carry the same time.
        const QString time = posClock().now().toString(QStringLiteral("HH:mm"));
        for (const CupLabel::SaleLine& l : lines) {
            if (!CupLabel::reprinted(l))
                continue;
            // A line's labels are all composed before the first is sent, so a failure among them
            // puts none of that line on paper and the run goes on with the next line.
            QList<QList<QByteArray>> labels;
            try {
                // Without m_pickup the number comes from the current sale; with it, each line
                // brings the sale number it was saved under.
                const QString saleNo = w->Edit6->text() + (m_pickup.isEmpty() ? Chg_Sal_No : l.salNo.trimmed());
                CupLabel::Label label;
                label.storeName = Store_Name;
                label.takeType = w->Take_Type->text();
                label.storeTel = Store_Tel;
                label.date = l.salDate;
                label.time = time;
                label.count = count;
                // With m_pickup "A12" and a salNo of "0123", mid(2, 2) takes "23" and the label
                // shows "A12/23".
                label.pickup = m_pickup.isEmpty() ? Chg_Sal_No : m_pickup + QStringLiteral("/") + l.salNo.mid(2, 2);
                label.invName = SavedLines::invName(DM->Database1(), l.pdcNo.trimmed());
                label.uPrice = l.uPrice;
                label.tempNo = l.tempNo;
                label.taste = l.taste;
                label.calorie = CupLabel::calorieText(l.pdcNo.trimmed(), label.invName, l.calorieAdd, [&](const QString& o) {
                    return Sum_Calorie(l.salDate, saleNo, l.ordNo.trimmed().toInt(), QStringLiteral("無糖"), o);
                });
                for (int copy = 0; copy < CupLabel::prnQty(l); ++copy) {
                    // number counts the labels of earlier lines already sent. With quantities 2
                    // and 1 the first line gets 1 and 2, and the second gets 3. A line skipped by
                    // an error uses up no number.
                    label.number = number + copy + 1;
                    labels.push_back(CupLabel::commands(label));
                }
            } catch (const std::exception&) {
                Msg_Box(QStringLiteral("error_Bar_Code"));
                continue;
            }
            for (const QList<QByteArray>& one : labels) {
                ++number;
                for (const QByteArray& c : one)
                    w->Tag_Send(c);
            }
        }
        w->Tag_Send(CupLabel::feed());
    } catch (const std::exception& e) {
        Msg_Box(QStringLiteral("標簽機異常...(未開or無紙)"));
        // The log write has its own guard, so that a failing log does not throw out of this
        // handler.
        try {
            Log_Err(QStringLiteral("label reprint: %1").arg(QString::fromUtf8(e.what())));
        } catch (const std::exception&) {
        }
    }
}

// Gathers the bill's input from the sale screen, Pos_Data, the saved sale and the member record,
// then composes and prints it. A sale or member that is not found leaves its part of the input at
// its defaults and the bill still goes on.
void TFTagQty_PrnS::GradBtn85Click()
{
    TFPos_Shet* w = FPos_Shet;
    if (!w)
        return;
    OrderBill::Input in;
    in.pickupNo = m_pickup;
    in.salSeq = w->Edit2->text();
    in.takeType = w->Take_Type->text();
    in.chgSalNo = Chg_Sal_No;
    in.a31 = Read_Publ(QStringLiteral("A31"));
    in.mchNo = w->Edit6->text();
    in.date = w->Edit1->text();
    in.time = w->Edit7->text();
    in.storeName = Store_Name;
    in.cashierName = w->Edit5->text();
    in.reason = w->Ed_REASON->text();
    in.orgDate = field(m_cur, "ORG_date");
    in.orgNo = field(m_cur, "ORG_No");
    QSqlDatabase db = DM->Database1();
    QString headDate, headNo;
    // All lines go into the bill's input, whatever their print mark; PRN_YN plays no part here.
    QSqlQuery lines = execBoundOrThrow(tmp(), QStringLiteral("SELECT * FROM Pos_Data ORDER BY rowid"), {});
    while (lines.next()) {
        const QSqlRecord r = lines.record();
        auto t = [&](const char* f) { return r.value(QString::fromLatin1(f)).toString(); };
        in.lines << OrderBill::Line{t("Pdc_No"), SavedLines::invName(db, t("Pdc_No").trimmed()), t("Sal_Qty"), t("U_Price"),
                                    t("Amt"), t("Sal_Code"), t("Temp_No"), t("Taste")};
        // The first line with a non-empty ORG_No supplies both halves of the key, so date and
        // number belong together. With ORG_No values "", "0012" and "0015" the sale looked up is
        // "0012".
        if (headNo.isEmpty()) {
            headDate = t("ORG_date").trimmed();
            headNo = t("ORG_No").trimmed();
        }
    }
    // The reloaded order's own header: the saved sale its lines came from. Every read of the
    // station database ends before the bill goes to the printer, whose failure is shown.
    const QList<QSqlRecord> head = readRows(
        db, QStringLiteral("SELECT DIS_TTT, GIVE, DISCOUNT, REL_RCV, CHANGE, CST_NO FROM LOC_MAIN WHERE SAL_DATE = ? AND SAL_NO = ?"),
        {headDate, headNo}, 1);
    if (!head.isEmpty()) {
        const QSqlRecord& h = head.first();
        // Filled by position, so the SELECT above and the header's members must keep the same
        // order.
        in.header = {true, h.value(0).toString(), h.value(1).toString(), h.value(2).toString(),
                     h.value(3).toString(), h.value(4).toString(), h.value(5).toString()};
    }
    if (in.header.found && !in.header.cstNo.trimmed().isEmpty()) {
        const QList<QSqlRecord> member =
            readRows(db, QStringLiteral("SELECT * FROM MEMBER WHERE CARD_ID = ?"), {in.header.cstNo.trimmed()}, 1);
        if (!member.isEmpty()) {
            const QSqlRecord& r = member.first();
            auto t = [&](const char* f) {
                // The columns come from SELECT *, so each is looked up by name and a missing one
                // gives an empty string.
                const int i = r.indexOf(QString::fromLatin1(f));
                return i < 0 ? QString() : r.value(i).toString();
            };
            in.member = {true, t("MEMBER_NAME"), t("MEMBER_PHONE"), t("MOBILE_PHONE"), t("SERVICE_ID"), t("MEMBER_ADD"),
                         t("NOTE")};
        }
    }
    const QByteArray bill = OrderBill::compose(in);
    if (bill.isEmpty())
        return;  // no item line: no job
    // The row names the printer; without the row, the default printer.
    const QList<QSqlRecord> p = readRows(db, QStringLiteral("SELECT SDATA FROM LOC_PUBL WHERE ID_NO = 'P05'"), {}, 1);
    // A row whose SDATA is blank gives the same empty name as a missing row.
    const QString printer = p.isEmpty() ? QString() : p.first().value(0).toString().trimmed();
    Prn_Raw_Report(printer, QStringLiteral("123"), bill);
}

void TFTagQty_PrnS::keyPressEvent(QKeyEvent* e)
{
    // Handled here and not passed on; other keys keep the usual dialog behaviour, such as Escape
    // closing it.
    if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::ControlModifier)) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Closing a visible dialog by close() or Escape ends here through reject(), which makes this the
// one place for handing back to the sale screen.
void TFTagQty_PrnS::done(int r)
{
    if (!m_closing) {
        // Set before the work starts, so a second call during or after it goes straight to
        // QDialog::done and neither moves the sale's line nor starts the timer again.
        m_closing = true;
        // Every way out: the opening line current again, the staged line refreshed, and the
        // clear timer that ends the reloaded order.
        if (TFPos_Shet* w = FPos_Shet) {
            runEvent([w, this] {
                if (!m_opened.isEmpty())
                    w->Pos_Locate(m_opened);
                w->Show_Pub();
            });
            w->Timer_Clear->start();
        }
    }
    QDialog::done(r);
}
