#pragma once
// The stored-value card readers: the contact chip-card reader and the MIFARE reader, each a
// narrow interface with the calls the card windows make, a fake for tests and a PC/SC backend.
// The station owns one reader of each kind (cardReaders()); tests install fakes in their place.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

using CardHandle = qintptr;

// Raised by a reader call that cannot run at all (no reader service, no reader list).
class CardReaderError : public std::runtime_error {
public:
    explicit CardReaderError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The contact chip-card reader, in the order the card window uses its calls.
class IContactReader {
public:
    virtual ~IContactReader() = default;
    // The reader names; raises CardReaderError when none can be listed.
    virtual QStringList GetReaderOnSystem() = 0;
    // 0 when a card on the reader is connected; *handle then names it.
    virtual int CardConnect(const QString& reader, CardHandle* handle) = 0;
    // true when the card's chip id was returned.
    virtual bool GetCID(CardHandle handle, QString* cid) = 0;
    // 0 when the card accepts the key list (keys of 16 hex digits separated by blanks).
    virtual int VerfyC3(CardHandle handle, const QString& keys) = 0;
    // The text of record 1-4 (empty when it cannot be read).
    virtual QString GetStrRecord(CardHandle handle, int record) = 0;
    // 0 when the record was written.
    virtual int SetStrRecord(CardHandle handle, int record, const QString& text) = 0;
    virtual void CardDisconnect(CardHandle handle) = 0;
};

// The MIFARE reader. Port codes 129-132 name the station's readers 1-4.
class IMifareReader {
public:
    virtual ~IMifareReader() = default;
    virtual int CAS_InitComm(int portCode, CardHandle* handle) = 0;
    virtual void CAS_CloseComm(CardHandle handle) = 0;
    // 0 when a card answered; *uid then holds the card's serial number (at least four bytes).
    virtual int CAS_Mifare_ActiveIdle(CardHandle handle, int mode, QByteArray* uid) = 0;
    // The key as twelve bytes, each the value (0-15) of one hexadecimal digit.
    virtual int CAS_Mifare_LoadKey(CardHandle handle, const QByteArray& keyNibbles) = 0;
    // keyType 0x60 is key A; uid is the card's four serial-number bytes.
    virtual int CAS_Mifare_Auth(CardHandle handle, int keyType, int block, const QByteArray& uid) = 0;
    // 0 when read; *data then starts with the block's 16 bytes.
    virtual int CAS_Mifare_ReadBlock(CardHandle handle, int block, QByteArray* data) = 0;
    // Writes the first 16 bytes of the 32-byte buffer into the block; 0 when written.
    virtual int CAS_Mifare_WriteBlock(CardHandle handle, int block, const QByteArray& data) = 0;
    virtual void CAS_Buzzer(CardHandle handle, int hertz, int duration) = 0;
    virtual void CAS_LCD_Clear(CardHandle handle) = 0;
    // 0 when shown.
    virtual int CAS_LCD_ShowBigASCII(CardHandle handle, int a, int b, int c, const QByteArray& text) = 0;
};

// The readers the station uses. By default the PC/SC backends; a test installs its fakes.
struct CardReaderSet {
    IContactReader* contact = nullptr;
    IMifareReader* mifare = nullptr;
};
CardReaderSet& cardReaders();
// nullptr restores the PC/SC backend of that kind. Readers are not owned.
void setContactReader(IContactReader* reader);
void setMifareReader(IMifareReader* reader);

// Card keys and reader choice from station.ini ([CardReaders]); never logged or shown.
namespace CardReaderSettings {
// The contact card's key list (three keys of 16 hex digits, blank-separated); empty when unset.
QString contactKeys();
// The MIFARE key A as 12 hex digits (FFFFFFFFFFFF unless set).
QString mifareKeyA();
// The PC/SC reader name configured for MIFARE reader n (1-4), empty when unset.
QString mifareReaderName(int n);
}  // namespace CardReaderSettings

// --- Fakes: cards in memory that can be pulled or swapped, and a failure on a chosen call.

class FakeContactReader : public IContactReader {
public:
    struct Card {
        QString cid;
        QString records[4];
        QString keys;  // the key list the card accepts
    };
    QStringList readers{QStringLiteral("Fake Contact Reader 0")};
    bool listFails = false;         // GetReaderOnSystem raises
    std::unique_ptr<Card> card;     // the card on the reader (nullptr: none)
    QString failCall;               // a call that fails: "CardConnect", "GetCID", "VerfyC3",
                                    // "GetStrRecord", "SetStrRecord"
    int failRecord = 0;             // with GetStrRecord/SetStrRecord: only this record (0 all)
    int connects = 0, disconnects = 0;
    QList<int> written;             // record numbers written, in order
    // Pulls the card after this many successful record writes (-1 never).
    int pullAfterWrites = -1;

