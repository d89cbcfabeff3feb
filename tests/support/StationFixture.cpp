#include "tests/support/StationFixture.h"

#include "core/Dialogs.h"
#include "core/StationDb.h"
#include "core/dm_POS.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QLockFile>
#include <QFileInfo>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The prepared station database: made by the creation script and the connect-time steps once,
// then copied by every fixture. It is kept under a key of what makes it (the creation
// statements and the build of the libraries that run the connect-time steps), so a test run
// after a change of either makes a new one, and every other run and test process reuses it.
QString templateKey()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(StationDb::creationStatements().join('\n').toUtf8());
    for (const char* lib : {POS_CORE_LIB, POS_PLATFORM_LIB}) {
        const QFileInfo fi(QString::fromUtf8(lib));
        h.addData(QStringLiteral("%1|%2|%3\n")
                      .arg(fi.absoluteFilePath())
                      .arg(fi.size())
                      .arg(fi.lastModified().toMSecsSinceEpoch())
                      .toUtf8());
    }
    return QString::fromLatin1(h.result().toHex().left(16));
}

void createTemplate(const QString& root, const QString& target)
{
    // Built in a folder of its own and renamed into place, so a reader never sees half a file.
    const QString work = QDir(root).filePath(QStringLiteral("make-%1").arg(QCoreApplication::applicationPid()));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    ProgramFolder::setHomeOverride(work);
    {
        TDM dm;
        int code = 0;
        if (!dm.Load(&code))
            qFatal("cannot create the template station database: %s", qUtf8Printable(dm.lastError()));
        dm.DataModuleDestroy();
    }
    ProgramFolder::setHomeOverride(QString());
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!QFile::rename(QDir(work).filePath("DATA/POS_LOC.GDB"), target))
        qFatal("cannot move the template station database into place");
    QDir(work).removeRecursively();
    // Templates of earlier builds are no longer used.
    const QString keep = QFileInfo(target).dir().dirName();
    for (const QFileInfo& d : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (d.fileName() != keep && !d.fileName().startsWith(QStringLiteral("make-")))
            QDir(d.absoluteFilePath()).removeRecursively();
}

QString templateDatabase()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    const QString root = QString::fromUtf8(POS_TEST_TEMPLATE_DIR);
    const QString target = QDir(root).filePath(templateKey() + QStringLiteral("/POS_LOC.GDB"));
    if (!QFileInfo::exists(target)) {
        // Test processes start together: one makes the template, the others wait for it.
        QDir().mkpath(root);
        QLockFile lock(QDir(root).filePath(QStringLiteral("make.lock")));
        lock.setStaleLockTime(0);  // stale only when its process is gone
        if (!lock.tryLock(300000))
            qFatal("cannot lock the template station database folder");
        if (!QFileInfo::exists(target))
            createTemplate(root, target);
        lock.unlock();
    }
    path = target;
    return path;
}

}  // namespace

void prepareStationFolder(const QString& home)
{
    const QString src = templateDatabase();
    QDir(home).mkpath("DATA");
    const QString dst = QDir(home).filePath("DATA/POS_LOC.GDB");
    QFile::remove(dst);
    if (!QFile::copy(src, dst))
        qFatal("cannot copy the template database");
    QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner);
}

void StationFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    prepareStationFolder(m_dir.path());
    ProgramFolder::setHomeOverride(m_dir.path());
    setDialogs(&dlg);
    setPosClock(&clock);
    DM = new TDM();
    int code = 0;
    ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
}

void StationFixture::TearDown()
{
    delete DM;
    DM = nullptr;
    setDialogs(nullptr);
    setPosClock(nullptr);
    setCompanions(nullptr);
    ProgramFolder::setHomeOverride(QString());
}

QString StationFixture::file(const QString& rel) const { return QDir(m_dir.path()).filePath(rel); }

QSqlDatabase StationFixture::db() const { return DM->Database1(); }

void StationFixture::exec(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << qPrintable(q.lastError().text()) << " in " << qPrintable(sql);
}

void StationFixture::execBlock(const QString& sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        ADD_FAILURE() << qPrintable(q.lastError().text()) << " in " << qPrintable(sql);
}

int StationFixture::transactionsHeld()
{
    QSqlQuery q(QSqlDatabase::database(TDM::LOC, false));
    if (!q.exec("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION") ||
        !q.next())
        return -1;
    return q.value(0).toInt();
}

QVariant StationFixture::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << qPrintable(q.lastError().text()) << " in " << qPrintable(sql);
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

void StationFixture::writeFile(const QString& rel, const QByteArray& bytes)
{
    QFile f(file(rel));
    QDir().mkpath(QFileInfo(f).absolutePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray StationFixture::readFile(const QString& rel) const
{
    QFile f(file(rel));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
