// The card readers on PC/SC (pcsclite). The contact card's own commands come from one table
// of command bytes; the MIFARE card is driven with the PC/SC storage-card commands (GET DATA,
// LOAD KEYS, GENERAL AUTHENTICATE, READ BINARY, UPDATE BINARY). Neither reader here has a
// buzzer or a display: those calls do nothing and the display answers success.
#include "platform/CardReaders.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <QMap>

namespace {

// The contact card's commands (ISO 7816-4 on the card's record file).
namespace ContactApdu {
const QByteArray GetId = QByteArray::fromHex("FFCA000000");   // GET DATA: the chip id
const QByteArray VerifyHead = QByteArray::fromHex("00200000"); // VERIFY + Lc + the keys' bytes
const QByteArray ReadRecordHead = QByteArray::fromHex("00B2");    // READ RECORD n, P2 04, Le 00
const QByteArray UpdateRecordHead = QByteArray::fromHex("00DC");  // UPDATE RECORD n, P2 04
// As P2, 04 tells the card that P1 is the number of the record.
constexpr char RecordByNumber = 0x04;
}  // namespace ContactApdu

// The storage-card commands for MIFARE Classic.
namespace MifareApdu {
const QByteArray GetUid = QByteArray::fromHex("FFCA000000");
const QByteArray LoadKeyHead = QByteArray::fromHex("FF82000006");  // + six key bytes, slot 0
const QByteArray AuthHead = QByteArray::fromHex("FF860000050100");  // + block, key type, slot
const QByteArray ReadHead = QByteArray::fromHex("FFB000");          // + block, 16
const QByteArray UpdateHead = QByteArray::fromHex("FFD600");        // + block, 16, data
}  // namespace MifareApdu

// An answer ending in 90 00; *body gets what precedes the status.
bool transmit(SCARDHANDLE card, DWORD protocol, const QByteArray& apdu, QByteArray* body = nullptr)
{
    // The protocol header must match the protocol agreed when the card was connected, which is why
    // Connection keeps it beside the handle.
    const SCARD_IO_REQUEST* pci = protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    // Room for the longest short answer: 256 data bytes and the two status bytes.
    unsigned char answer[258];
    DWORD length = sizeof(answer);
    const LONG rc = SCardTransmit(card, pci, reinterpret_cast<const unsigned char*>(apdu.constData()),
                                  static_cast<DWORD>(apdu.size()), nullptr, answer, &length);
    // The length is tested before the status bytes are indexed. Every status but 90 00 is a
    // failure, including 61 xx, which announces more data; *body then stays untouched.
    if (rc != SCARD_S_SUCCESS || length < 2 || answer[length - 2] != 0x90 || answer[length - 1] != 0x00)
        return false;
    if (body)
        *body = QByteArray(reinterpret_cast<const char*>(answer), static_cast<int>(length - 2));
    return true;
}

bool establish(SCARDCONTEXT* context)
{
    // A context stops being valid when the PC/SC service restarts, so it is checked before each
    // reuse and replaced when needed. Callers can therefore keep one context for the life of the
    // program.
    if (*context && SCardIsValidContext(*context) == SCARD_S_SUCCESS)
        return true;
    *context = 0;
    return SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, context) == SCARD_S_SUCCESS;
}

// The readers PC/SC lists; empty when none (or no service).
QStringList listReaders(SCARDCONTEXT context, LONG* rc)
{
    // The first call only asks for the size, the second fills the buffer. *rc keeps the code of
    // the last call made, which GetReaderOnSystem puts in its message.
    DWORD size = 0;
    *rc = SCardListReaders(context, nullptr, nullptr, &size);
    if (*rc != SCARD_S_SUCCESS || size == 0)
        return {};
    QByteArray buffer(static_cast<int>(size), '\0');
    *rc = SCardListReaders(context, nullptr, buffer.data(), &size);
    if (*rc != SCARD_S_SUCCESS)
        return {};
    QStringList names;
    // The names come back to back, each ended by a zero byte, with one more zero at the end; the
    // empty pieces this leaves after the split are skipped.
    for (const QByteArray& n : buffer.left(static_cast<int>(size)).split('\0'))
        if (!n.isEmpty())
            names << QString::fromLocal8Bit(n);
    return names;
}

struct Connection {
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
};

bool connectCard(SCARDCONTEXT context, const QString& reader, Connection* c)
{
    // The same local encoding listReaders decodes from, so a listed name finds its reader again.
    const QByteArray name = reader.toLocal8Bit();
    return SCardConnect(context, name.constData(), SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1,
                        &c->card, &c->protocol) == SCARD_S_SUCCESS;
}

