/*
 * Keeps the installed voice; with none, speak() drops the text and still reports success.
 */
#include "platform/Speech.h"

namespace {

class SilentSpeech : public ISpeech {
public:
    bool speak(const QString&, QString*) override { return true; }
};

SilentSpeech g_silent;
ISpeech* g_speech = nullptr;

}  // namespace

ISpeech& speech() { return g_speech ? *g_speech : g_silent; }
void setSpeech(ISpeech* s) { g_speech = s; }
