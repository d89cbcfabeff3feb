/*
 * Writes the key-audit and station-status rows, prompts for an amount and decides whether a
 * barcode prefix carries a price. The two writers hand their statements to one transaction helper,
 * so a delete and the insert that replaces it succeed or fail together. The prefix test has one
 * rule with the row read passed in as a function. The database overload supplies a query for it,
 * and the shortest overload supplies the global connection and extra prefix.
 */
#include "sale/PosAudit.h"

#include "core/SqlExec.h"

#include "core/Dialogs.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Two entries share the type "00005", so a type alone does not identify an entry of this table.
constexpr AuditKey kAuditKeys[] = {
    Audit::Drawer,       Audit::Unregistered,  Audit::Manager,      Audit::DeleteLine,   Audit::VoidSale0,
    Audit::VoidSale1,    Audit::StampPrice,    Audit::ManualAmount, Audit::AllowanceAll, Audit::AllowanceLine,
    Audit::AllowanceCancel, Audit::DiscountAll, Audit::DiscountLine, Audit::OnAccount,   Audit::DisplayFee,
    Audit::Institution,  Audit::CardRead,      Audit::CardTopUp,    Audit::CardCancel,   Audit::Hold,
    Audit::Recall,       Audit::SaleReturn,    Audit::Gift,         Audit::Exchange,     Audit::ShoppingCard,
    Audit::CardShoppingCard, Audit::PointsCash,
};

// Runs the statements in one transaction of db; rolls back on the first failure.
bool inTransaction(QSqlDatabase db, const std::function<bool(QSqlQuery&)>& body, QString* error)
{
    QSqlQuery q(db);
    if (!db.transaction()) {
        // The connection already runs the caller's transaction: the statements join it.
        if (body(q))
            return true;
        // Nothing is rolled back on this path: the transaction belongs to the caller, who must
        // undo it when false comes back.
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (body(q) && db.commit())
        return true;
    // When the commit fails the query itself has no error, so the text comes from the connection.
    // It is read before the rollback, which can replace the connection's last error.
    if (error)
        *error = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
    db.rollback();
    return false;
}


}  // namespace

std::span<const AuditKey> auditKeys() { return kAuditKeys; }

bool App_Key_Type(const QSqlDatabase& db, const AuditFields& f, const QString& keyType, const QString& keyName,
                  QString* error)
{
    // Read once, so the DELETE and the INSERT carry the same second even if the clock ticks
    // between them.
    const QString time = posClock().now().time().toString(QStringLiteral("HH:mm:ss"));
    return inTransaction(
        db,
        [&](QSqlQuery& q) {
            // IS NOT DISTINCT FROM also matches a NULL date, where "=" would match nothing and
            // leave a second row. The name is not compared: both whole-sale voids are "00005", so
            // one at 14:05:09 replaces the other written in that second.
            return execBound(q,
                       QStringLiteral("DELETE FROM LOC_KEY WHERE SAL_DATE IS NOT DISTINCT FROM ? "
                                      "AND SAL_TIME = ? AND KEY_TYPE = ?"),
                       {f.salDate, time, keyType}) &&
                   execBound(q,
                       QStringLiteral("INSERT INTO LOC_KEY (SAL_DATE, SAL_NO, MCH_NO, SAL_TIME, CLASS_NO, "
                                      "MAN_CODE, KEY_TYPE, KEY_NAME, TRN_CODE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {f.salDate, f.salNo, f.mchNo, time, f.classNo, f.manCode, keyType, keyName, QString("")});
        },
        error);
}

bool App_Key_Type(const QSqlDatabase& db, const AuditFields& f, const AuditKey& key, QString* error)
{
    return App_Key_Type(db, f, QString::fromLatin1(key.type), QString::fromUtf8(key.name), error);
}

bool Chk_Login(const QSqlDatabase& db, const QString& state, const QString& text, QString* error)
{
    return inTransaction(
        db,
        [&](QSqlQuery& q) {
            // The DELETE has no condition, which is what keeps the table at one row whatever it
            // held before.
            return execBound(q, QStringLiteral("DELETE FROM LOC_ST"), {}) &&
                   execBound(q, QStringLiteral("INSERT INTO LOC_ST (SID, SMEM) VALUES (?, ?)"), {state, text});
        },
        error);
}

QString StationStatus::text(const QString& state)
{
    if (state == QLatin1String(OffLine))
        return QStringLiteral("離線...");
    if (state == QLatin1String(Working))
        return QStringLiteral("作業...");
    if (state == QLatin1String(Ended))
        return QStringLiteral("結束...");
    return QString();
}

QString Get_Sea(int mode, const QString& pdcName)
{
    if (mode != 0)
        return QString();
    for (;;) {  // each round is one answer of the cashier
        // The item name is passed through for display; the answer starts out empty.
        const QString typed = Input_Data(pdcName, QStringLiteral("輸入(金額)_作業"), QStringLiteral("請輸入金額:>"),
                                         QString(), 8);
        if (typed.isEmpty())
            return QString();
        QString digits;
        // Keeps ASCII digits and drops the rest: "1,200" gives "1200", while "abc" leaves nothing
        // and the loop asks again. Full-width digits are dropped too.
        for (const QChar c : typed)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        if (!digits.isEmpty())
            return digits;
    }
}

QString Chk_Sea(const QString& prefix, const QString& extraPrefix,
                const std::function<std::optional<QString>(const QString& idNo)>& sdata)
{
    // The emptiness test matters: without it an empty prefix would equal an unset extra prefix and
    // answer "Y".
    if (!extraPrefix.isEmpty() && extraPrefix == prefix)
        return QStringLiteral("Y");
    const QString code = QStringLiteral("*") + prefix;
    // A two-character prefix such as "20" makes "*20" and is looked up; a three-character one
    // makes four characters and is answered without a read.
    if (code.size() > 3)  // no parameter code is longer
        return QStringLiteral("N");
    // The stored text is returned as it stands, so a row whose SDATA is NULL gives an empty text
    // and not "N".
    return sdata(code).value_or(QStringLiteral("N"));
}

QString Chk_Sea(const QSqlDatabase& db, const QString& prefix, const QString& extraPrefix)
{
    return Chk_Sea(prefix, extraPrefix, [&db](const QString& code) -> std::optional<QString> {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT SDATA FROM LOC_PUBL WHERE ID_NO = ?"));
        q.addBindValue(code);
        // A failed query and an absent row look the same to the rule, and both end as "N".
        if (!q.exec() || !q.next())
            return std::nullopt;
        return q.value(0).toString();
    });
}

QString Chk_Sea(const QString& prefix)
{
    // Without the data module there is no table to ask, so the extra prefix alone decides.
    if (!DM)
        return (!Sea_TT_Prefix.isEmpty() && Sea_TT_Prefix == prefix) ? QStringLiteral("Y") : QStringLiteral("N");
    return Chk_Sea(DM->Database1(), prefix, Sea_TT_Prefix);
}

QString Get_Plu(const QString&) { return QString(); }
