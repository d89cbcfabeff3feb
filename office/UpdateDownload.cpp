#include "office/UpdateDownload.h"

#include "core/StationDb.h"
#include "core/UpdateKey.h"
#include "office/CompanionNames.h"
#include "office/SignOnLogic.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTimeZone>

#include <unistd.h>

namespace {
const QString kKept = QStringLiteral(", 原檔保留.");
constexpr qint64 kNoteMax = 1024;                       // the announcement is one short line
constexpr qint64 kFileMax = qint64(1024) * 1024 * 1024;  // no companion is that large
constexpr qint64 kSignatureMax = 1024;                  // an Ed25519 signature is 64 bytes
const QString kDigest = QStringLiteral("Update/Sha256");
const QString kNewDigest = QStringLiteral("Update/Sha256New");
// The sink of a short answer (announcement, signature): a longer one is refused.
HttpFetch::Sink smallAnswer(QByteArray* into, qint64 max)
{
    return [into, max](const char* d, qint64 n) {
        if (into->size() + n > max)
            return false;
        into->append(d, n);
        return true;
    };
}

}  // namespace

QString UpdateDownload::fileName() { return QString::fromLatin1(Companion::Update.file); }

QString UpdateDownload::address()
{
    QSettings ini(ProgramFolder::path(QStringLiteral("FormBrannoc.ini")), QSettings::IniFormat);
    const QString fallback = StationSettings::value(QStringLiteral("Update/Host")) + QStringLiteral("/Quendal/src/");
    return QStringLiteral("http://") + ini.value(QStringLiteral("Fb/path"), fallback).toString() + fileName();
}

QDateTime UpdateDownload::newerThan() { return QDateTime(QDate(2013, 2, 5), QTime(0, 0), QTimeZone::utc()); }

UpdateDownload::UpdateDownload(const QString& url) : m_url(url)
{
    // Without head office's key no file can be told from a stranger's: nothing is fetched.
    m_key = StationSettings::value(UpdateKey::settingKey()).trimmed();
    if (m_key.isEmpty() || UpdateKey::fromText(m_key.toLatin1()).isEmpty()) {
        m_outcome = Outcome::Failed;
        m_reason = QStringLiteral("下載失敗: ") +
                   (m_key.isEmpty()                            ? QStringLiteral("未設定總部公鑰 ([Update] PublicKey), 不可下載")
                    : UpdateKey::smallOrder(m_key.toLatin1()) ? QStringLiteral("總部公鑰 ([Update] PublicKey) 為小階點, 不可使用, 不可下載")
                                                               : QStringLiteral("總部公鑰 ([Update] PublicKey) 格式錯誤, 不可下載")) +
                   kKept;
        return;
    }
    HttpFetch::Options o;
    o.url = url + QStringLiteral(".sha256");
    m_fetch = std::make_unique<HttpFetch>(o, smallAnswer(&m_note, kNoteMax));
}

// A download that did not finish leaves no temporary file.
UpdateDownload::~UpdateDownload() = default;

void UpdateDownload::dropFile() { m_file.reset(); }  // the temporary file removes itself

void UpdateDownload::reached(const char* step)
{
    if (afterStep)
        afterStep(step);
}

qint64 UpdateDownload::received() const
{
    if (m_stage == Stage::Signature)
        return m_size;
    return m_announced && m_fetch ? m_fetch->received() : 0;
}
double UpdateDownload::speed() const { return m_fetch ? m_fetch->speed() : 0.0; }

void UpdateDownload::fail(const QString& why)
{
    dropFile();
    m_outcome = Outcome::Failed;
    m_reason = QStringLiteral("下載失敗: ") + why + kKept;
}

void UpdateDownload::cancel()
{
    if (m_outcome != Outcome::Running)
        return;
    if (m_fetch)
        m_fetch->cancel();
    dropFile();
    m_outcome = Outcome::Cancelled;
    m_reason = QStringLiteral("下載已取消") + kKept;
}

bool UpdateDownload::step()
{
    if (m_outcome != Outcome::Running)
        return false;
    if (m_fetch->step())
        return true;
    switch (m_stage) {
    case Stage::Note:
        readNote();
        break;
    case Stage::File:
        fileReceived();
        break;
    case Stage::Signature:
        signatureReceived();
        break;
    }
    return m_outcome == Outcome::Running;
}

// A fetch of the announcement or the signature that did not bring a whole answer.
bool UpdateDownload::fetchFailed(const QString& what)
{
    const HttpFetch& f = *m_fetch;
    if (f.state() == HttpFetch::State::Done)
        return false;
    fail(f.state() == HttpFetch::State::HttpError
             ? QStringLiteral("%1 (HTTP %2)").arg(what).arg(f.httpCode())
             : QStringLiteral("%1 (%2)").arg(what, f.error().isEmpty() ? QStringLiteral("過長") : f.error()));
    return true;
}

void UpdateDownload::readNote()
{
    if (fetchFailed(QStringLiteral("無驗證資料")))
        return;
    static const QRegularExpression line(QStringLiteral("^\\s*([0-9A-Fa-f]{64})\\s+([0-9]{1,12})\\s*$"));
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(m_note));
    if (!m.hasMatch() || m.captured(2).toLongLong() > kFileMax) {
        fail(QStringLiteral("驗證資料格式錯誤"));
        return;
    }
    m_digest = m.captured(1).toLower().toLatin1();
    m_size = m.captured(2).toLongLong();
    m_announced = true;
    startFile();
}

