// flushfs DISK MOUNT: mounts MOUNT (FUSE, in the foreground) over the folder DISK, keeping in
// DISK only what was flushed (see FlushFs.h). The visible copy is a folder of its own beside
// DISK, made from DISK at the start (a mount is a machine started after a cut) and removed at
// the end.
//
// It is driven through its standard input and answers each command with one line on its
// standard output:
//   (at the start)  -> "ready" once mounted, or "error <text>" before it ends
//   "cut"           -> "cut <files changed> <blocks changed>": every write not flushed is gone
//   "cut <s>"       -> the same, keeping what was written more than <s> seconds ago
//   "quit", or the end of the input (the test process is gone) -> unmounts and ends
// Its own complaints go to standard error.
#define FUSE_USE_VERSION 31
#include "FlushFs.h"

#include <fuse.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace {

FlushFs* g_fs = nullptr;

FlushFs::Handle* handleOf(const fuse_file_info* fi)
{
    return fi ? reinterpret_cast<FlushFs::Handle*>(fi->fh) : nullptr;
}

void* fsInit(fuse_conn_info* conn, fuse_config* cfg)
{
    // Every write reaches the daemon as it is made (no write-back cache in the kernel), and
    // nothing the kernel caches of names or attributes outlives a cut.
    conn->want &= ~FUSE_CAP_WRITEBACK_CACHE;
    cfg->use_ino = 1;
    cfg->attr_timeout = 0;
    cfg->entry_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->kernel_cache = 0;
    cfg->auto_cache = 0;
    cfg->direct_io = 0;  // shared memory maps (SQLite's -shm) need the page cache
    // An open file removed is gone at once; its handle keeps working on its own descriptors.
    cfg->hard_remove = 1;
    cfg->nullpath_ok = 1;
    return nullptr;
}

int fsGetattr(const char* path, struct stat* st, fuse_file_info* fi)
{
    return g_fs->getattr(path, st, handleOf(fi));
}

int fsReaddir(const char*, void* buf, fuse_fill_dir_t filler, off_t, fuse_file_info* fi,
              fuse_readdir_flags)
{
    return g_fs->readdir(handleOf(fi), [&](const char* name, const struct stat* st) {
        return filler(buf, name, st, 0, fuse_fill_dir_flags(0)) != 0;
    });
}

int fsOpen(const char* path, fuse_file_info* fi)
{
    FlushFs::Handle* h = nullptr;
    const int r = g_fs->open(path, fi->flags, &h);
    if (r == 0)
        fi->fh = reinterpret_cast<uint64_t>(h);
    return r;
}

int fsCreate(const char* path, mode_t mode, fuse_file_info* fi)
{
    const fuse_context* c = fuse_get_context();
    FlushFs::Handle* h = nullptr;
    const int r = g_fs->create(path, mode, fi->flags, c->uid, c->gid, &h);
    if (r == 0)
        fi->fh = reinterpret_cast<uint64_t>(h);
    return r;
}

fuse_operations operations()
{
    fuse_operations op{};
    op.init = fsInit;
    op.getattr = fsGetattr;
    op.access = [](const char* path, int mask) { return g_fs->access(path, mask); };
    op.readlink = [](const char* path, char* buf, size_t size) { return g_fs->readlink(path, buf, size); };
    op.opendir = [](const char* path, fuse_file_info* fi) {
        FlushFs::Handle* h = nullptr;
        const int r = g_fs->opendir(path, &h);
        if (r == 0)
            fi->fh = reinterpret_cast<uint64_t>(h);
        return r;
    };
    op.readdir = fsReaddir;
    op.releasedir = [](const char*, fuse_file_info* fi) {
        g_fs->releasedir(handleOf(fi));
        return 0;
    };
    op.mkdir = [](const char* path, mode_t mode) {
        const fuse_context* c = fuse_get_context();
        return g_fs->mkdir(path, mode, c->uid, c->gid);
    };
    op.rmdir = [](const char* path) { return g_fs->rmdir(path); };
    op.unlink = [](const char* path) { return g_fs->unlink(path); };
    op.symlink = [](const char* target, const char* path) {
        const fuse_context* c = fuse_get_context();
        return g_fs->symlink(target, path, c->uid, c->gid);
    };
    op.link = [](const char* from, const char* to) { return g_fs->link(from, to); };
    op.rename = [](const char* from, const char* to, unsigned flags) { return g_fs->rename(from, to, flags); };
    op.chmod = [](const char* path, mode_t mode, fuse_file_info* fi) {
        return g_fs->chmod(path, mode, handleOf(fi));
    };
    op.chown = [](const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
        return g_fs->chown(path, uid, gid, handleOf(fi));
    };
    op.utimens = [](const char* path, const struct timespec ts[2], fuse_file_info* fi) {
        return g_fs->utimens(path, ts, handleOf(fi));
    };
    op.truncate = [](const char* path, off_t size, fuse_file_info* fi) {
        return g_fs->truncate(path, size, handleOf(fi));
    };
    op.statfs = [](const char*, struct statvfs* st) { return g_fs->statfs(st); };
    op.open = fsOpen;
    op.create = fsCreate;
    op.read = [](const char*, char* buf, size_t size, off_t off, fuse_file_info* fi) {
        return g_fs->read(handleOf(fi), buf, size, off);
    };
    op.write = [](const char*, const char* buf, size_t size, off_t off, fuse_file_info* fi) {
        return g_fs->write(handleOf(fi), buf, size, off);
    };
    op.fallocate = [](const char*, int mode, off_t off, off_t len, fuse_file_info* fi) {
        return g_fs->fallocate(handleOf(fi), mode, off, len);
    };
    op.flush = [](const char*, fuse_file_info*) { return 0; };
    op.fsync = [](const char*, int, fuse_file_info* fi) { return g_fs->fsync(handleOf(fi)); };
    // A folder's entries are on the disk as soon as they are made.
    op.fsyncdir = [](const char*, int, fuse_file_info*) { return 0; };
    op.release = [](const char*, fuse_file_info* fi) {
        g_fs->release(handleOf(fi));
        return 0;
    };
    return op;
}

