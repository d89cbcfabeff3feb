#include "FlushFs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr off_t kBlock = 4096;

int err() { return -errno; }

off_t sizeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
}

// Whole pread/pwrite: short counts are retried, so a block is copied whole or the call fails.
template <typename Io, typename Byte>
bool whole(Io io, int fd, Byte* buf, size_t len, off_t off)
{
    while (len > 0) {
        const ssize_t n = io(fd, buf, len, off);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buf += n, len -= size_t(n), off += n;
    }
    return true;
}

bool readAll(int fd, char* buf, size_t len, off_t off) { return whole(::pread, fd, buf, len, off); }
bool writeAll(int fd, const char* buf, size_t len, off_t off) { return whole(::pwrite, fd, buf, len, off); }

}  // namespace

// A file's two copies and what of the visible one is not yet on the disk.
struct FlushFs::Node {
    ino_t ino = 0;
    int visibleFd = -1;
    int durableFd = -1;
    int handles = 0;
    // Dirty blocks, each with the moment it was first written since the last flush.
    std::map<off_t, Clock::time_point> dirty;
    // Whether the visible size may differ from the durable one, and since when.
    bool sizeDirty = false;
    Clock::time_point sizeSince;

    ~Node()
    {
        ::close(visibleFd);
        ::close(durableFd);
    }
    bool clean() const { return dirty.empty() && !sizeDirty; }
    void markBlocks(off_t from, off_t to, Clock::time_point now)
    {
        for (off_t b = from / kBlock; b * kBlock < to; ++b)
            dirty.emplace(b, now);
    }
    void markSize(Clock::time_point now)
    {
        if (!sizeDirty)
            sizeSince = now;
        sizeDirty = true;
    }
};

struct FlushFs::Handle {
    std::shared_ptr<Node> node;  // an open file's; none for an open folder
    bool sync = false;
    DIR* dir = nullptr;  // an open folder's entries, in the visible copy
    int durableDirFd = -1;

    int visibleFd() const { return node ? node->visibleFd : ::dirfd(dir); }
    int durableFd() const { return node ? node->durableFd : durableDirFd; }
};

FlushFs::FlushFs(std::string durableRoot, std::string visibleRoot)
    : m_durable(std::move(durableRoot)), m_visible(std::move(visibleRoot))
{
}

int FlushFs::nodeFrom(int visibleFd, int durableFd, std::shared_ptr<Node>* out)
{
    struct stat st;
    if (::fstat(visibleFd, &st) != 0) {
        const int e = err();
        ::close(visibleFd);
        ::close(durableFd);
        return e;
    }
    auto it = m_nodes.find(st.st_ino);
    if (it != m_nodes.end()) {
        ::close(visibleFd);
        ::close(durableFd);
        *out = it->second;
        return 0;
    }
    auto node = std::make_shared<Node>();
    node->ino = st.st_ino;
    node->visibleFd = visibleFd;
    node->durableFd = durableFd;
    m_nodes.emplace(st.st_ino, node);
    *out = node;
    return 0;
}