void UpdateDownload::startFile()
{
    m_file = std::make_unique<QTemporaryFile>(ProgramFolder::path(fileName() + QStringLiteral(".XXXXXX")));
    if (!m_file->open()) {
        const QString why = m_file->errorString();
        fail(QStringLiteral("無法寫入 ") + fileName() + QStringLiteral(" (") + why + QStringLiteral(")"));
        return;
    }
    m_stage = Stage::File;
    HttpFetch::Options o;
    o.url = m_url;
    o.ifModifiedSince = newerThan();
    m_fetch = std::make_unique<HttpFetch>(o, [this](const char* d, qint64 n) {
        // Never more than announced: the transfer stops at the first byte past it.
        if (m_fetch->received() + n > m_size) {
            m_tooLong = true;
            return false;
        }
        m_hash.addData(QByteArrayView(d, n));
        return m_file->write(d, n) == n;
    });
}

void UpdateDownload::fileReceived()
{
    const HttpFetch& f = *m_fetch;
    switch (f.state()) {
    case HttpFetch::State::NotModified:
        dropFile();
        m_outcome = Outcome::Unchanged;
        m_reason = QStringLiteral("檔案沒有更新, 原檔保留.");
        return;
    case HttpFetch::State::HttpError:
        fail(QStringLiteral("HTTP %1").arg(f.httpCode()));
        return;
    case HttpFetch::State::Refused:
        fail(m_tooLong ? QStringLiteral("檔案大於公告大小") : QStringLiteral("無法寫入 ") + fileName());
        return;
    case HttpFetch::State::Failed:
        fail(f.error());
        return;
    case HttpFetch::State::Cancelled:
    case HttpFetch::State::Running:
        return;
    case HttpFetch::State::Done:
        break;
    }
    if (f.received() != m_size) {
        fail(QStringLiteral("檔案大小不符"));
        return;
    }
    if (QString::fromLatin1(m_hash.result().toHex()) != QString::fromLatin1(m_digest)) {
        fail(QStringLiteral("檔案驗證碼不符"));
        return;
    }
    m_stage = Stage::Signature;
    HttpFetch::Options o;
    o.url = m_url + QStringLiteral(".sig");
    m_fetch = std::make_unique<HttpFetch>(o, smallAnswer(&m_signature, kSignatureMax));
}

// The signature over the file as it stands on disk, read through a read-only mapping: the
// pages are the file's, which the kernel can drop, never a copy in the station's memory.
bool UpdateDownload::signatureMatches(QString* why)
{
    if (!m_file->flush() || ::fsync(m_file->handle()) != 0) {
        *why = QStringLiteral("無法寫入 ") + fileName() + QStringLiteral(" (") + m_file->errorString() + QStringLiteral(")");
        return false;
    }
    QFile written(m_file->fileName());
    if (!written.open(QIODevice::ReadOnly) || written.size() != m_size) {
        *why = QStringLiteral("無法讀取 ") + fileName() + QStringLiteral(" (") + written.errorString() + QStringLiteral(")");
        return false;
    }
    const uchar* data = m_size > 0 ? written.map(0, m_size) : nullptr;
    if (m_size > 0 && !data) {
        *why = QStringLiteral("無法讀取 ") + fileName() + QStringLiteral(" (") + written.errorString() + QStringLiteral(")");
        return false;
    }
    const bool ok = UpdateKey::verify(m_key, QByteArrayView(data, m_size), m_signature);
    if (data)
        written.unmap(const_cast<uchar*>(data));
    if (!ok)
        *why = QStringLiteral("總部簽章不符");
    return ok;
}

void UpdateDownload::signatureReceived()
{
    if (fetchFailed(QStringLiteral("無總部簽章")))
        return;
    QString why;
    if (!signatureMatches(&why)) {
        fail(why);
        return;
    }
    // Each step leaves a companion that starts: the old file under its stored digest until the
    // rename, then the new file under Sha256New, which a start takes and makes Sha256.
    const QString digest = QString::fromLatin1(m_digest);
    if (!StationSettings::setValue(kNewDigest, digest)) {
        why = QStringLiteral("無法儲存驗證碼 (") + StationSettings::filePath() + QStringLiteral(")");
        fail(why);
        SignOn::logError(why);
        return;
    }
    reached("digest-stored");
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QString error;
    if (!StationDb::moveIntoPlace(m_file->fileName(), ProgramFolder::path(fileName()), &error)) {
        if (!StationSettings::remove(kNewDigest))
            SignOn::logError(QStringLiteral("無法移除新驗證碼 (") + StationSettings::filePath() + QStringLiteral(")"));
        fail(QStringLiteral("無法寫入 ") + fileName() + QStringLiteral(" (") + error + QStringLiteral(")"));
        return;
    }
    m_file->setAutoRemove(false);  // it is the companion now
    m_file.reset();
    reached("renamed");
    // The companion is in place and starts under Sha256New already: a setting that cannot be
    // written now is logged, and the next start finishes the change.
    if (!StationSettings::setValue(kDigest, digest)) {
        SignOn::logError(QStringLiteral("無法儲存驗證碼 (") + StationSettings::filePath() + QStringLiteral(")"));
    } else {
        reached("digest-set");
        if (!StationSettings::remove(kNewDigest))
            SignOn::logError(QStringLiteral("無法移除新驗證碼 (") + StationSettings::filePath() + QStringLiteral(")"));
    }
    m_outcome = Outcome::Replaced;
    m_reason = QStringLiteral("已完成");
}
