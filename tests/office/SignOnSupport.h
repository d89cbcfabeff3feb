#pragma once
#include "platform/Companions.h"

#include <QSet>
#include <QStringList>

// A companions layer that records the starts instead of running programs.
class RecordingCompanions : public ICompanions {
public:
    QStringList started;     // "file arg arg"
    QSet<QString> running;   // window classes that count as running
    QSet<QString> present;   // program files that exist
    bool exists(const QString& f) override { return present.contains(f); }
    bool start(const QString& f, const QStringList& args) override
    {
        started << (QStringList{f} + args).join(' ');
        return true;
    }
    bool isRunning(const QString& cls) override { return running.contains(cls); }
    bool postKey(const QString&, const QString&) override { return true; }
};