    void insert(const Card& c) { card = std::make_unique<Card>(c); }
    void pull() { card.reset(); }

    QStringList GetReaderOnSystem() override;
    int CardConnect(const QString& reader, CardHandle* handle) override;
    bool GetCID(CardHandle handle, QString* cid) override;
    int VerfyC3(CardHandle handle, const QString& keys) override;
    QString GetStrRecord(CardHandle handle, int record) override;
    int SetStrRecord(CardHandle handle, int record, const QString& text) override;
    void CardDisconnect(CardHandle handle) override;
};

class FakeMifareReader : public IMifareReader {
public:
    struct Card {
        QByteArray uid;                 // four bytes
        QMap<int, QByteArray> blocks;   // 16 bytes each; a missing block reads as zeros
    };
    std::unique_ptr<Card> card;
    QList<int> openedPorts;             // port codes passed to CAS_InitComm
    int initResult = 0;
    // Card waits answer "no card" this many times before the card answers.
    int idleMisses = 0;
    int idleCalls = 0;
    QString failCall;                   // "Auth", "ReadBlock", "WriteBlock", "LoadKey"
    int failBlock = -1;                 // with failCall: only this block (-1 every block)
    int displayFailures = 0;            // the next n display calls fail
    // Swaps or pulls the card after this many successful block writes (-1 never).
    int changeAfterWrites = -1;
    // Swaps or pulls the card at this card wait (counted in idleCalls; -1 never).
    int changeAtIdle = -1;
    std::unique_ptr<Card> swapIn;       // the card put on then (nullptr: pulled)
    QList<int> tones;                   // buzzer frequencies, in order
    QStringList shown;                  // display texts, in order
    QList<int> writtenBlocks;
    int closes = 0;
    QByteArray loadedKey;

    void insert(const Card& c) { card = std::make_unique<Card>(c); }
    void pull() { card.reset(); }
    // A blank card with this UID (hex, 8 digits).
    static Card blankCard(const QString& uidHex);

    int CAS_InitComm(int portCode, CardHandle* handle) override;
    void CAS_CloseComm(CardHandle handle) override;
    int CAS_Mifare_ActiveIdle(CardHandle handle, int mode, QByteArray* uid) override;
    int CAS_Mifare_LoadKey(CardHandle handle, const QByteArray& keyNibbles) override;
    int CAS_Mifare_Auth(CardHandle handle, int keyType, int block, const QByteArray& uid) override;
    int CAS_Mifare_ReadBlock(CardHandle handle, int block, QByteArray* data) override;
    int CAS_Mifare_WriteBlock(CardHandle handle, int block, const QByteArray& data) override;
    void CAS_Buzzer(CardHandle handle, int hertz, int duration) override;
    void CAS_LCD_Clear(CardHandle handle) override;
    int CAS_LCD_ShowBigASCII(CardHandle handle, int a, int b, int c, const QByteArray& text) override;

private:
    QByteArray m_authUid;
    int m_authBlock = -1;
    int m_writes = 0;
};