// The node of the file at path, made (both copies opened) when the file has none yet.
int FlushFs::nodeFor(const char* path, std::shared_ptr<Node>* out)
{
    const int vfd = ::open(visible(path).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (vfd < 0)
        return err();
    const int dfd = ::open(durable(path).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (dfd < 0) {
        const int e = err();
        ::close(vfd);
        // The trees are the same but for bytes; a file missing on the disk is a broken copy.
        fprintf(stderr, "flushfs: %s has no durable copy: %s\n", path, strerror(-e));
        return -EIO;
    }
    return nodeFrom(vfd, dfd, out);
}

FlushFs::Handle* FlushFs::openHandle(const std::shared_ptr<Node>& node, int flags)
{
    ++node->handles;
    // O_SYNC carries O_DSYNC's bit: either makes every write reach the disk before it returns.
    return new Handle{node, (flags & O_DSYNC) != 0};
}

void FlushFs::dropIfIdle(const std::shared_ptr<Node>& node)
{
    if (node->handles == 0 && node->clean())
        m_nodes.erase(node->ino);
}

int FlushFs::getattr(const char* path, struct stat* st, Handle* h)
{
    std::lock_guard g(m_lock);
    if (h)
        return ::fstat(h->visibleFd(), st) == 0 ? 0 : err();
    return ::lstat(visible(path).c_str(), st) == 0 ? 0 : err();
}

int FlushFs::access(const char* path, int mask)
{
    std::lock_guard g(m_lock);
    return ::access(visible(path).c_str(), mask) == 0 ? 0 : err();
}

int FlushFs::readlink(const char* path, char* buf, size_t size)
{
    std::lock_guard g(m_lock);
    const ssize_t n = ::readlink(visible(path).c_str(), buf, size - 1);
    if (n < 0)
        return err();
    buf[n] = '\0';
    return 0;
}

// The calls below change the tree: each applies to the visible copy, then to the durable one.
// A durable copy that refuses what the visible one took is a broken copy: told, and an I/O error.
namespace {
int both(int visibleResult, int durableResult, const char* what, const char* path)
{
    if (visibleResult != 0)
        return visibleResult;
    if (durableResult != 0) {
        fprintf(stderr, "flushfs: %s of %s reached the visible copy only: %s\n", what, path,
                strerror(-durableResult));
        return -EIO;
    }
    return 0;
}
int res(int r) { return r == 0 ? 0 : -errno; }
}  // namespace

int FlushFs::opendir(const char* path, Handle** out)
{
    std::lock_guard g(m_lock);
    DIR* d = ::opendir(visible(path).c_str());
    if (!d)
        return err();
    const int dfd = ::open(durable(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        ::closedir(d);
        return both(0, err(), "opendir", path);
    }
    *out = new Handle{nullptr, false, d, dfd};
    return 0;
}

int FlushFs::readdir(Handle* h, const std::function<bool(const char*, const struct stat*)>& fill)
{
    std::lock_guard g(m_lock);
    ::rewinddir(h->dir);
    while (struct dirent* e = ::readdir(h->dir)) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = DTTOIF(e->d_type);
        if (fill(e->d_name, &st))
            break;
    }
    return 0;
}

void FlushFs::releasedir(Handle* h)
{
    ::closedir(h->dir);
    ::close(h->durableDirFd);
    delete h;
}

// A new entry made in the visible copy, and the disk's answer to the same: when the disk took it,
// both get the caller as owner; when it did not, the visible one goes again.
int FlushFs::madeOnDisk(const char* path, int durableResult, int (*undo)(const char*), const char* what,
                        uid_t uid, gid_t gid)
{
    if (durableResult != 0) {
        undo(visible(path).c_str());
        return both(0, durableResult, what, path);
    }
    (void)!::lchown(visible(path).c_str(), uid, gid);
    (void)!::lchown(durable(path).c_str(), uid, gid);
    return 0;
}

int FlushFs::mkdir(const char* path, mode_t mode, uid_t uid, gid_t gid)
{
    std::lock_guard g(m_lock);
    if (::mkdir(visible(path).c_str(), mode) != 0)
        return err();
    return madeOnDisk(path, res(::mkdir(durable(path).c_str(), mode)), ::rmdir, "mkdir", uid, gid);
}

int FlushFs::rmdir(const char* path)
{
    std::lock_guard g(m_lock);
    const int v = res(::rmdir(visible(path).c_str()));
    return both(v, v ? 0 : res(::rmdir(durable(path).c_str())), "rmdir", path);
}

int FlushFs::unlink(const char* path)
{
    std::lock_guard g(m_lock);
    const int v = res(::unlink(visible(path).c_str()));
    return both(v, v ? 0 : res(::unlink(durable(path).c_str())), "unlink", path);
}

int FlushFs::symlink(const char* target, const char* path, uid_t uid, gid_t gid)
{
    std::lock_guard g(m_lock);
    if (::symlink(target, visible(path).c_str()) != 0)
        return err();
    return madeOnDisk(path, res(::symlink(target, durable(path).c_str())), ::unlink, "symlink", uid, gid);
}

int FlushFs::link(const char* from, const char* to)
{
    std::lock_guard g(m_lock);
    const int v = res(::link(visible(from).c_str(), visible(to).c_str()));
    return both(v, v ? 0 : res(::link(durable(from).c_str(), durable(to).c_str())), "link", to);
}

int FlushFs::rename(const char* from, const char* to, unsigned flags)
{
    std::lock_guard g(m_lock);
    const int v = res(::renameat2(AT_FDCWD, visible(from).c_str(), AT_FDCWD, visible(to).c_str(), flags));
    const int d = v ? 0 : res(::renameat2(AT_FDCWD, durable(from).c_str(), AT_FDCWD, durable(to).c_str(), flags));
    return both(v, d, "rename", from);
}

int FlushFs::chmod(const char* path, mode_t mode, Handle* h)
{
    std::lock_guard g(m_lock);
    if (h) {
        const int v = res(::fchmod(h->visibleFd(), mode));
        return both(v, v ? 0 : res(::fchmod(h->durableFd(), mode)), "chmod", "(open entry)");
    }
    const int v = res(::chmod(visible(path).c_str(), mode));
    return both(v, v ? 0 : res(::chmod(durable(path).c_str(), mode)), "chmod", path);
}

int FlushFs::chown(const char* path, uid_t uid, gid_t gid, Handle* h)
{
    std::lock_guard g(m_lock);
    if (h) {
        const int v = res(::fchown(h->visibleFd(), uid, gid));
        return both(v, v ? 0 : res(::fchown(h->durableFd(), uid, gid)), "chown", "(open entry)");
    }
    const int v = res(::lchown(visible(path).c_str(), uid, gid));
    return both(v, v ? 0 : res(::lchown(durable(path).c_str(), uid, gid)), "chown", path);
}

int FlushFs::utimens(const char* path, const struct timespec ts[2], Handle* h)
{
    std::lock_guard g(m_lock);
    if (h) {
        const int v = res(::futimens(h->visibleFd(), ts));
        return both(v, v ? 0 : res(::futimens(h->durableFd(), ts)), "utimens", "(open entry)");
    }
    const int v = res(::utimensat(AT_FDCWD, visible(path).c_str(), ts, AT_SYMLINK_NOFOLLOW));
    const int d = v ? 0 : res(::utimensat(AT_FDCWD, durable(path).c_str(), ts, AT_SYMLINK_NOFOLLOW));
    return both(v, d, "utimens", path);
}

int FlushFs::statfs(struct statvfs* st)
{
    return ::statvfs(m_visible.c_str(), st) == 0 ? 0 : err();
}

// A size set by a truncate is data: the visible copy takes it now, the disk at the next flush.
// The blocks between the old and the new size that the disk holds may now differ from it.
int FlushFs::truncateNode(Node& node, off_t size)
{
    const off_t old = sizeOf(node.visibleFd);
    const off_t onDisk = sizeOf(node.durableFd);
    if (old < 0 || onDisk < 0)
        return -EIO;
    if (::ftruncate(node.visibleFd, size) != 0)
        return err();
    if (old != size) {
        const auto now = Clock::now();
        node.markBlocks(std::min(old, size), std::min(std::max(old, size), onDisk), now);
        node.markSize(now);
    }
    return 0;
}

int FlushFs::truncate(const char* path, off_t size, Handle* h)
{
    std::lock_guard g(m_lock);
    if (h)
        return h->node ? truncateNode(*h->node, size) : -EISDIR;
    std::shared_ptr<Node> node;
    if (const int e = nodeFor(path, &node))
        return e;
    const int r = truncateNode(*node, size);
    dropIfIdle(node);
    return r;
}

int FlushFs::open(const char* path, int flags, Handle** out)
{
    std::lock_guard g(m_lock);
    std::shared_ptr<Node> node;
    if (const int e = nodeFor(path, &node))
        return e;
    if (flags & O_TRUNC) {
        if (const int e = truncateNode(*node, 0)) {
            dropIfIdle(node);
            return e;
        }
    }
    *out = openHandle(node, flags);
    return 0;
}

int FlushFs::create(const char* path, mode_t mode, int flags, uid_t uid, gid_t gid, Handle** out)
{
    {
        std::lock_guard g(m_lock);
        const int vfd = ::open(visible(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (vfd >= 0) {
            // A new file is on the disk at once, empty, as its folder entry is.
            const int dfd = ::open(durable(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
            if (dfd < 0) {
                const int e = err();
                ::close(vfd);
                ::unlink(visible(path).c_str());
                return both(0, e, "create", path);
            }
            (void)!::fchown(vfd, uid, gid);
            (void)!::fchown(dfd, uid, gid);
            std::shared_ptr<Node> node;
            if (const int e = nodeFrom(vfd, dfd, &node))
                return e;
            *out = openHandle(node, flags);
            return 0;
        }
        if (errno != EEXIST || (flags & O_EXCL))
            return err();
    }
    return open(path, flags, out);
}

int FlushFs::read(Handle* h, char* buf, size_t size, off_t off)
{
    std::lock_guard g(m_lock);
    const ssize_t n = ::pread(h->node->visibleFd, buf, size, off);
    return n < 0 ? err() : int(n);
}

int FlushFs::write(Handle* h, const char* buf, size_t size, off_t off)
{
    std::lock_guard g(m_lock);
    Node& node = *h->node;
    const off_t old = sizeOf(node.visibleFd);
    const ssize_t n = ::pwrite(node.visibleFd, buf, size, off);
    if (n < 0)
        return err();
    if (n == 0)
        return 0;
    if (h->sync) {
        // Written through to the disk; blocks already dirty stay so for their other bytes.
        if (!writeAll(node.durableFd, buf, size_t(n), off))
            return -EIO;
    } else {
        const auto now = Clock::now();
        node.markBlocks(off, off + n, now);
        if (off + n > old)
            node.markSize(now);
    }
    return int(n);
}

int FlushFs::fallocate(Handle* h, int mode, off_t off, off_t len)
{
    std::lock_guard g(m_lock);
    if (mode & ~FALLOC_FL_KEEP_SIZE)
        return -EOPNOTSUPP;
    Node& node = *h->node;
    const off_t old = sizeOf(node.visibleFd);
    const off_t onDisk = sizeOf(node.durableFd);
    if (::fallocate(node.visibleFd, mode, off, len) != 0)
        return err();
    const off_t now = sizeOf(node.visibleFd);
    if (now != old) {
        // Like a truncate that grows the file: the new bytes are zeros until a flush.
        const auto t = Clock::now();
        node.markBlocks(old, std::min(now, onDisk), t);
        node.markSize(t);
    }
    return 0;
}

// Copies to the disk every dirty block first written at or before dirtiedBy, and the size when
// it changed by then; Clock::time_point::max() flushes all, as fsync does.
int FlushFs::flushNode(Node& node, Clock::time_point dirtiedBy)
{
    const off_t size = sizeOf(node.visibleFd);
    if (size < 0)
        return -EIO;
    if (dirtiedBy == Clock::time_point::max() || (node.sizeDirty && node.sizeSince <= dirtiedBy)) {
        if (::ftruncate(node.durableFd, size) != 0)
            return -EIO;
        node.sizeDirty = false;
    }
    const off_t onDisk = sizeOf(node.durableFd);
    char buf[kBlock];
    for (auto it = node.dirty.begin(); it != node.dirty.end();) {
        if (it->second > dirtiedBy) {
            ++it;
            continue;
        }
        // A block past the disk's size goes with the size change not yet written back.
        const off_t at = it->first * kBlock;
        const off_t len = std::min({kBlock, size - at, onDisk - at});
        if (len > 0 && (!readAll(node.visibleFd, buf, size_t(len), at)
                        || !writeAll(node.durableFd, buf, size_t(len), at)))
            return -EIO;
        it = node.dirty.erase(it);
    }
    return 0;
}

int FlushFs::fsync(Handle* h)
{
    std::lock_guard g(m_lock);
    return flushNode(*h->node, Clock::time_point::max());
}

void FlushFs::release(Handle* h)
{
    std::lock_guard g(m_lock);
    --h->node->handles;
    dropIfIdle(h->node);
    delete h;
}

FlushFs::CutResult FlushFs::cut(std::chrono::seconds keptAge)
{
    std::lock_guard g(m_lock);
    CutResult result;
    const auto kept = keptAge.count() >= 0 ? Clock::now() - keptAge : Clock::time_point::min();
    char onDisk[kBlock], seen[kBlock];
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        Node& node = *it->second;
        if (kept != Clock::time_point::min() && flushNode(node, kept) != 0)
            result.ok = false;
        const off_t diskSize = sizeOf(node.durableFd);
        const off_t seenSize = sizeOf(node.visibleFd);
        bool changed = false;
        if (diskSize < 0 || seenSize < 0) {
            result.ok = false;
        } else {
            if (seenSize != diskSize) {
                changed = true;
                if (::ftruncate(node.visibleFd, diskSize) != 0)
                    result.ok = false;
            }
            for (const auto& [block, since] : node.dirty) {
                const off_t at = block * kBlock;
                const off_t len = std::min(kBlock, diskSize - at);
                if (len <= 0)
                    continue;
                if (!readAll(node.durableFd, onDisk, size_t(len), at)
                    || !readAll(node.visibleFd, seen, size_t(len), at)) {
                    result.ok = false;
                    continue;
                }
                if (std::memcmp(onDisk, seen, size_t(len)) == 0)
                    continue;
                if (!writeAll(node.visibleFd, onDisk, size_t(len), at))
                    result.ok = false;
                ++result.blocks;
                changed = true;
            }
        }
        node.dirty.clear();
        node.sizeDirty = false;
        result.files += changed ? 1 : 0;
        if (node.handles == 0)
            it = m_nodes.erase(it);
        else
            ++it;
    }
    return result;
}
