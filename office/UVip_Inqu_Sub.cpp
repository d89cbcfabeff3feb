/*
 * Shows several matching members as a numbered list and puts the chosen one's card number into
 * Pick_Value. The constructor writes the members to a scratch table and shows that table in a
 * grid, while m_rows keeps the same members in the same order, so a grid row serves directly as an
 * index into it. Keys pressed in the grid are routed through eventFilter to keyPressEvent first.
 * Digits and the back and clear buttons move the current row through go, and pick takes whichever
 * row is current.
 */
#include "office/UVip_Inqu_Sub.h"

#include "core/Globals.h"
#include "core/ScratchTables.h"
#include "core/dm_POS.h"
#include "office/VipInquLogic.h"
#include "platform/SilentRefusal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

TFVip_Inqu_Sub::TFVip_Inqu_Sub(const std::vector<MemberLookup::Member>& rows, QWidget* parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("FVip_Inqu_Sub"));
    setWindowTitle(QStringLiteral("會員多筆資料查詢作業....."));
    resize(760, 480);

    // The list of this use: emptied, then one numbered row per member found, in order.
    QSqlDatabase db = DM->Tmp_Database();
    // Emptying and refilling form one transaction, so a failure halfway rolls back to the previous
    // contents instead of leaving a partial list.
    if (!db.transaction())
        throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery q(db);
    bool ok = q.exec(QStringLiteral("DELETE FROM VipInqu"));
    // Prepared once and executed for each member with fresh values. If the delete failed, ok skips
    // both this and the loop.
    ok = ok && q.prepare(QStringLiteral("INSERT INTO VipInqu (Ord_No, CARD_ID, MEMBER_NAME, MEMBER_ID, MEMBER_PHONE, "
                                        "ID_NO, MOBILE_PHONE) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    int n = 0;
    for (const auto& m : m_rows) {
        if (!ok)
            break;
        // Padding to four digits makes text order agree with numeric order: "0002" sorts before
        // "0010", where plain "10" would sort before "2".
        q.addBindValue(QStringLiteral("%1").arg(++n, 4, 10, QChar('0')));
        for (const QString& v : {m.CARD_ID, m.MEMBER_NAME, m.MEMBER_ID, m.MEMBER_PHONE, m.SERVICE_ID, m.MOBILE_PHONE})
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        const QString e = q.lastError().text();
        db.rollback();
        throw std::runtime_error(e.toStdString());
    }
    db.commit();

    m_model = new QSqlQueryModel(this);
    QStringList fields;
    // Columns and captions both come from vipInquSubGrid in the same order, so each header fits
    // its column.
    for (const auto& c : ScratchTables::vipInquSubGrid())
        fields << QString::fromLatin1(c.field);
    m_model->setQuery(QStringLiteral("SELECT %1 FROM VipInqu ORDER BY Ord_No").arg(fields.join(',')), db);
    int col = 0;
    for (const auto& c : ScratchTables::vipInquSubGrid())
        m_model->setHeaderData(col++, Qt::Horizontal, QString::fromUtf8(c.caption));

    auto* root = new QVBoxLayout(this);
    wwDBGridEx2 = new QTableView(this);
    wwDBGridEx2->setObjectName(QStringLiteral("wwDBGridEx2"));
    wwDBGridEx2->setModel(m_model);
    wwDBGridEx2->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGridEx2->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGridEx2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGridEx2->horizontalHeader()->setStretchLastSection(true);
    wwDBGridEx2->verticalHeader()->hide();
    // The table would otherwise take digits for its own keyboard search.
    wwDBGridEx2->installEventFilter(this);
    root->addWidget(wwDBGridEx2, 1);
    auto* buttons = new QHBoxLayout;
    const auto mk = [this, buttons](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(96, 44);
        buttons->addWidget(b);
    };
    mk(sPubNum_12, "sPubNum_12", QStringLiteral("倒退"));
    mk(sPubNum_13, "sPubNum_13", QStringLiteral("清除"));
    buttons->addStretch();
    mk(fcImageBtn33, "fcImageBtn33", QStringLiteral("MGR 關閉"));
    root->addLayout(buttons);
    connect(sPubNum_12, &QPushButton::clicked, this, [this] { runEvent([this] { sPubNum_12Click(); }); });
    connect(sPubNum_13, &QPushButton::clicked, this, [this] { runEvent([this] { sPubNum_13Click(); }); });
    connect(fcImageBtn33, &QPushButton::clicked, this, [this] { runEvent([this] { Close_pub(); }); });
    connect(wwDBGridEx2, &QTableView::clicked, this, [this](const QModelIndex& i) {
        runEvent([this, i] {
            // The clicked row is made current first, because pick reads the current row.
            go(i.row());
            pick();
        });
    });
    // Starts on the first member, so Enter can choose it without any typing.
    go(0);
    sInqKey.clear();
}

// Gives -1 when the grid has no current row; pick checks for it.
int TFVip_Inqu_Sub::currentRow() const
{
    const QModelIndex i = wwDBGridEx2->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// A row outside the list is ignored and the current one stays, so callers can pass on a computed
// row unchecked.
void TFVip_Inqu_Sub::go(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    wwDBGridEx2->selectRow(row);
    wwDBGridEx2->setCurrentIndex(m_model->index(row, 0));
}

// Hands chooserDigit the number typed so far, the new digit, the row count and the current row,
// then moves to the row it returns.
void TFVip_Inqu_Sub::typeDigit(QChar digit)
{
    go(VipInqu::chooserDigit(sInqKey, digit, m_model->rowCount(), currentRow()));
}

void TFVip_Inqu_Sub::sPubNum_12Click()
{
    go(VipInqu::chooserBack(sInqKey, m_model->rowCount(), currentRow()));
    wwDBGridEx2->setFocus();
}

// Forgets the typed number and returns to the first row, so the next digit begins a new number.
void TFVip_Inqu_Sub::sPubNum_13Click()
{
    sInqKey.clear();
    go(0);
    wwDBGridEx2->setFocus();
}

void TFVip_Inqu_Sub::pick()
{
    // Grid row and m_rows index agree because the grid is sorted by Ord_No, which was counted up
    // over m_rows. Changing that sort order would pick the wrong member.
    const int row = currentRow();
    if (row >= 0 && row < int(m_rows.size()))
        Pick_Value = m_rows[size_t(row)].CARD_ID;
    accept();
}

void TFVip_Inqu_Sub::Close_pub()
{
    reject();
}

void TFVip_Inqu_Sub::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    wwDBGridEx2->setFocus();
}

bool TFVip_Inqu_Sub::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == wwDBGridEx2 && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // Keys that keyPressEvent ignored, such as the arrows, give false here and go on to the
        // table, which moves the row itself.
        return event->isAccepted();
    }
    return QDialog::eventFilter(watched, event);
}

void TFVip_Inqu_Sub::keyPressEvent(QKeyEvent* event)
{
    const int k = event->key();
    // Accepted in advance and taken back in the last branch, so each handled key counts as used
    // without saying so itself.
    event->accept();
    runEvent([&] {
        // The digit is the distance from Key_0: Key_7 gives '0' + 7, the character '7'.
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            typeDigit(QChar('0' + (k - Qt::Key_0)));
        else if (k == Qt::Key_Backspace)
            sPubNum_12Click();
        else if (k == Qt::Key_F5)
            sPubNum_13Click();
        else if (k == Qt::Key_Return || k == Qt::Key_Enter)
            pick();
        else if (k == Qt::Key_Escape || k == Qt::Key_F1 || k == Qt::Key_F6)
            Close_pub();
        else
            event->ignore();
    });
}
