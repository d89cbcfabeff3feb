/*
 * Turns one unchecked save into a short text of NAME=value lines and back, and keeps that text on
 * disk in the program folder. Writing goes through text; read and markPrinted both put the file's
 * bytes through parse before using them. The printed state is held either in the main file's first
 * line or in a marked copy beside it, and read looks at the copy only when the main file is
 * unmarked. Removal covers both files.
 */
#include "checkout/UncheckedSave.h"

#include "core/NameValueLines.h"
#include "core/WholeFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>

#include <unistd.h>

namespace UncheckedSaveFile {

namespace {

// New text starts with this line even when the save has printed set, so writing a save again
// yields an unmarked file.
const QByteArray kFirstLine = "POS SAVE CHECK 1";
// The first line of a file marked printed: as long as kFirstLine, so the mark overwrites it.
const QByteArray kPrintedLine = "POS SAVE KNOWN 1";
// The file holds a few short values; anything longer is not this station's file.
constexpr qint64 kMaxBytes = 16 * 1024;
// parse allows two pieces more, 66 in all: the first line, and the empty piece that split leaves
// after a final newline. Blank lines count too.
constexpr int kMaxLines = 64;

QString printedPath()
{
    return ProgramFolder::path(QStringLiteral("Save_Check_Printed.TXT"));
}

bool sameSave(const UncheckedSave& a, const UncheckedSave& b)
{
    // The strings must match exactly, without trimming. A transaction missing from both files is 0
    // on both sides and so counts as equal.
    return a.sale.Edit1 == b.sale.Edit1 && a.sale.Edit6 == b.sale.Edit6 && a.sale.Edit2 == b.sale.Edit2 &&
           a.transactionId == b.transactionId;
}

bool wholeNumber(const QString& text, qint64* out)
{
    // Empty text passes as 0, so a name absent from the file is no error; "12x" fails.
    bool ok = false;
    *out = text.toLongLong(&ok);
    return ok || text.isEmpty();
}

}  // namespace

QString path()
{
    return ProgramFolder::path(QStringLiteral("Save_Check.TXT"));
}

QByteArray text(const UncheckedSave& u)
{
    const SaleSnapshot& s = u.sale;
    QList<QPair<const char*, QString>> v = {
        {"SAL_DATE", s.Edit1},
        {"MCH_NO", s.Edit6},
        {"SAL_SEQ", s.Edit2},
        {"CHG_SAL_NO", s.Chg_Sal_No},
        {"TRANSACTION", QString::number(u.transactionId)},
        {"TAB_MAIN", s.Tab_Main},
        {"TAB_MAST", s.Tab_Mast},
        {"INV_NO", u.invoiceNumbers.join(QLatin1Char(','))},
        {"RESCUE", u.rescueFile},
    };
    const HeldPayments& p = u.paid;
    // No held flag is written: parse takes the presence of an AMOUNT line for it, so a payment not
    // held must leave its line out. A held top-up of 0 still writes its amount and comes back
    // held.
    if (p.approval.held) {
        v.append({"APPROVAL_MODE", p.approval.mode});
        v.append({"APPROVAL_AMOUNT", p.approval.amount});
    }
    if (p.topUp.held) {
        v.append({"TOPUP_CARD", p.topUp.cardNo});
        v.append({"TOPUP_AMOUNT", QString::number(p.topUp.amount)});
    }
    if (p.deduction.held) {
        v.append({"DEDUCTION_CARD", p.deduction.cardNo});
        v.append({"DEDUCTION_AMOUNT", p.deduction.amount});
        v.append({"DEDUCTION_BALANCE", p.deduction.balanceAfter});
    }
    return kFirstLine + '\n' + NameValueLines::text(v);
}

bool parse(const QByteArray& text, UncheckedSave* out, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The callers here stop reading at 16385 bytes, so the size reported for a longer file is
    // 16385, not its real length.
    if (text.size() > kMaxBytes)
        return fail(QStringLiteral("檔案過大 (%1 bytes)").arg(text.size()));
    const QList<QByteArray> lines = text.split('\n');
    const QByteArray first = lines.isEmpty() ? QByteArray() : lines.first().trimmed();
    if (first != kFirstLine && first != kPrintedLine)
        return fail(QStringLiteral("不是存檔待查檔"));
    if (lines.size() > kMaxLines + 2)
        return fail(QStringLiteral("行數過多 (%1)").arg(lines.size()));
    QHash<QString, QString> v;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        QString name, value;
        if (!NameValueLines::read(lines.at(i), &name, &value))
            return fail(QStringLiteral("第 %1 行無法讀取").arg(i + 1));
        // A name that occurs twice keeps its last value, and a name not looked up below is
        // ignored.
        v.insert(name, value);
    }
    // Filled locally and copied to the caller only after the last check, so a refused text leaves
    // *out as it was.
    UncheckedSave u;
    SaleSnapshot& s = u.sale;
    s.Edit1 = v.value(QStringLiteral("SAL_DATE"));
    s.Edit6 = v.value(QStringLiteral("MCH_NO"));
    s.Edit2 = v.value(QStringLiteral("SAL_SEQ"));
    s.Chg_Sal_No = v.value(QStringLiteral("CHG_SAL_NO"));
    s.Tab_Main = v.value(QStringLiteral("TAB_MAIN"));
    s.Tab_Mast = v.value(QStringLiteral("TAB_MAST"));
    if (s.Edit1.isEmpty() || s.Edit6.isEmpty() || s.Edit2.isEmpty() || s.Tab_Main.isEmpty() || s.Tab_Mast.isEmpty())
        return fail(QStringLiteral("缺少銷售日期、序號或銷售檔名"));
    qint64 topUp = 0;
    if (!wholeNumber(v.value(QStringLiteral("TRANSACTION")), &u.transactionId) ||
        !wholeNumber(v.value(QStringLiteral("TOPUP_AMOUNT")), &topUp))
        return fail(QStringLiteral("數值無法讀取"));
    u.rescueFile = v.value(QStringLiteral("RESCUE"));
    const QString numbers = v.value(QStringLiteral("INV_NO"));
    // Splitting an empty string would give a list of one empty number instead of an empty list.
    if (!numbers.isEmpty())
        u.invoiceNumbers = numbers.split(QLatin1Char(','));
    HeldPayments& p = u.paid;
    p.approval.held = v.contains(QStringLiteral("APPROVAL_AMOUNT"));
    p.approval.mode = v.value(QStringLiteral("APPROVAL_MODE"));
    p.approval.amount = v.value(QStringLiteral("APPROVAL_AMOUNT"));
    p.topUp.held = v.contains(QStringLiteral("TOPUP_AMOUNT"));
    p.topUp.cardNo = v.value(QStringLiteral("TOPUP_CARD"));
    p.topUp.amount = topUp;
    p.deduction.held = v.contains(QStringLiteral("DEDUCTION_AMOUNT"));
    p.deduction.cardNo = v.value(QStringLiteral("DEDUCTION_CARD"));
    p.deduction.amount = v.value(QStringLiteral("DEDUCTION_AMOUNT"));
    p.deduction.balanceAfter = v.value(QStringLiteral("DEDUCTION_BALANCE"));
    u.kept = true;
    u.printed = first == kPrintedLine;
    *out = u;
    return true;
}