void answer(const std::string& line)
{
    std::cout << line << '\n' << std::flush;
}

// Reads commands until "quit" or the end of the input, then ends the FUSE loop by the signal
// its handlers take (sent to the main thread, the one that waits in the loop).
void control(fuse* f, pthread_t mainThread)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        if (line == "cut" || line.rfind("cut ", 0) == 0) {
            long seconds = -1;
            if (line.size() > 4) {
                char* end = nullptr;
                seconds = std::strtol(line.c_str() + 4, &end, 10);
                if (*end != '\0' || seconds < 0) {
                    answer("error a cut keeps a whole number of seconds, not \"" + line.substr(4) + "\"");
                    continue;
                }
            }
            const FlushFs::CutResult r = g_fs->cut(std::chrono::seconds(seconds));
            if (!r.ok)
                answer("error the cut could not restore every file (see flushfs's messages)");
            else
                answer("cut " + std::to_string(r.files) + " " + std::to_string(r.blocks));
            continue;
        }
        answer("error unknown command \"" + line + "\"");
    }
    fuse_exit(f);
    pthread_kill(mainThread, SIGTERM);
}

// Copies the disk's tree to the visible copy with each entry's owner, mode and times (its own
// folder's too), so that the mount shows the files as the disk holds them.
bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code* ec)
{
    namespace fs = std::filesystem;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, *ec);
    if (*ec)
        return false;
    auto same = [](const fs::path& source, const fs::path& copy) {
        struct stat st;
        if (::lstat(source.c_str(), &st) != 0)
            return false;
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        return ::lchown(copy.c_str(), st.st_uid, st.st_gid) == 0
               && (S_ISLNK(st.st_mode) || ::chmod(copy.c_str(), st.st_mode & 07777) == 0)
               && ::utimensat(AT_FDCWD, copy.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    };
    // Entries first, then the folders' own times, which the copying changed.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(from, *ec))
        if (!same(e.path(), to / fs::relative(e.path(), from))) {
            *ec = std::error_code(errno, std::generic_category());
            return false;
        }
    return !*ec && same(from, to);
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::cerr << "usage: flushfs DISK MOUNT\n";
        answer("error usage: flushfs DISK MOUNT");
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Modes come from the callers as they asked them (the kernel already applied their umask).
    ::umask(0);
    std::error_code ec;
    const fs::path disk = fs::canonical(argv[1], ec);
    if (ec || !fs::is_directory(disk)) {
        answer(std::string("error ") + argv[1] + " is not a folder");
        return 1;
    }
    const fs::path mountDir = fs::canonical(argv[2], ec);
    if (ec || !fs::is_directory(mountDir)) {
        answer(std::string("error ") + argv[2] + " is not a folder");
        return 1;
    }
    // The daemon works on the disk's folder while it serves the mount: one inside the other would
    // have it wait on itself.
    auto within = [](const fs::path& inner, const fs::path& outer) {
        return inner == outer || inner.string().rfind(outer.string() + "/", 0) == 0;
    };
    if (within(mountDir, disk) || within(disk, mountDir)) {
        answer("error the mount " + mountDir.string() + " and the disk " + disk.string() + " must be apart");
        return 1;
    }
    std::string visibleTemplate = disk.string() + ".flushfs-XXXXXX";
    if (!::mkdtemp(visibleTemplate.data())) {
        answer("error cannot make the visible copy beside " + disk.string() + ": " + std::strerror(errno));
        return 1;
    }
    const fs::path visible = visibleTemplate;
    if (!copyTree(disk, visible, &ec)) {
        answer("error cannot copy " + disk.string() + " to the visible copy: " + ec.message());
        fs::remove_all(visible, ec);
        return 1;
    }

    FlushFs flushFs(disk.string(), visible.string());
    g_fs = &flushFs;
    const fuse_operations op = operations();
    const char* fuseArgv[] = {argv[0], "-o", "fsname=flushfs,subtype=flushfs"};
    fuse_args args = FUSE_ARGS_INIT(3, const_cast<char**>(fuseArgv));
    fuse* f = fuse_new(&args, &op, sizeof op, nullptr);
    int rc = 1;
    if (!f) {
        answer("error the FUSE session could not be made");
    } else if (fuse_mount(f, mountDir.c_str()) != 0) {
        answer("error the mount of " + mountDir.string() + " was refused");
        fuse_destroy(f);
    } else {
        fuse_set_signal_handlers(fuse_get_session(f));
        // Only the main thread takes the ending signals, so they wake the loop's wait.
        sigset_t ending, old;
        sigemptyset(&ending);
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&ending, s);
        pthread_sigmask(SIG_BLOCK, &ending, &old);
        answer("ready");
        std::thread(control, f, pthread_self()).detach();
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        rc = fuse_loop_mt(f, 0) < 0 ? 1 : 0;
        fuse_remove_signal_handlers(fuse_get_session(f));
        fuse_unmount(f);
        fuse_destroy(f);
    }
    fuse_opt_free_args(&args);
    g_fs = nullptr;
    fs::remove_all(visible, ec);
    return rc;
}
