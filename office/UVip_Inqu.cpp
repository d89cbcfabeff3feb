/*
 * Lists, searches and edits members, shows their sales, and hands a member code back to the sale
 * screen. The key field EdKeyIn ties the parts together: picking, adding or saving a member puts
 * its number there, the sales tab queries by it, and Inqu_Publ reads it before closing. Edit1
 * holds the number that saving and deleting act on, so a member is picked first. After a change
 * the list is read again through openList instead of being patched in memory. While shown, the
 * window holds scan slot 2, and a scanned code takes the same way out as a typed one.
 */
#include "office/UVip_Inqu.h"

#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/StoredText.h"
#include "office/VipInquLogic.h"
#include "platform/SilentRefusal.h"
#include "sale/ListRows.h"
#include "sale/PagedGrid.h"
#include "sale/PagedRows.h"
#include "sale/UPos_Shet.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

const char* const kListColumns =
    "MEMBER_ID, MEMBER_NAME, CARD_ID, MEMBER_PHONE, SERVICE_ID, MOBILE_PHONE, MEMBER_ADD, NOTE, MEMBER_BIRTHDAY, "
    "SERVICE_NAME, JOB_TITLE, INI_DATE, END_DATE, E_MAIL, DISABLE_FLAG, MEMBER_CLASSID, DISCOUNT, ID_NO, IDIS";

// The grids select one whole row and refuse editing, so a click handler needs nothing but the row
// number. The parent owns the returned view.
QTableView* mkGrid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The lists are read on the station connection into memory, so none of them stays open on it
// between keys; a failed read leaves the list as it was.
void setQuery(ListRows* m, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(DM->Database1());
    QString error;
    if (!execBound(q, sql, binds, &error))
        throw std::runtime_error(error.toStdString());
    m->take(q);
}

// The member list of openList: a key narrows it to the members whose card, phone, name, address
// or mobile holds it, by name and number.
PagedQuery memberList(const QString& key)
{
    PagedQuery q;
    q.select = QStringLiteral("SELECT %1 FROM MEMBER").arg(QLatin1String(kListColumns));
    if (key.isEmpty()) {
        q.keys = {{QStringLiteral("MEMBER_ID")}};
        return q;
    }
    // A substring test on the typed key, never a pattern.
    const QString p = QStringLiteral("POSITION(CAST(? AS VARCHAR(%1)) IN %2) > 0").arg(key.size());
    QStringList conds;
    for (const char* c : {"CARD_ID", "MEMBER_PHONE", "MEMBER_NAME", "MEMBER_ADD", "MOBILE_PHONE"}) {
        conds << p.arg(QString::fromLatin1(c));
        q.binds << key;
    }
    q.where = conds.join(QStringLiteral(" OR "));
    // Names can repeat, so MEMBER_ID follows as the second key to give rows of the same name a
    // fixed order.
    q.keys = {{QStringLiteral("MEMBER_NAME"), true}, {QStringLiteral("MEMBER_ID")}};
    return q;
}

// Looks the column up by name, so callers don't depend on the order of the select list. An unknown
// column or a negative row gives an empty string.
QString text(const ListRows* m, int row, const char* column)
{
    const int c = m->record().indexOf(QString::fromLatin1(column));
    return c < 0 || row < 0 ? QString() : m->data(m->index(row, c)).toString();
}

}  // namespace

