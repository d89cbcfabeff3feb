// Head office's key as the station keeps it: the PEM file's key in one line of station.ini,
// and only an Ed25519 public key is taken.
#include "core/UpdateKey.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"
#include "tests/support/TestSigner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

TEST(UpdateKeyTest, StoresOnlyAnEd25519PublicKeyAndVerifiesItsSignatures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramFolder::setHomeOverride(dir.path());
    TestSigner headOffice, stranger;
    const QByteArray pem = headOffice.publicPem();
    ASSERT_TRUE(pem.startsWith("-----BEGIN PUBLIC KEY-----"));

    QString why;
    ASSERT_TRUE(UpdateKey::store(pem, &why)) << why.toStdString();
    const QString key = StationSettings::value(UpdateKey::settingKey());
    // The PEM body, one line.
    EXPECT_EQ(key, QString::fromLatin1(pem).split('\n')[1]);
    EXPECT_EQ(UpdateKey::fromText(key.toLatin1()), key);

    const QByteArray data = "#!/bin/sh\necho new\n";
    EXPECT_TRUE(UpdateKey::verify(key, data, headOffice.sign(data)));
    EXPECT_FALSE(UpdateKey::verify(key, data + " ", headOffice.sign(data)));
    EXPECT_FALSE(UpdateKey::verify(key, data, stranger.sign(data)));
    EXPECT_FALSE(UpdateKey::verify(key, data, QByteArray()));

    const QByteArray bad[] = {
        "", "hello", pem.left(40), QByteArray(pem).replace("PUBLIC KEY", "PRIVATE KEY"),
        QByteArray::fromBase64(key.toLatin1()).toBase64() + "AAAA",  // something after the key
    };
    for (const QByteArray& b : bad) {
        EXPECT_FALSE(UpdateKey::store(b, &why)) << b.constData();
        EXPECT_EQ(why, QStringLiteral("不是 Ed25519 公鑰"));
        EXPECT_EQ(StationSettings::value(UpdateKey::settingKey()), key) << "the stored key stays";
    }

    // A settings file that cannot be written is told.
    QDir(dir.path()).remove("station.ini");
    ASSERT_TRUE(QDir(dir.path()).mkdir("station.ini"));
    EXPECT_FALSE(UpdateKey::store(stranger.publicPem(), &why));
    EXPECT_EQ(why, StationSettings::filePath() + QStringLiteral(" 無法寫入"));
    ProgramFolder::setHomeOverride(QString());
}
