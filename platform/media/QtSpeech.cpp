/*
 * Feeds announcements to QTextToSpeech one at a time: speak() queues the text, and each change to
 * Ready sends the next.
 */
#include "platform/media/QtSpeech.h"

#include <QTextToSpeech>

QtSpeech::QtSpeech() = default;
QtSpeech::~QtSpeech() = default;

bool QtSpeech::speak(const QString& text, QString* error)
{
    if (!m_tts) {
        auto tts = std::make_unique<QTextToSpeech>();
        // The engine is kept in m_tts only when it came up without an error, so a later call tries
        // again.
        if (tts->state() == QTextToSpeech::Error) {
            if (error)
                *error = tts->errorString().isEmpty() ? QStringLiteral("no speech engine") : tts->errorString();
            return false;
        }
        connect(tts.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State s) {
            if (s == QTextToSpeech::Ready)
                sayNext();
        });
        m_tts = std::move(tts);
    }
    m_waiting.enqueue(text);
    // An engine already idle signals no change to Ready, so the text is started here.
    if (m_tts->state() == QTextToSpeech::Ready)
        sayNext();
    return true;
}

void QtSpeech::sayNext()
{
    if (m_waiting.isEmpty() || !m_tts || m_tts->state() != QTextToSpeech::Ready)
        return;
    m_tts->say(m_waiting.dequeue());
}
