#pragma once
#include <csignal>
#include <sys/resource.h>

// While alive, this process may not write a regular file past `bytes`: a write that would grow
// a file beyond it is refused with EFBIG, as a full disk refuses it. Only the soft limit moves,
// so the old limit comes back without any privilege; SIGXFSZ is ignored meanwhile (it would end
// the test program). Other threads of the process are bound too: keep the scope to the calls
// under test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_old;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};