TFVip_Inqu::TFVip_Inqu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVip_Inqu"));
    setWindowTitle(QStringLiteral("會員資料查詢作業......(會員代號/卡號/電話/身份證號/手機)"));
    resize(980, 640);
    // The models come first because mkGrid attaches them as it builds each view.
    m_members = new PagedRows(this);
    m_sales = new ListRows(this);
    m_lines = new ListRows(this);

    auto* root = new QVBoxLayout(this);
    EdKeyIn = new QLineEdit(this);
    EdKeyIn->setObjectName(QStringLiteral("EdKeyIn"));
    // The filter sees Enter in the key field before the line edit does; keyPressEvent deliberately
    // does nothing with Enter.
    EdKeyIn->installEventFilter(this);
    root->addWidget(EdKeyIn);

    bsSkinPageControl1 = new QTabWidget(this);
    bsSkinPageControl1->setObjectName(QStringLiteral("bsSkinPageControl1"));
    root->addWidget(bsSkinPageControl1, 1);

    auto* basic = new QWidget;
    bsSkinPageControl1->addTab(basic, QStringLiteral("基本資料"));
    auto* basicRow = new QHBoxLayout(basic);
    wwDBGridEx2 = mkGrid(basic, "wwDBGridEx2", m_members);
    followPages(wwDBGridEx2, m_members);
    basicRow->addWidget(wwDBGridEx2, 3);
    auto* side = new QVBoxLayout;
    basicRow->addLayout(side, 2);
    auto* form = new QFormLayout;
    const auto field = [this, form](QLineEdit*& e, const char* name, const QString& caption, int width) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // The limit also cuts text given through setText, which is why pickMember fills the fields
        // through setStoredText.
        e->setMaxLength(width);
        form->addRow(caption, e);
    };
    field(Edit1, "Edit1", QStringLiteral("代號"), 20);
    field(Edit5, "Edit5", QStringLiteral("姓名"), 20);
    field(Edit6, "Edit6", QStringLiteral("電話"), 20);
    field(Edit2, "Edit2", QStringLiteral("分機"), 10);
    field(Edit4, "Edit4", QStringLiteral("手機"), 15);
    field(Edit3, "Edit3", QStringLiteral("住址"), 50);
    field(Edit7, "Edit7", QStringLiteral("備註"), 50);
    // The number comes from Vip_No or from a picked row, never from typing, so a save can't be
    // pointed at another member by editing it.
    Edit1->setReadOnly(true);
    side->addLayout(form);

    auto* actions = new QGridLayout;
    const auto button = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without focus of its own, a button leaves the cursor in the field being edited when it
        // is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(40);
    };
    button(GradBtn1, "GradBtn1", QStringLiteral("新增"));
    button(GradBtn7, "GradBtn7", QStringLiteral("修改後存檔"));
    button(GradBtn3, "GradBtn3", QStringLiteral("清除"));
    button(GradBtn5, "GradBtn5", QStringLiteral("刪除"));
    button(GradBtn6, "GradBtn6", QStringLiteral("複製"));
    button(GradBtn4, "GradBtn4", QStringLiteral("查詢"));
    button(GradBtn2, "GradBtn2", QStringLiteral("關閉"));
    int i = 0;
    for (QPushButton* b : {GradBtn1, GradBtn7, GradBtn3, GradBtn5, GradBtn6, GradBtn4, GradBtn2}) {
        // Four buttons to a row: the sixth, with i = 5, lands in row 1, column 1.
        actions->addWidget(b, i / 4, i % 4);
        ++i;
    }
    side->addLayout(actions);

    auto* pad = new QGridLayout;
    const char* const captions[14] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "00", "<-", "清", "確定"};
    for (int n = 0; n < 14; ++n) {
        auto* b = new QPushButton(QString::fromUtf8(captions[n]), this);
        b->setObjectName(QStringLiteral("SBN%1").arg(n, 2, 10, QChar('0')));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(56, 40);
        SBN[n] = b;
        // Puts 1 to 9 first and 0 after them: n = 1 goes to position 0, n = 0 to position 9 (row
        // 2, column 1), and "00" with n = 10 stays at 10, right beside it.
        const int pos = n == 0 ? 9 : n <= 9 ? n - 1 : n;
        pad->addWidget(b, pos / 4, pos % 4);
        // The pad acts on press, not on release as the other buttons do.
        connect(b, &QPushButton::pressed, this, [this, n] { runEvent([this, n] { SBN00MouseDown(n); }); });
    }
    side->addLayout(pad);
    side->addStretch();

    auto* sales = new QWidget;
    bsSkinPageControl1->addTab(sales, QStringLiteral("會員銷售資料"));
    auto* salesRow = new QHBoxLayout(sales);
    wwDBGridEx1 = mkGrid(sales, "wwDBGridEx1", m_sales);
    wwDBGridEx3 = mkGrid(sales, "wwDBGridEx3", m_lines);
    salesRow->addWidget(wwDBGridEx1, 1);
    salesRow->addWidget(wwDBGridEx3, 2);

    const auto on = [this](QPushButton* b, void (TFVip_Inqu::*m)()) {
        connect(b, &QPushButton::clicked, this, [this, m] { runEvent([this, m] { (this->*m)(); }); });
    };
    on(GradBtn1, &TFVip_Inqu::GradBtn1Click);
    on(GradBtn7, &TFVip_Inqu::GradBtn7Click);
    on(GradBtn3, &TFVip_Inqu::GradBtn3Click);
    on(GradBtn5, &TFVip_Inqu::GradBtn5Click);
    on(GradBtn6, &TFVip_Inqu::GradBtn6Click);
    on(GradBtn4, &TFVip_Inqu::GradBtn4Click);
    // Closing this way rejects the dialog and leaves the sale screen's member fields as they were.
    connect(GradBtn2, &QPushButton::clicked, this, [this] {
        EdKeyIn->setFocus();
        reject();
    });
    connect(wwDBGridEx2, &QTableView::clicked, this,
            [this](const QModelIndex& i) { runEvent([this, i] { pickMember(i.row()); }); });
    connect(wwDBGridEx1, &QTableView::clicked, this,
            [this](const QModelIndex& i) { runEvent([this, i] { pickSale(i.row()); }); });
    // A click on a line of the member's sale picks the member the list stands on.
    connect(wwDBGridEx3, &QTableView::clicked, this,
            [this] { runEvent([this] { pickMember(wwDBGridEx2->currentIndex().row()); }); });
    // Connected after both tabs were added, so the index change caused by adding the first tab
    // doesn't reach the handler.
    connect(bsSkinPageControl1, &QTabWidget::currentChanged, this,
            [this] { runEvent([this] { bsSkinPageControl1Change(); }); });
}

