#pragma once
// Card images for the fake readers: the four records of a card holding given amounts, and a
// MIFARE card that keeps them in its blocks (16 characters a block, blank-filled).
#include "checkout/CardRecords.h"
#include "checkout/MifaReader.h"
#include "platform/CardReaders.h"

namespace CardImages {

inline const QString kStamp = QStringLiteral("20261201120000");

inline void records(const QString& cardNo, const CardRecords::Amounts& a, const QString& rec4, QString out[4])
{
    out[0] = cardNo;
    out[1] = CardRecords::amountsRecord(a, kStamp);
    out[2] = CardRecords::Date_Chg_Pass(kStamp);
    out[3] = rec4;
}

inline FakeMifareReader::Card mifareCard(const QString& uid, const QString& cardNo, const CardRecords::Amounts& a,
                                         const QString& rec4 = QStringLiteral("B0001"))
{
    FakeMifareReader::Card c = FakeMifareReader::blankCard(uid);
    QString rec[4];
    records(cardNo, a, rec4, rec);
    for (int n = 1; n <= 4; ++n) {
        int b1 = 0, b2 = 0;
        MifaReader::recordBlocks(n, &b1, &b2);
        const QByteArray text = rec[n - 1].toLatin1().leftJustified(32, ' ');
        c.blocks[b1] = text.left(16);
        c.blocks[b2] = text.mid(16, 16);
    }
    return c;
}

}  // namespace CardImages
