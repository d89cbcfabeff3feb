/*
 * Turns card records into reads and writes of single MIFARE blocks. Each record spans two blocks
 * of 16 characters, found through Block_List, and each block is authenticated just before it is
 * used. The order of calls matters: the port must be open, Mifa_GetUID must have found a card and
 * Mifa_LoadKey must have loaded the key before a record is touched. Handle and chip id pass
 * between these calls in the one shared State.
 */
#include "checkout/MifaReader.h"

#include <QThread>

namespace MifaReader {

namespace {

std::function<void(int)>& tick()
{
    static std::function<void(int)> t = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    return t;
}

IMifareReader& reader()
{
    return *cardReaders().mifare;
}

// Blanks and control bytes off both ends.
QString trimmed(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= ' ')
        ++b;
    while (e > b && s.at(e - 1).unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

}  // namespace

// Each record has six characters in Block_List, two numbers parted by a comma; record 3 starts at
// 6 * 3 - 6 = 12. A missing number gives block 0.
void recordBlocks(int record, int* first, int* second)
{
    const QStringList parts = Block_List.mid(6 * record - 6, 6).split(QLatin1Char(','));
    *first = parts.value(0).toInt();
    *second = parts.value(1).toInt();
}

// Element 0 is the program, so the choice is element 1. No argument gives 129, "3" gives 131, "7"
// gives 0 (no port to open) and "abc" gives -1, on which the card window refuses to start.
int portCode(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return 129;
    bool ok = false;
    const int n = arguments.at(1).trimmed().toInt(&ok);
    if (!ok)
        return -1;
    return n >= 1 && n <= 4 ? 128 + n : 0;
}

State& state()
{
    static State s;
    return s;
}

void setTick(std::function<void(int)> t)
{
    tick() = t ? std::move(t) : [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

QString Byte_Hex(unsigned char b)
{
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QString Mifa_GetUID()
{
    State& s = state();
    s.uid.clear();
    // The display's status counts within one wait only: a failed display call once must not
    // hide every later card.
    s.displayStatus = 0;
    if (!s.open)
        return QString();
    // Up to ten tries with 10 ms between them, so the pauses of a wait without a card add up to 90
    // ms.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0)
            tick()(10);
        QByteArray bytes;
        if (reader().CAS_Mifare_ActiveIdle(s.handle, 0, &bytes) != 0 || bytes.size() < 4)
            continue;
        QString uid;
        for (int i = 0; i < 4; ++i)
            uid += Byte_Hex(static_cast<unsigned char>(bytes.at(i)));
        if (uid == QLatin1String("00000000") || s.displayStatus != 0)
            continue;
        s.uid = uid;
        Mifa_Beep();
        Mifa_LCD_Show(uid);
        return uid;
    }
    return QString();
}

// The reader takes one byte per hex digit, not per pair: "1F" becomes the two bytes 1 and 15.
int Mifa_LoadKey(const QString& keyHex)
{
    QByteArray nibbles;
    for (const QChar c : keyHex)
        nibbles += static_cast<char>(QString(c).toInt(nullptr, 16));
    return reader().CAS_Mifare_LoadKey(state().handle, nibbles);
}

int Mifa_Auth(const QString& uid, int block)
{
    return reader().CAS_Mifare_Auth(state().handle, 0x60, block, QByteArray::fromHex(uid.toLatin1()));
}

int Mifa_ReadBlock(int block, QByteArray* text)
{
    QByteArray data;
    const int rc = reader().CAS_Mifare_ReadBlock(state().handle, block, &data);
    if (rc == 0)
        *text = data.left(16);
    return rc;
}

// *text is set only when both blocks were read, so a failure on the second never passes on half a
// record.
int Mifa_ReadRec(int record, QString* text)
{
    int blocks[2];
    recordBlocks(record, &blocks[0], &blocks[1]);
    QString out;
    for (const int block : blocks) {
        QByteArray data;
        if (Mifa_Auth(state().uid, block) != 0 || Mifa_ReadBlock(block, &data) != 0)
            return 1;
        out = trimmed(out + QString::fromLatin1(data));
    }
    *text = out;
    return 0;
}

int Mifa_WriteBlock(const QString& text, int block)
{
    const QByteArray data = trimmed(text).toLatin1().leftJustified(32, ' ', true);
    return reader().CAS_Mifare_WriteBlock(state().handle, block, data);
}

// Text is padded or cut to 32 characters, so blanks cover what a longer old record left. With 20
// characters, 16 go to the first block and 4 plus blanks to the second.
int Mifa_WriteRec(int record, const QString& text)
{
    const QString full = text.leftJustified(32, QLatin1Char(' '), true);
    int blocks[2];
    recordBlocks(record, &blocks[0], &blocks[1]);
    // A failed block ends the record: its second block is not written after a failed first.
    for (int i = 0; i < 2; ++i) {
        if (Mifa_Auth(state().uid, blocks[i]) != 0 || Mifa_WriteBlock(full.mid(16 * i, 16), blocks[i]) != 0)
            return 1;
    }
    return 0;
}

void Mifa_Beep()
{
    const CardHandle h = state().handle;
    reader().CAS_Buzzer(h, 262, 10);
    reader().CAS_Buzzer(h, 330, 10);
    reader().CAS_Buzzer(h, 523, 20);
}

void Mifa_LCD_Show(const QString& text)
{
    State& s = state();
    reader().CAS_LCD_Clear(s.handle);
    s.displayStatus = reader().CAS_LCD_ShowBigASCII(s.handle, 1, 0, 10, (QLatin1Char(' ') + text.toUpper()).toLatin1());
}

}  // namespace MifaReader