// Covers a window destroyed while still shown, when the base destructors can no longer reach this
// class's hideEvent. The slot is emptied only if it still points here, so a receiver that has
// since taken it over stays registered.
TFVip_Inqu::~TFVip_Inqu()
{
    if (ScanReceivers::get(2) == this)
        ScanReceivers::set(2, nullptr);
}

void TFVip_Inqu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ScanReceivers::set(2, this);
    runEvent([this] { FormShow(); });
}

void TFVip_Inqu::hideEvent(QHideEvent* event)
{
    if (ScanReceivers::get(2) == this)
        ScanReceivers::set(2, nullptr);
    QDialog::hideEvent(event);
}

// Resets the window on show, so a reused instance starts with the full list and an empty key.
// Selecting the first row from code emits no clicked signal; the member fields therefore stay
// empty until a row is clicked.
void TFVip_Inqu::FormShow()
{
    EdKeyIn->clear();
    setWindowTitle(QStringLiteral("會員資料查詢作業......(會員代號/卡號/電話/身份證號/手機)"));
    openList(QString(), QString());
    clearFields();
    bsSkinPageControl1->setCurrentIndex(0);
    EdKeyIn->setFocus();
}

// standOn goes with an empty key: that list is ordered by MEMBER_ID alone, so one value fixes the
// position. A searched list is ordered by name and number and would need both values.
void TFVip_Inqu::openList(const QString& key, const QString& standOn)
{
    const PagedQuery list = memberList(key);
    int row = 0;
    if (standOn.isEmpty())
        m_members->openFirst(list);
    else
        row = m_members->openAt(list, {standOn});
    // A negative row from openAt falls back to the first row; an empty list gets no selection.
    if (m_members->rowCount() > 0)
        wwDBGridEx2->selectRow(std::max(row, 0));
}

void TFVip_Inqu::clearFields()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7})
        e->clear();
}

