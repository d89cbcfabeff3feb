#include "core/GlobalRoutines.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationPasswords.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

const QString kPressEnter = QStringLiteral(" \r\r請按 [Enter] 鍵繼續.");

QSqlQuery run(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(DM->Database1());
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}

// ---- invoice numbers

struct Roll {
    QString useKey, invUse, invNoE, noIni;
};

std::optional<Roll> findRoll(const QString& useKey)
{
    QSqlQuery q = run(QStringLiteral("SELECT USE_KEY, INV_USE, INV_NOE, INV_NO_INI FROM LOC_WORD WHERE USE_KEY = ?"),
                      {useKey});
    if (!q.next())
        return std::nullopt;
    return Roll{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                q.value(3).toString().trimmed()};
}

// Moves the row read as `r` to a new number and state; the row is matched by what was read.
// A roll changed or removed since it was read matches no row: that is an error of the caller's
// action, as a failed post is, and no number is handed out.
void writeRoll(const Roll& r, const QString& invUse, const QString& useKey)
{
    QSqlQuery q = run(QStringLiteral("UPDATE LOC_WORD SET INV_USE = ?, USE_KEY = ? "
                                     "WHERE USE_KEY = ? AND INV_USE = ? AND INV_NOE = ?"),
                      {invUse, useKey, r.useKey, r.invUse, r.invNoE});
    const int rows = q.numRowsAffected();
    if (rows != 1)
        throw std::runtime_error(QStringLiteral("發票號碼更新失敗: LOC_WORD %1 %2-%3 (%4 筆)")
                                     .arg(r.useKey, r.invUse, r.invNoE)
                                     .arg(rows)
                                     .toStdString());
}

bool wellFormed(const QString& no)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z]{2}[0-9]{8}$"));
    return re.match(no).hasMatch();
}

QString numberText(const QString& word, qint64 n) { return word + QStringLiteral("%1").arg(n, 8, 10, QChar('0')); }

// The lowest number the roll may step back to: the electronic range's first number, else
// the start of the 250-number paper roll that holds the last number.
qint64 firstNumber(const Roll& r)
{
    const qint64 end = r.invNoE.mid(2).toLongLong();
    bool ok = false;
    const qint64 ini = r.noIni.toLongLong(&ok);
    if (ok && r.noIni.size() == 8 && ini <= end)
        return ini;
    return end - (end % 1000) % 250;
}

void colour(bool red)
{
    if (Inv_Color_Hook)
        Inv_Color_Hook(red);
}

}  // namespace

void App_Publ(const QString& code, const QString& value, const QString& description)
{
    const QString memo = posClock().now().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    run(QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, ?) "
                       "MATCHING (ID_NO)"),
        {code, value, memo, description});
}

QString Date_Roc(const QString& date)
{
    bool ok = false;
    const int year = date.left(4).toInt(&ok);
    if (!ok)
        throw std::invalid_argument(("not a date: " + date).toStdString());
    return QStringLiteral("%1/%2/%3").arg(year - 1911, 3, 10, QChar('0')).arg(date.mid(5, 2), date.mid(8, 2));
}

QString Get_InvNo(const QString&, const QString& invSwitch) { return Get_InvNo(invSwitch); }

QString Get_InvNo(const QString& invSwitch)
{
    colour(false);
    if (Inv_Port == 0 || invSwitch != QLatin1String("Y") || !(Inv_Kind == 0 || Inv_Kind == 2 || Inv_Kind == 3))
        return {};

    std::optional<Roll> nn = findRoll(QStringLiteral("NN"));
    const std::optional<Roll> ov = findRoll(QStringLiteral("OV"));
    bool reopened = false;
    if (ov && !nn && Inv_Step == 9) {
        // Giving back the roll's last number: the roll was marked used up when that number was
        // handed out, so it becomes current again with that number next.
        writeRoll(*ov, ov->invUse, QStringLiteral("NN"));
        nn = findRoll(QStringLiteral("NN"));
        reopened = true;
    } else if (ov) {
        if (Inv_Out_Msg == 1)
            Msg_Box(QStringLiteral("發票已用完.<請換發票>...") + kPressEnter);
        if (Inv_Step == 1 && (Sal_New == 1 || Inv_Short == 9)) {
            if (Inv_Short == 9)
                Msg_Box(QStringLiteral("(發票不足)資料異常..\r\r請按 [Enter] 鍵繼續."));
            refuseSilently();
        }
        return {};
    }

    if (!nn || nn->invNoE.isEmpty() || !wellFormed(nn->invUse) || !wellFormed(nn->invNoE)) {
        Msg_Box(QStringLiteral("機器之發票 <未設定>...") + kPressEnter);
        return QStringLiteral("error");
    }

    const QString word = nn->invUse.left(2);
    const qint64 use = nn->invUse.mid(2).toLongLong();
    const qint64 left = nn->invNoE.mid(2).toLongLong() - use;
    if (left < 0)
        Inv_Short = 1;
    if (left <= Inv_Warn_Qty) {
        colour(true);
        if (Voice_On == QLatin1String("Y")) {
            if (left == 0) {
                Voice_Text = QStringLiteral("發票用完");
                Voice_Text2.clear();
            } else {
                Voice_Text = QStringLiteral("發票剩");
                Voice_Text2 = QString::number(left) + QStringLiteral("張");
            }
            if (Voice_Timer_Hook)
                Voice_Timer_Hook();
        }
    }

    QString result = nn->invUse;
    if (reopened) {
        Inv_Step = 0;
        return result;
    }
    if (Inv_Step == 1) {
        const InvTaken taken = Inv_Take_Core();
        if (taken.status == InvTaken::Taken)
            result = taken.number;
        else
            writeRoll(*nn, nn->invUse, QStringLiteral("OV"));  // a roll already past its end
        Inv_Step = 0;
    }
    if (Inv_Step == 9) {
        // A give-back always steps back one, never below the roll's first number.
        if (use - 1 >= firstNumber(*nn)) {
            result = numberText(word, use - 1);
            writeRoll(*nn, result, nn->useKey);
        }
        Inv_Step = 0;
    }
    return result;
}

