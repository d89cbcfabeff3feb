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
    EXPECT_TRUE(why.startsWith(StationSettings::filePath() + QStringLiteral(" 無法寫入\n") + StationSettings::filePath() +
                               QStringLiteral(": ")))
        << why.toStdString();
    ProgramFolder::setHomeOverride(QString());
}

// Under a key whose point has small order one fixed signature passes for many messages (under
// the neutral point for every one): each such encoding is refused, also with the sign bit set
// and with y written as y + p, and no signature verifies under it.
TEST(UpdateKeyTest, KeysOfSmallOrderAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramFolder::setHomeOverride(dir.path());
    TestSigner headOffice;
    QString why;
    ASSERT_TRUE(UpdateKey::store(headOffice.publicPem(), &why)) << why.toStdString();
    const QString good = StationSettings::value(UpdateKey::settingKey());

    const char* const smallOrder[] = {
        "0100000000000000000000000000000000000000000000000000000000000000",  // neutral point
        "0100000000000000000000000000000000000000000000000000000000000080",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",  // order 2
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
        "0000000000000000000000000000000000000000000000000000000000000000",  // all zero, order 4
        "0000000000000000000000000000000000000000000000000000000000000080",
        "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",  // order 8
        "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85",
        "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a",
        "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa",
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",  // y = p, that is 0
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",  // y = p + 1, that is 1
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    };
    const QByteArray derPrefix = QByteArray::fromHex("302a300506032b6570032100");
    // R = the neutral point, S = 0: valid for every message under the neutral point.
    const QByteArray forged = QByteArray::fromHex("01") + QByteArray(63, '\0');
    const QByteArray data = "#!/bin/sh\necho stranger\n";
    for (const char* hex : smallOrder) {
        SCOPED_TRACE(hex);
        const QByteArray b64 = (derPrefix + QByteArray::fromHex(hex)).toBase64();
        const QByteArray pem = "-----BEGIN PUBLIC KEY-----\n" + b64 + "\n-----END PUBLIC KEY-----\n";
        for (const QByteArray& text : {b64, pem}) {
            EXPECT_TRUE(UpdateKey::fromText(text).isEmpty());
            EXPECT_TRUE(UpdateKey::smallOrder(text));
            EXPECT_FALSE(UpdateKey::store(text, &why));
            EXPECT_EQ(why, QStringLiteral("小階點的 Ed25519 公鑰, 任何人的簽章都可能通過, 不可使用"));
            EXPECT_EQ(StationSettings::value(UpdateKey::settingKey()), good) << "the stored key stays";
        }
        // A key written into station.ini by hand is no better.
        EXPECT_FALSE(UpdateKey::verify(QString::fromLatin1(b64), data, forged));
    }
    EXPECT_EQ(QString::fromLatin1((derPrefix + QByteArray::fromHex(smallOrder[0])).toBase64()),
              "MCowBQYDK2VwAyEAAQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    EXPECT_FALSE(UpdateKey::smallOrder(headOffice.publicPem()));
    ProgramFolder::setHomeOverride(QString());
}