// An empty key means a sale without a member: the flag goes to "N" and the sale's three member
// fields are emptied. Otherwise the code passes through inquiryCode into Edit13. Without a sale
// screen nothing is handed over, but the window still closes.
void TFVip_Inqu::Inqu_Publ()
{
    // Taken before EdKeyIn is cleared further down.
    const QString code = EdKeyIn->text();
    if (FPos_Shet) {
        if (code.isEmpty()) {
            Vip_OK_YN = QStringLiteral("N");
            for (QLineEdit* e : {FPos_Shet->Edit13, FPos_Shet->Edit14, FPos_Shet->Edit15})
                e->clear();
        } else {
            FPos_Shet->Edit13->setText(VipInqu::inquiryCode(code));
        }
    }
    Vip_Keep.clear();
    EdKeyIn->clear();
    EdKeyIn->setFocus();
    accept();
}

QString TFVip_Inqu::Vip_No()
{
    return VipInqu::nextMemberNo(DM->Database1(), Store_No);
}

void TFVip_Inqu::App_Data()
{
    using VipInqu::dropApostrophes;
    // A new member's card number starts out equal to its member number, hence Edit1 twice.
    // Apostrophes are dropped from name, address and note; phone, extension and mobile are stored
    // as typed.
    execBoundOrThrow(DM->Database1(),
                     QStringLiteral("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE, SERVICE_ID, "
                                    "MOBILE_PHONE, MEMBER_ADD, NOTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {Edit1->text(), Edit1->text(), dropApostrophes(Edit5->text()), Edit6->text(), Edit2->text(),
                      Edit4->text(), dropApostrophes(Edit3->text()), dropApostrophes(Edit7->text())});
}

// The number has to be in Edit1 before App_Data reads it. Any number already shown is replaced, so
// pressing this on a picked member stores its data again as a new member. A failed insert throws
// before the list and the key field are touched.
void TFVip_Inqu::GradBtn1Click()
{
    Edit1->setText(Vip_No());
    App_Data();
    openList(QString(), Edit1->text());
    EdKeyIn->setText(Edit1->text());
}

// Writes the fields to the member whose number is in Edit1. The list is then reopened in full,
// standing on that member, even if a search had narrowed it before.
void TFVip_Inqu::GradBtn7Click()
{
    using VipInqu::dropApostrophes;
    // Only the shown columns change; CARD_ID and the rest keep their values.
    execBoundOrThrow(DM->Database1(),
                     QStringLiteral("UPDATE MEMBER SET MEMBER_NAME = ?, MEMBER_PHONE = ?, SERVICE_ID = ?, "
                                    "MOBILE_PHONE = ?, MEMBER_ADD = ?, NOTE = ? WHERE MEMBER_ID = ?"),
                     {dropApostrophes(Edit5->text()), Edit6->text(), Edit2->text(), Edit4->text(),
                      dropApostrophes(Edit3->text()), dropApostrophes(Edit7->text()), Edit1->text()});
    openList(QString(), Edit1->text());
    EdKeyIn->setText(Edit1->text());
}

void TFVip_Inqu::GradBtn3Click()
{
    clearFields();
}

// Deletes the member in Edit1, not the row selected in the grid. Only the MEMBER row is deleted
// here; the statement doesn't touch the sales in LOC_MAIN.
void TFVip_Inqu::GradBtn5Click()
{
    execBoundOrThrow(DM->Database1(), QStringLiteral("DELETE FROM MEMBER WHERE MEMBER_ID = ?"), {Edit1->text()});
    openList(QString(), QString());
    EdKeyIn->setText(text(m_members, 0, "MEMBER_ID"));
}

// Emptying the number turns the shown data into a draft for a new member: name, phone, mobile,
// address and note stay, while the extension has to be typed again. "新增" or "確定" then stores it
// under a fresh number.
void TFVip_Inqu::GradBtn6Click()
{
    Edit1->clear();
    Edit2->clear();
}

// An empty key leaves the list as it is. The fields are cleared in both cases, so a following save
// or delete can't act on the member shown before the search.
void TFVip_Inqu::GradBtn4Click()
{
    if (!EdKeyIn->text().isEmpty())
        openList(EdKeyIn->text(), QString());
    clearFields();
}

