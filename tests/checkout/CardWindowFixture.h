/*
 * Gives card window tests a known start and hands them fakes to steer. SetUp points the global
 * clock, readers and tick at members of the fixture and resets the request and result globals the
 * windows share with their callers. A test then places a card and runs a window, and TearDown
 * detaches the globals before the members are destroyed. A derived fixture that swaps a reader
 * must do so after this SetUp.
 */
#pragma once
// A program folder with the card keys in station.ini, a fixed clock, fake readers installed,
// and cleared request and result globals; helpers that put a card image on the fakes.
#include "checkout/CardRecords.h"
#include "checkout/MifaReader.h"
#include "core/Globals.h"
#include "platform/CardReaders.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"
#include "tests/support/CardImages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

class CardWindowFixture : public ::testing::Test {
protected:
    // The same keys go into the station settings and onto the fake contact card, so the two match.
    static inline const QString kKeys =
        QStringLiteral("0123456789ABCDEF FEDCBA9876543210 00112233445566AA");
    static inline const QString kStamp = CardImages::kStamp;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ProgramFolder::setHomeOverride(m_dir.path());
        StationSettings::setValue(QStringLiteral("CardReaders/ContactKeys"), kKeys);
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 15, 30)));
        setPosClock(&clock);
        setContactReader(&contact);
        setMifareReader(&mifare);
        // The tick notes the requested milliseconds without waiting. It captures this fixture, so
        // it must be cleared before the fixture goes.
        MifaReader::setTick([this](int ms) { ticks << ms; });
        // The Mifare state outlives a single test, so it is reset here to keep one test's card out
        // of the next.
        MifaReader::state() = {};
        IC_Req_Mode = QStringLiteral("r");
        IC_Req_No = QStringLiteral("AAA");
        IC_Req_Amt = QStringLiteral("0");
        IC_Write_TopUp = 0;
        IC_Bill_Max.clear();
        IC_Result.clear();
        IC_Rtn_No.clear();
        IC_Rtn_Amt.clear();
        IC_Rtn_Data.clear();
        IC_Rtn_Text.clear();
    }
    void TearDown() override
    {
        setContactReader(nullptr);
        setMifareReader(nullptr);
        MifaReader::setTick(nullptr);
        setPosClock(nullptr);
        ProgramFolder::setHomeOverride(QString());
    }

    static void records(const QString& cardNo, const CardRecords::Amounts& a, const QString& rec4, QString out[4])
    {
        CardImages::records(cardNo, a, rec4, out);
    }
    void contactCard(const QString& cardNo, const CardRecords::Amounts& a, const QString& rec4 = QStringLiteral("B0001"))
    {
        FakeContactReader::Card c;
        c.cid = QStringLiteral("04A1B2C3D4");
        c.keys = kKeys;
        records(cardNo, a, rec4, c.records);
        contact.insert(c);
    }
    // Builds the card and returns it without placing it on the reader, unlike contactCard, which
    // inserts its card at once.
    static FakeMifareReader::Card mifareCard(const QString& uid, const QString& cardNo, const CardRecords::Amounts& a,
                                             const QString& rec4 = QStringLiteral("B0001"))
    {
        return CardImages::mifareCard(uid, cardNo, a, rec4);
    }
    // The amounts a record image holds (read back with its own stamp).
    static CardRecords::Amounts amountsOf(const QString& rec2, const QString& rec3)
    {
        // The first 14 characters of record 3 are the stamp that the amounts were scrambled with.
        return CardRecords::readAmounts(rec2, rec3.left(14));
    }

    QTemporaryDir m_dir;
    FakeClock clock;
    FakeContactReader contact;
    FakeMifareReader mifare;
    QList<int> ticks;
};
