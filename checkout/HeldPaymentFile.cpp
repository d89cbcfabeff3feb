/*
 * Keeps one held sale with its payments in a small text file in the program folder, and reads it
 * back strictly. text() and parse() are the two directions of one format: a fixed first line, name
 * and value lines, and a fixed last line. write() and read() put them on disk, while readable()
 * makes displayable lines from raw bytes, including those parse() refused.
 */
#include "checkout/HeldPaymentFile.h"

#include "core/NameValueLines.h"
#include "core/WholeFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>

namespace HeldPaymentFile {

namespace {

const QByteArray kFirstLine = "POS HELD PAYMENT 1";
const QByteArray kLastLine = "END";
// A few short values: anything longer is not this station's file.
constexpr qint64 kMaxBytes = 8 * 1024;
// Counts the first and last line too: a committing sale uses eight lines besides its payments,
// which leaves 24 for PAID.
constexpr int kMaxLines = 32;

}  // namespace

QString path() { return ProgramFolder::path(QStringLiteral("Held_Pay.TXT")); }

QByteArray text(const HeldSale& h)
{
    QList<QPair<const char*, QString>> v = {{"SAL_DATE", h.date}, {"MCH_NO", h.mchNo}, {"SAL_SEQ", h.seq}};
    for (const QString& paid : h.paid)
        v.append({"PAID", paid});
    // parse() takes the presence of COMMIT_TAB_MAIN as the sign of a committing sale, so these
    // lines must stay out otherwise.
    if (h.committing) {
        v.append({"COMMIT_TAB_MAIN", h.tabMain});
        v.append({"COMMIT_CHG_SAL_NO", h.chgSalNo});
        v.append({"COMMIT_TRANSACTION", QString::number(h.transactionId)});
    }
    return kFirstLine + '\n' + NameValueLines::text(v) + kLastLine + '\n';
}

bool parse(const QByteArray& text, HeldSale* out, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (text.size() > kMaxBytes)
        return fail(QStringLiteral("檔案過大 (%1 bytes)").arg(text.size()));
    QList<QByteArray> lines = text.split('\n');
    // The newline after the last line leaves an empty piece in the split, which would otherwise
    // hide END.
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty() || lines.first().trimmed() != kFirstLine)
        return fail(QStringLiteral("不是付款保留檔"));
    if (lines.size() > kMaxLines)
        return fail(QStringLiteral("行數過多 (%1)").arg(lines.size()));
    // Written whole, the file ends with its last line: without it, it was cut short.
    if (lines.size() < 2 || lines.constLast().trimmed() != kLastLine)
        return fail(QStringLiteral("檔案不完整"));
    // Filled locally and copied at the end, so *out is untouched when parsing fails.
    HeldSale h;
    QHash<QString, QString> v;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        QString name, value;
        if (!NameValueLines::read(lines.at(i), &name, &value))
            return fail(QStringLiteral("第 %1 行無法讀取").arg(i + 1));
        // PAID may repeat and keeps its file order. Any other repeated name keeps its last value,
        // and unknown names are ignored.
        if (name == QLatin1String("PAID"))
            h.paid << value;
        else
            v.insert(name, value);
    }
    for (const char* name : {"SAL_DATE", "MCH_NO", "SAL_SEQ"})
        if (!v.contains(QLatin1String(name)))
            return fail(QStringLiteral("缺少 %1").arg(QLatin1String(name)));
    if (h.paid.isEmpty())
        return fail(QStringLiteral("缺少付款資料"));
    h.date = v.value(QStringLiteral("SAL_DATE"));
    h.mchNo = v.value(QStringLiteral("MCH_NO"));
    h.seq = v.value(QStringLiteral("SAL_SEQ"));
    h.committing = v.contains(QStringLiteral("COMMIT_TAB_MAIN"));
    if (h.committing) {
        h.tabMain = v.value(QStringLiteral("COMMIT_TAB_MAIN"));
        h.chgSalNo = v.value(QStringLiteral("COMMIT_CHG_SAL_NO"));
        bool ok = false;
        h.transactionId = v.value(QStringLiteral("COMMIT_TRANSACTION")).toLongLong(&ok);
        // A missing transaction line reads as an empty text, fails the conversion and is refused
        // here.
        if (!ok || h.tabMain.isEmpty())
            return fail(QStringLiteral("存檔資料無法讀取"));
    }
    *out = h;
    return true;
}

bool write(const HeldSale& h, QString* error)
{
    return WholeFile::write(path(), text(h), error, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// error and bytes must point to objects. Once the file opens, bytes is filled even when parsing
// fails, so the caller can still show the content.
bool read(HeldSale* out, QString* error, QByteArray* bytes)
{
    QFile f(path());
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.fileName() + QStringLiteral(": ") + f.errorString();
        return false;
    }
    // One byte past the bound tells a file that is too long from one that fits.
    *bytes = f.read(kMaxBytes + 1);
    QString why;
    if (parse(*bytes, out, &why))
        return true;
    *error = f.fileName() + QStringLiteral(": ") + why;
    return false;
}

bool remove(QString* error)
{
    QFile f(path());
    // A file that is already gone counts as removed, so the call can be repeated.
    if (!f.exists() || f.remove())
        return true;
    *error = f.fileName() + QStringLiteral(": ") + f.errorString();
    return false;
}

QStringList readable(const QByteArray& bytes)
{
    QStringList out;
    // The cut may split a UTF-8 character; its remains decode to the replacement character and are
    // filtered out below.
    for (const QByteArray& line : bytes.left(kMaxBytes).split('\n')) {
        QString kept;
        for (const QChar c : QString::fromUtf8(line))
            if (c.isPrint() && c != QChar::ReplacementCharacter)
                kept += c;
        if (!kept.trimmed().isEmpty())
            out << kept.trimmed();
    }
    return out;
}

}  // namespace HeldPaymentFile
