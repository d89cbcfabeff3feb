#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// A file system that keeps only what was flushed, as a disk behind a page cache does.
//
// Two copies of one tree: the visible copy (the page cache, what every reader sees) and the
// durable copy (the disk, the folder the mount was made over). Every write goes to the visible
// copy and marks its 4 KiB blocks dirty; fsync/fdatasync of a file copies its dirty blocks and
// its size to the durable copy, and a write through a descriptor opened O_SYNC/O_DSYNC goes to
// both at once. A cut copies the durable copy's blocks back over the dirty ones and gives each
// file its durable size again: every write not flushed is gone. Creating, removing, renaming
// and linking files and folders, their modes, owners and times reach both copies at once (a
// journalled file system's metadata is on the disk within moments); the size set by a
// truncate is data, kept only by a flush.
//
// Every call returns 0 (or a byte count) on success and -errno on failure, as FUSE wants it.
// Calls are serialised by one lock: the tool is for tests, and a cut must see no write in flight.
class FlushFs {
public:
    FlushFs(std::string durableRoot, std::string visibleRoot);

    // One open descriptor of a file or folder (FUSE's file handle).
    struct Handle;

    int getattr(const char* path, struct stat* st, Handle* h);
    int access(const char* path, int mask);
    int readlink(const char* path, char* buf, size_t size);
    int opendir(const char* path, Handle** out);
    // Calls fill for each entry until it returns true (the buffer is full).
    int readdir(Handle* h, const std::function<bool(const char*, const struct stat*)>& fill);
    void releasedir(Handle* h);
    int mkdir(const char* path, mode_t mode, uid_t uid, gid_t gid);
    int rmdir(const char* path);
    int unlink(const char* path);
    int symlink(const char* target, const char* path, uid_t uid, gid_t gid);
    int link(const char* from, const char* to);
    int rename(const char* from, const char* to, unsigned flags);
    int chmod(const char* path, mode_t mode, Handle* h);
    int chown(const char* path, uid_t uid, gid_t gid, Handle* h);
    int utimens(const char* path, const struct timespec ts[2], Handle* h);
    int truncate(const char* path, off_t size, Handle* h);
    int statfs(struct statvfs* st);

    // Opens (or, with create, makes) a file; *out is the handle FUSE keeps.
    int open(const char* path, int flags, Handle** out);
    int create(const char* path, mode_t mode, int flags, uid_t uid, gid_t gid, Handle** out);
    int read(Handle* h, char* buf, size_t size, off_t off);
    int write(Handle* h, const char* buf, size_t size, off_t off);
    int fallocate(Handle* h, int mode, off_t off, off_t len);
    int fsync(Handle* h);
    void release(Handle* h);

    // What a cut threw away: files whose bytes or size changed, and blocks whose bytes did.
    struct CutResult {
        long files = 0;
        long blocks = 0;
        bool ok = true;
    };
    // Throws away every write not flushed. With keptAge, first keeps (as the kernel's write-back
    // would have) every block dirty for longer than keptAge, and a size changed that long ago.
    CutResult cut(std::chrono::seconds keptAge = std::chrono::seconds(-1));

private:
    struct Node;
    using Clock = std::chrono::steady_clock;

    std::string visible(const char* path) const { return m_visible + path; }
    std::string durable(const char* path) const { return m_durable + path; }
    int nodeFor(const char* path, std::shared_ptr<Node>* out);
    int nodeFrom(int visibleFd, int durableFd, std::shared_ptr<Node>* out);
    Handle* openHandle(const std::shared_ptr<Node>& node, int flags);
    void dropIfIdle(const std::shared_ptr<Node>& node);
    int madeOnDisk(const char* path, int durableResult, int (*undo)(const char*), const char* what, uid_t uid,
                   gid_t gid);
    int truncateNode(Node& node, off_t size);
    int flushNode(Node& node, Clock::time_point dirtiedBy);

    const std::string m_durable;
    const std::string m_visible;
    std::mutex m_lock;
    // Every file open or holding writes not flushed, by the visible copy's inode number (stable
    // through renames; held while the node keeps its descriptor).
    std::map<ino_t, std::shared_ptr<Node>> m_nodes;
};
