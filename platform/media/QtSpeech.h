#pragma once
#include "platform/Speech.h"

#include <QObject>
#include <QQueue>

#include <memory>

class QTextToSpeech;

// The real voice on Qt TextToSpeech, made at the first announcement. The engine says one text
// at a time; the rest wait in order and follow when it is ready again.
class QtSpeech : public QObject, public ISpeech {
    Q_OBJECT
public:
    QtSpeech();
    ~QtSpeech() override;
    bool speak(const QString& text, QString* error) override;

private:
    void sayNext();
    std::unique_ptr<QTextToSpeech> m_tts;
    QQueue<QString> m_waiting;
};
