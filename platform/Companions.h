#pragma once
#include <QString>
#include <QStringList>

// The station's companion programs: started by file name from the program folder; a companion
// counts as running ("its window class exists") while it listens on the local socket
// run/<window class> in the program folder; a posted key press is the line "KEY <key>".
class ICompanions {
public:
    virtual ~ICompanions() = default;
    virtual bool exists(const QString& fileName) = 0;
    // Starts the program detached with the program folder as working directory.
    virtual bool start(const QString& fileName, const QStringList& args = {}) = 0;
    virtual bool isRunning(const QString& windowClass) = 0;
    virtual bool postKey(const QString& windowClass, const QString& key) = 0;
};

ICompanions& companions();
// nullptr restores the real layer. Not owned.
void setCompanions(ICompanions* c);

// Path of the socket a companion with this window class listens on.
QString companionSocketPath(const QString& windowClass);
