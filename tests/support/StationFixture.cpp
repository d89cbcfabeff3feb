#include "tests/support/StationFixture.h"

#include "core/Dialogs.h"
#include "core/dm_POS.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The creation script runs once per test program; each fixture copies the result.
QString templateDatabase()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        ProgramFolder::setHomeOverride(dir.path());
        TDM dm;
        int code = 0;
        if (!dm.Load(&code))
            qFatal("cannot create the template station database: %s", qUtf8Printable(dm.lastError()));
        dm.DataModuleDestroy();
        path = QDir(dir.path()).filePath("DATA/POS_LOC.GDB");
    }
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
