/*
 * Holds the station's pair of card readers, reads their settings, and implements the in-memory
 * fakes. Callers reach a reader through cardReaders(), which falls back to the PC/SC backends,
 * while the set functions swap one kind at a time. The fakes keep their card in a unique_ptr, so a
 * pulled card is a null pointer that makes the following card calls fail. Their public counters
 * and lists record what the caller did, and failCall and its companions choose what goes wrong.
 */
#include "platform/CardReaders.h"

#include "platform/StationSettings.h"

// The PC/SC backends (CardReadersPcsc.cpp).
IContactReader& pcscContactReader();
IMifareReader& pcscMifareReader();

CardReaderSet& cardReaders()
{
    static CardReaderSet set;
    // An empty slot is filled on each call, so even a slot set to nullptr directly through the
    // returned reference gets its backend back.
    if (!set.contact)
        set.contact = &pcscContactReader();
    if (!set.mifare)
        set.mifare = &pcscMifareReader();
    return set;
}

void setContactReader(IContactReader* reader)
{
    // Only the pointer is kept: an installed reader must outlive its use, or be replaced with
    // nullptr before it is destroyed.
    cardReaders().contact = reader ? reader : &pcscContactReader();
}

void setMifareReader(IMifareReader* reader)
{
    cardReaders().mifare = reader ? reader : &pcscMifareReader();
}

namespace CardReaderSettings {

QString contactKeys()
{
    return StationSettings::value(QStringLiteral("CardReaders/ContactKeys")).trimmed();
}

QString mifareKeyA()
{
    const QString key = StationSettings::value(QStringLiteral("CardReaders/MifareKeyA")).trimmed();
    return key.isEmpty() ? QStringLiteral("FFFFFFFFFFFF") : key.toUpper();
}

QString mifareReaderName(int n)
{
    return StationSettings::value(QStringLiteral("CardReaders/Mifare%1").arg(n)).trimmed();
}

}  // namespace CardReaderSettings

// --- Contact fake.

QStringList FakeContactReader::GetReaderOnSystem()
{
    if (listFails)
        throw CardReaderError(QStringLiteral("no reader service"));
    if (readers.isEmpty())
        throw CardReaderError(QStringLiteral("no reader"));
    return readers;
}

int FakeContactReader::CardConnect(const QString& reader, CardHandle* handle)
{
    if (failCall == QLatin1String("CardConnect") || !card || !readers.contains(reader))
        return 1;
    // Counts successful connections only, while disconnects counts every call, whatever the
    // handle.
    ++connects;
    *handle = 1;
    return 0;
}

bool FakeContactReader::GetCID(CardHandle, QString* cid)
{
    if (failCall == QLatin1String("GetCID") || !card)
        return false;
    *cid = card->cid;
    return true;
}

int FakeContactReader::VerfyC3(CardHandle, const QString& keys)
{
    if (failCall == QLatin1String("VerfyC3") || !card || keys != card->keys)
        return 1;
    return 0;
}

QString FakeContactReader::GetStrRecord(CardHandle, int record)
{
    if (!card || record < 1 || record > 4)
        return QString();
    if (failCall == QLatin1String("GetStrRecord") && (failRecord == 0 || failRecord == record))
        return QString();
    return card->records[record - 1];
}

int FakeContactReader::SetStrRecord(CardHandle, int record, const QString& text)
{
    if (!card || record < 1 || record > 4)
        return 1;
    if (failCall == QLatin1String("SetStrRecord") && (failRecord == 0 || failRecord == record))
        return 1;
    card->records[record - 1] = text;
    written << record;
    // The write that reaches the limit still succeeds. With a limit of 2, records 1 and 2 are
    // stored, the card goes, and a third write returns 1. The limit stays armed, so a newly
    // inserted card is pulled after its first write.
    if (pullAfterWrites >= 0 && written.size() >= pullAfterWrites)
        card.reset();
    return 0;
}

