#pragma once
#include <QString>

// One running instance per executable file name: the first process holds an exclusive lock on
// a file named after its executable; a second start of the same name cannot take it. A copy of
// the program under another name has its own lock. The kernel frees the lock when the process ends.
class SingleInstance {
public:
    explicit SingleInstance(const QString& exeFileName);
    ~SingleInstance();
    bool isFirst() const { return m_fd >= 0; }
    static QString lockPath(const QString& exeFileName);

private:
    int m_fd = -1;
};