InvTaken Inv_Take_Core()
{
    InvTaken t;
    if (findRoll(QStringLiteral("OV"))) {
        t.status = InvTaken::UsedUp;
        return t;
    }
    const std::optional<Roll> nn = findRoll(QStringLiteral("NN"));
    if (!nn || !wellFormed(nn->invUse) || !wellFormed(nn->invNoE))
        return t;
    const qint64 use = nn->invUse.mid(2).toLongLong();
    t.left = nn->invNoE.mid(2).toLongLong() - use;
    if (t.left < 0) {
        // The next number lies past the roll's end: nothing may be handed out from it.
        t.status = InvTaken::UsedUp;
        return t;
    }
    if (t.left > 0)
        writeRoll(*nn, numberText(nn->invUse.left(2), use + 1), nn->useKey);
    else
        writeRoll(*nn, nn->invUse, QStringLiteral("OV"));
    t.status = InvTaken::Taken;
    t.number = nn->invUse;
    return t;
}

bool Chk_UniNo(const QString& no)
{
    if (no.size() != 8)
        return false;
    int d[8];
    for (int i = 0; i < 8; ++i) {
        if (no[i] < QLatin1Char('0') || no[i] > QLatin1Char('9'))
            return false;
        d[i] = no[i].unicode() - '0';
    }
    static const int weight[8] = {1, 2, 1, 2, 1, 2, 4, 1};
    int s = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = d[i] * weight[i];
        s += p / 10 + p % 10;
    }
    // A seventh digit 7 gives 28, whose digit sum 10 may also count as 1.
    return s % 5 == 0 || (d[6] == 7 && (s + 1) % 5 == 0);
}

int Chk_PersUse(const QString& labNo, const QString& pgNo)
{
    const auto right = [&](const QString& who) {
        QSqlQuery q = run(QStringLiteral("SELECT APP_C FROM PERS_USE WHERE LAB_NO = ? AND PG_NO = ?"), {who, pgNo});
        if (!q.next())
            return std::optional<QString>();
        return std::optional<QString>(q.value(0).toString().trimmed());
    };
    const std::optional<QString> own = right(labNo);
    const QString admin = StationSettings::value(QStringLiteral("Station/Admin_Lab_No")).trimmed();
    if (!own && pgNo == QLatin1String("006") && !admin.isEmpty() && labNo.trimmed() == admin)
        return 1;
    if (own.value_or(QString()) == QLatin1String("Y"))
        return 1;

    const QString other = Input_Data(QString(), QStringLiteral("員工代號_作業"), QStringLiteral("請輸入<員工代號>:>"),
                                     QString(), 8)
                              .trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // An employee number with other characters is refused as typed, never read as another number.
    if (!digits.match(other).hasMatch() || right(other).value_or(QString()) != QLatin1String("Y")) {
        Msg_Box(QStringLiteral("無此權限...") + kPressEnter);
        return 0;
    }
    // Read and ended before the password is asked for.
    const QList<QSqlRecord> pers =
        readRows(DM->Database1(), QStringLiteral("SELECT PASSW FROM LOC_PERS WHERE LAB_NO = ?"), {other}, 1);
    const QString stored = pers.isEmpty() ? QString() : pers.first().value(0).toString().trimmed();
    const QString typed =
        Input_Data(QString(), QStringLiteral("<密碼>_作業"), QStringLiteral("請輸入<密碼>:>"), QStringLiteral("Y"), 8);
    if (stored.isEmpty() || typed.isEmpty() || !StationPasswords::equalConstantTime(typed, stored)) {
        Msg_Box(QStringLiteral("<密碼>錯誤...") + kPressEnter);
        return 0;
    }
    return 1;
}

namespace {
// Line numbers are stored as text of at least two digits ("01"), as the sale lines write them.
QString lineNo(int ordNo) { return QStringLiteral("%1").arg(ordNo, 2, 10, QChar('0')); }
}  // namespace

QString Read_MchNo()
{
    QFile f(ProgramFolder::path(QStringLiteral("MCH_NO.TXT")));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return QStringLiteral("ZZZZ");
    QStringList lines = Text950::decode(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line opens no line of its own
    if (lines.isEmpty())
        return {};
    QString last = lines.last();
    if (last.endsWith('\r'))
        last.chop(1);
    return last;
}

int Sum_Calorie(const QString& salDate, const QString& salNo, int ordNo, const QString& nameA, const QString& nameB)
{
    QSqlQuery q = run(QStringLiteral("SELECT PDC_NAME, CALORIE FROM LOC_MAST_ADD "
                                     "WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ? AND PDC_NAME IN (?, ?)"),
                      {salDate, salNo, lineNo(ordNo), nameA, nameB});
    int rows = 0;
    qint64 sum = 0;
    while (q.next()) {
        ++rows;
        if (q.value(0).toString().trimmed() != nameB)
            continue;
        bool ok = false;
        const double c = q.value(1).toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(c))
            sum += qint64(std::llround(c));  // halves away from zero
    }
    return rows < 2 ? 0 : int(sum);
}