// Hands out its own running numbers as handles and keeps the PC/SC connection behind each in
// m_open. Calls with an unknown or closed handle find no entry and fail without reaching a card.
// The service is first contacted by GetReaderOnSystem or CardConnect, not when the object is
// built.
class PcscContactReader : public IContactReader {
public:
    QStringList GetReaderOnSystem() override
    {
        if (!establish(&m_context))
            throw CardReaderError(QStringLiteral("讀卡機服務無法使用"));
        LONG rc = 0;
        const QStringList names = listReaders(m_context, &rc);
        if (names.isEmpty())
            throw CardReaderError(QStringLiteral("找不到讀卡機: %1").arg(QString::fromLatin1(pcsc_stringify_error(rc))));
        return names;
    }
    int CardConnect(const QString& reader, CardHandle* handle) override
    {
        Connection c;
        if (!establish(&m_context) || !connectCard(m_context, reader, &c))
            return 1;
        // Numbers start at 1, so 0 does not name a connection, and a closed card's number is not
        // given out again.
        const CardHandle h = ++m_next;
        m_open.insert(h, c);
        *handle = h;
        return 0;
    }
    bool GetCID(CardHandle handle, QString* cid) override
    {
        // The id is returned as upper-case hex: the bytes 04 A1 3C give "04A13C". An answer
        // without data counts as a failure.
        QByteArray body;
        if (!send(handle, ContactApdu::GetId, &body) || body.isEmpty())
            return false;
        *cid = QString::fromLatin1(body.toHex().toUpper());
        return true;
    }
    int VerfyC3(CardHandle handle, const QString& keys) override
    {
        // Three keys of 16 hex digits become 24 bytes, so the command is 00 20 00 00 18 and then
        // the keys. The length has one byte, hence the limit of 255.
        const QByteArray bytes = QByteArray::fromHex(QString(keys).remove(QLatin1Char(' ')).toLatin1());
        if (bytes.isEmpty() || bytes.size() > 255)
            return 1;
        return send(handle, ContactApdu::VerifyHead + char(bytes.size()) + bytes) ? 0 : 1;
    }
    QString GetStrRecord(CardHandle handle, int record) override
    {
        QByteArray body;
        // For record 2 this is 00 B2 02 04 00; the final 00 asks for as many as 256 bytes.
        const QByteArray apdu = ContactApdu::ReadRecordHead + char(record) + ContactApdu::RecordByNumber + '\0';
        if (!send(handle, apdu, &body))
            return QString();
        // Blanks around the text are dropped, so a record of blanks looks the same to the caller
        // as one that could not be read.
        return QString::fromLatin1(body).trimmed();
    }
    int SetStrRecord(CardHandle handle, int record, const QString& text) override
    {
        // Empty text is refused, so a record cannot be emptied this way. Ten characters for record
        // 1 give 00 DC 01 04 0A and the ten bytes.
        const QByteArray data = text.toLatin1();
        if (data.isEmpty() || data.size() > 255)
            return 1;
        const QByteArray apdu =
            ContactApdu::UpdateRecordHead + char(record) + ContactApdu::RecordByNumber + char(data.size()) + data;
        return send(handle, apdu) ? 0 : 1;
    }
    void CardDisconnect(CardHandle handle) override
    {
        const auto it = m_open.find(handle);
        if (it == m_open.end())
            return;
        // The card is left as it is, neither reset nor powered down. Erasing the entry makes a
        // second disconnect of the same handle harmless.
        SCardDisconnect(it->card, SCARD_LEAVE_CARD);
        m_open.erase(it);
    }

private:
    bool send(CardHandle handle, const QByteArray& apdu, QByteArray* body = nullptr)
    {
        const auto it = m_open.constFind(handle);
        return it != m_open.constEnd() && transmit(it->card, it->protocol, apdu, body);
    }
    SCARDCONTEXT m_context = 0;
    QMap<CardHandle, Connection> m_open;
    CardHandle m_next = 0;
};

