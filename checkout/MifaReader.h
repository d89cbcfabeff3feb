#pragma once
// The MIFARE reader routines the MIFARE card window uses: wait for a card, load the key,
// authenticate a block, read and write a record as two blocks, beep and show a text on the
// reader's display. A record takes two 16-byte blocks (at most 32 characters, blank-filled).
#include "platform/CardReaders.h"

#include <QString>

#include <functional>

namespace MifaReader {

// The blocks of records 1-4: record n takes the six characters from position 6n-5.
inline const QString Block_List = QStringLiteral("57,58,29,30,25,26,21,22,");
// The two block numbers of record n (1-4).
void recordBlocks(int record, int* first, int* second);

// The port code of the program's first argument: none 129, "1".."4" 129-132, another number
// 0 (opens nothing, so every card wait fails), no number -1 (the window answers "no").
int portCode(const QStringList& arguments);

// Reader state for the life of the program.
struct State {
    CardHandle handle = 0;
    QString uid;              // the UID of the card found last, 8 upper-case hex digits
    int displayStatus = 0;    // the last display call's status
    bool open = false;
};
State& state();

// The pause between two tries of a card wait (10 ms); tests count it instead of sleeping.
void setTick(std::function<void(int ms)> tick);

QString Byte_Hex(unsigned char b);
// Waits for a card: up to ten tries 10 ms apart. Found: beeps, shows the UID, returns it.
// Empty when no card answered (or it answered with UID 00000000).
QString Mifa_GetUID();
int Mifa_LoadKey(const QString& keyHex);
int Mifa_Auth(const QString& uid, int block);
// 0 and *text when read.
int Mifa_ReadBlock(int block, QByteArray* text);
// 0 and the record text (trimmed of blanks and control bytes) when both blocks were read.
int Mifa_ReadRec(int record, QString* text);
int Mifa_WriteBlock(const QString& text, int block);
// 0 only when both blocks were written.
int Mifa_WriteRec(int record, const QString& text);
void Mifa_Beep();
void Mifa_LCD_Show(const QString& text);

}  // namespace MifaReader