bool write(const UncheckedSave& u, QString* error)
{
    // An older marked copy stays in place here; the sameSave test in read keeps it from marking a
    // different save.
    return WholeFile::write(path(), text(u), error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool read(UncheckedSave* out, QString* error)
{
    QFile f(path());
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.fileName() + QStringLiteral(": ") + f.errorString();
        return false;
    }
    // One byte past the bound tells a file that is too long from one that fits.
    const QByteArray bytes = f.read(kMaxBytes + 1);
    QString why;
    if (!parse(bytes, out, &why)) {
        if (error)
            *error = f.fileName() + QStringLiteral(": ") + why;
        return false;
    }
    // A marked copy of this same file (same sale and transaction) says what the file could not.
    QFile copy(printedPath());
    // The copy can only add the printed mark. If it is absent, unreadable or of another save, the
    // main file's result stands and no error is reported.
    UncheckedSave marked;
    if (!out->printed && copy.open(QIODevice::ReadOnly) && parse(copy.read(kMaxBytes + 1), &marked, &why) &&
        marked.printed && sameSave(marked, *out))
        out->printed = true;
    return true;
}

QString ofAnotherRegister(const UncheckedSave& u, const QString& mchNo)
{
    // Trimmed on both sides, so padding around a register number does not make it another
    // register.
    if (u.sale.Edit6.trimmed() == mchNo.trimmed())
        return {};
    return QStringLiteral("存檔待查檔 %1 是另一台收銀機 (機號 %2) 的結帳 (銷售序號 %3), 不是本機 (機號 %4) 的; "
                          "本機不查詢, 檔案保留不動.")
        .arg(path(), u.sale.Edit6, u.sale.salNo(), mchNo);
}

bool remove(QString* error)
{
    // The marked copy goes first: left alone, it would only ever match this same save.
    QFile::remove(printedPath());
    QFile f(path());
    // A file already gone counts as removed, so a repeated call succeeds. Whether the marked copy
    // could be deleted does not affect the result.
    if (!f.exists() || f.remove())
        return true;
    if (error)
        *error = f.fileName() + QStringLiteral(": ") + f.errorString();
    return false;
}

bool markPrinted(QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = path() + QStringLiteral(": ") + why;
        return false;
    };
    QByteArray bytes;
    {
        // The block closes this read handle before the file is opened again for writing.
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return fail(f.errorString());
        bytes = f.read(kMaxBytes + 1);
    }
    UncheckedSave u;
    QString why;
    // Checked before anything is overwritten, so a file that is not a save check never gets the
    // mark. One already marked passes and is marked again with the same bytes.
    if (!parse(bytes, &u, &why))
        return fail(why);
    QFile f(path());
    // ReadWrite keeps the contents, where WriteOnly alone would truncate them, and ExistingOnly
    // keeps a missing file from being created. Unbuffered hands the 16 bytes to the system before
    // fsync, which must succeed before the mark counts as made.
    if (f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered) &&
        f.write(kPrintedLine) == kPrintedLine.size() && ::fsync(f.handle()) == 0)
        return true;
    // Taken before close, which resets the error string.
    why = f.errorString();
    f.close();
    // The file itself refuses (made immutable, say): the marked copy beside it, whole.
    QByteArray marked = bytes;
    // Both first lines have the same length, so the rest of the bytes stay as they were and the
    // copy parses to the same sale and transaction, as sameSave requires.
    marked.replace(0, kPrintedLine.size(), kPrintedLine);
    QString copyError;
    if (WholeFile::write(printedPath(), marked, &copyError, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    return fail(why + QStringLiteral("; ") + copyError);
}

}  // namespace UncheckedSaveFile