// A handle stands for a port, not for a card: CAS_InitComm makes the port and
// CAS_Mifare_ActiveIdle connects the card on it. Loading a key, authenticating, reading and
// writing all go through send, which refuses until a card is connected. A new wait drops the old
// connection, and CAS_CloseComm drops it for good.
class PcscMifareReader : public IMifareReader {
public:
    int CAS_InitComm(int portCode, CardHandle* handle) override
    {
        const CardHandle h = ++m_next;
        Port p;
        // Code 129 gives reader 1 and 132 reader 4; readerName finds no reader for a number
        // outside 1-4.
        p.number = portCode - 128;
        m_ports.insert(h, p);
        *handle = h;
        // The port and handle exist even when the service is down, so the entry remains until
        // CAS_CloseComm. A later wait tries the service again.
        return establish(&m_context) ? 0 : 1;
    }
    void CAS_CloseComm(CardHandle handle) override
    {
        const auto it = m_ports.find(handle);
        if (it == m_ports.end())
            return;
        drop(*it);
        m_ports.erase(it);
    }
    int CAS_Mifare_ActiveIdle(CardHandle handle, int, QByteArray* uid) override
    {
        const auto it = m_ports.find(handle);
        if (it == m_ports.end() || !establish(&m_context))
            return 1;
        Port& p = *it;
        // The previous connection is closed first, because connectCard overwrites p.c and the old
        // card handle would be lost.
        drop(p);
        const QString reader = readerName(p.number);
        if (reader.isEmpty() || !connectCard(m_context, reader, &p.c))
            return 1;
        p.connected = true;
        QByteArray body;
        // A connected card that gives no usable id leaves the port connected; the next wait or
        // CAS_CloseComm releases it. A longer id is passed on whole, so *uid can exceed four
        // bytes.
        if (!transmit(p.c.card, p.c.protocol, MifareApdu::GetUid, &body) || body.size() < 4)
            return 1;
        *uid = body;
        return 0;
    }
    int CAS_Mifare_LoadKey(CardHandle handle, const QByteArray& keyNibbles) override
    {
        if (keyNibbles.size() != 12)
            return 1;
        QByteArray key;
        // Two digits make one key byte, the first as the high half: 0x0A and 0x05 give 0xA5.
        // Twelve digits fill the six bytes the command head announces.
        for (int i = 0; i < 12; i += 2)
            key += char((keyNibbles[i] & 0x0F) << 4 | (keyNibbles[i + 1] & 0x0F));
        return send(handle, MifareApdu::LoadKeyHead + key) ? 0 : 1;
    }
    int CAS_Mifare_Auth(CardHandle handle, int keyType, int block, const QByteArray&) override
    {
        // Block 4 with key A is sent as FF 86 00 00 05 01 00 04 60 00. The last byte names slot 0,
        // where CAS_Mifare_LoadKey put the key, so that call must come first.
        return send(handle, MifareApdu::AuthHead + char(block) + char(keyType) + '\0') ? 0 : 1;
    }
    int CAS_Mifare_ReadBlock(CardHandle handle, int block, QByteArray* data) override
    {
        QByteArray body;
        // A shorter answer is refused, so *data has at least 16 bytes after a 0.
        if (!send(handle, MifareApdu::ReadHead + char(block) + char(16), &body) || body.size() < 16)
            return 1;
        *data = body;
        return 0;
    }
    int CAS_Mifare_WriteBlock(CardHandle handle, int block, const QByteArray& data) override
    {
        const QByteArray sixteen = data.left(16).leftJustified(16, ' ');
        return send(handle, MifareApdu::UpdateHead + char(block) + char(16) + sixteen) ? 0 : 1;
    }
    void CAS_Buzzer(CardHandle, int, int) override {}
    void CAS_LCD_Clear(CardHandle) override {}
    int CAS_LCD_ShowBigASCII(CardHandle, int, int, int, const QByteArray&) override { return 0; }

private:
    struct Port {
        int number = 0;
        Connection c;
        bool connected = false;
    };
    // [CardReaders] Mifare<n> of the station settings, else the n-th reader PC/SC lists.
    QString readerName(int n)
    {
        if (n < 1 || n > 4)
            return QString();
        const QString configured = CardReaderSettings::mifareReaderName(n);
        if (!configured.isEmpty())
            return configured;
        LONG rc = 0;
        const QStringList names = listReaders(m_context, &rc);
        // The fallback goes by list position: with two readers listed, n = 3 gives an empty name
        // and the wait answers as if no card were there. Plugging readers in or out can shift the
        // positions; a configured name does not shift.
        return n <= names.size() ? names.at(n - 1) : QString();
    }
    void drop(Port& p)
    {
        // Disconnects only a live connection, so it can be called on a port that never had a card.
        if (p.connected)
            SCardDisconnect(p.c.card, SCARD_LEAVE_CARD);
        p.connected = false;
    }
    bool send(CardHandle handle, const QByteArray& apdu, QByteArray* body = nullptr)
    {
        const auto it = m_ports.constFind(handle);
        return it != m_ports.constEnd() && it->connected && transmit(it->c.card, it->c.protocol, apdu, body);
    }
    SCARDCONTEXT m_context = 0;
    QMap<CardHandle, Port> m_ports;
    CardHandle m_next = 0;
};

}  // namespace

IContactReader& pcscContactReader()
{
    // Built on the first call and kept until the program ends, so its context and open handles are
    // shared by all callers.
    static PcscContactReader reader;
    return reader;
}

IMifareReader& pcscMifareReader()
{
    static PcscMifareReader reader;
    return reader;
}