void FakeContactReader::CardDisconnect(CardHandle)
{
    ++disconnects;
}

// --- MIFARE fake.

FakeMifareReader::Card FakeMifareReader::blankCard(const QString& uidHex)
{
    Card c;
    c.uid = QByteArray::fromHex(uidHex.toLatin1());
    return c;
}

int FakeMifareReader::CAS_InitComm(int portCode, CardHandle* handle)
{
    // The port is noted and a handle given even when initResult reports a failure, as the PC/SC
    // backend does too.
    openedPorts << portCode;
    *handle = 7;
    return initResult;
}

void FakeMifareReader::CAS_CloseComm(CardHandle)
{
    ++closes;
}

int FakeMifareReader::CAS_Mifare_ActiveIdle(CardHandle, int, QByteArray* uid)
{
    ++idleCalls;
    // Each wait ends the earlier authentication, so the caller must authenticate again before
    // reading or writing.
    m_authBlock = -1;
    // The change comes before the misses are counted, so a wait can swap the card and still answer
    // "no card". Moving swapIn empties it; a further change without a new one pulls the card.
    if (changeAtIdle >= 0 && idleCalls == changeAtIdle)
        card = std::move(swapIn);
    if (idleMisses > 0) {
        --idleMisses;
        return 1;
    }
    if (!card)
        return 1;
    *uid = card->uid;
    return 0;
}

int FakeMifareReader::CAS_Mifare_LoadKey(CardHandle, const QByteArray& keyNibbles)
{
    if (failCall == QLatin1String("LoadKey"))
        return 1;
    loadedKey = keyNibbles;
    return 0;
}

int FakeMifareReader::CAS_Mifare_Auth(CardHandle, int keyType, int block, const QByteArray& uid)
{
    // Cleared first, so a refused attempt also loses the block opened before. Only the block named
    // here can then be read or written; another block needs its own call.
    m_authBlock = -1;
    if (!card || keyType != 0x60 || uid != card->uid.left(4))
        return 1;
    if (failCall == QLatin1String("Auth") && (failBlock < 0 || failBlock == block))
        return 1;
    m_authUid = uid;
    m_authBlock = block;
    return 0;
}

int FakeMifareReader::CAS_Mifare_ReadBlock(CardHandle, int block, QByteArray* data)
{
    if (!card || m_authBlock != block)
        return 1;
    if (failCall == QLatin1String("ReadBlock") && (failBlock < 0 || failBlock == block))
        return 1;
    *data = card->blocks.value(block, QByteArray(16, '\0')).leftJustified(16, '\0', true);
    return 0;
}

int FakeMifareReader::CAS_Mifare_WriteBlock(CardHandle, int block, const QByteArray& data)
{
    if (!card || m_authBlock != block)
        return 1;
    if (failCall == QLatin1String("WriteBlock") && (failBlock < 0 || failBlock == block))
        return 1;
    card->blocks[block] = data.left(16).leftJustified(16, '\0');
    writtenBlocks << block;
    ++m_writes;
    if (changeAfterWrites >= 0 && m_writes >= changeAfterWrites) {
        card = std::move(swapIn);
        // m_writes never goes back, so without this the next write would change the card again
        // and, with swapIn now empty, pull it.
        changeAfterWrites = -1;
    }
    return 0;
}

void FakeMifareReader::CAS_Buzzer(CardHandle, int hertz, int)
{
    tones << hertz;
}

void FakeMifareReader::CAS_LCD_Clear(CardHandle) {}

int FakeMifareReader::CAS_LCD_ShowBigASCII(CardHandle, int, int, int, const QByteArray& text)
{
    // The text is recorded even when the call then reports a failure, so failed attempts appear in
    // the list too.
    shown << QString::fromLatin1(text);
    if (displayFailures > 0) {
        --displayFailures;
        return 1;
    }
    return 0;
}