void TFVip_Inqu::pickMember(int row)
{
    // The row is -1 when a sale line is clicked while the member list has no current row.
    if (row < 0 || row >= m_members->rowCount())
        return;
    // This number is what the sales tab filters on and what "確定" hands over.
    EdKeyIn->setText(text(m_members, row, "MEMBER_ID"));
    // The columns are wider than the fields' typing limits: a stored value is shown whole, so
    // that saving a change to another field writes it back as it was.
    const std::pair<QLineEdit*, const char*> fields[] = {
        {Edit1, "MEMBER_ID"},    {Edit5, "MEMBER_NAME"}, {Edit6, "MEMBER_PHONE"}, {Edit2, "SERVICE_ID"},
        {Edit4, "MOBILE_PHONE"}, {Edit3, "MEMBER_ADD"},  {Edit7, "NOTE"}};
    for (const auto& [field, column] : fields)
        setStoredText(field, text(m_members, row, column));
}

void TFVip_Inqu::bsSkinPageControl1Change()
{
    if (bsSkinPageControl1->currentIndex() != 1)
        return;
    // The key field is compared with CST_NO as a whole, so part of a number or a name finds no
    // sales by that member. DESC belongs to SAL_NO alone: dates run upwards, and within one date
    // the highest number comes first.
    setQuery(m_sales,
             QStringLiteral("SELECT SAL_DATE, SAL_NO, REL_RCV FROM LOC_MAIN WHERE CST_NO = ? "
                            "ORDER BY SAL_DATE, SAL_NO DESC"),
             {EdKeyIn->text()});
    for (int c = 0; c < 3; ++c)
        m_sales->setHeaderData(c, Qt::Horizontal, QStringList({"日期", "單號", "金額"})[c]);
    // Loads the lines of the first sale at once, so the right-hand grid moves on from the sale
    // chosen earlier.
    pickSale(0);
}

void TFVip_Inqu::pickSale(int row)
{
    // A sale is identified by date and number together, so both are read from the clicked row and
    // bound.
    const QString date = text(m_sales, row, "SAL_DATE"), no = text(m_sales, row, "SAL_NO");
    setQuery(m_lines,
             // The first four columns also stand among l.*: the order names the table's column.
             QStringLiteral("SELECT l.ORD_NO, l.PDC_NAME, l.SAL_QTY, l.U_PRICE, l.* FROM LOC_MAST l WHERE "
                            "l.SAL_DATE = ? AND l.SAL_NO = ? ORDER BY l.ORD_NO"),
             {date, no});
    const QStringList caps = {"序", "品名", "數量", "單價"};
    for (int c = 0; c < caps.size(); ++c)
        m_lines->setHeaderData(c, Qt::Horizontal, caps[c]);
}

void TFVip_Inqu::SBN00MouseDown(int n)
{
    if (n <= 9) {
        EdKeyIn->setText(EdKeyIn->text() + QString::number(n));
    } else if (n == 10) {
        EdKeyIn->setText(EdKeyIn->text() + QStringLiteral("00"));
    } else if (n == 11) {
        QString t = EdKeyIn->text();
        // On an empty text, chop does nothing.
        t.chop(1);
        EdKeyIn->setText(t);
    } else if (n == 12) {
        EdKeyIn->clear();
    } else if (n == 13) {
        // A new member typed in the fields is added first and handed over.
        if (Edit1->text().isEmpty() &&
            (!Edit4->text().isEmpty() || !Edit5->text().isEmpty() || !Edit6->text().isEmpty()))
            GradBtn1Click();
        // If a member was just added, GradBtn1Click has put the new number into the key field, and
        // that is the code handed over here. An address, note or extension alone doesn't trigger
        // the add.
        Inqu_Publ();
    }
}

// Replaces whatever was typed and hands over at once, without the adding step that "確定" has.
void TFVip_Inqu::scanCode(const QString& code)
{
    EdKeyIn->setText(code);
    Inqu_Publ();
}

bool TFVip_Inqu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdKeyIn && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            runEvent([this] { Inqu_Publ(); });
            // Consumes the key, so neither the line edit nor the dialog handles the same Enter
            // again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Receives keys the focused child didn't use. Enter stops here because QDialog would answer it by
// clicking its default button; the closing keys reject and leave the sale's member alone.
void TFVip_Inqu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F6: reject(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return;  // Enter belongs to the key field
    default: QDialog::keyPressEvent(event);
    }
}
