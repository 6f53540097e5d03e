/*
 * Reads and replaces whole files so that a caller gets either complete contents or an error. A
 * write keeps a fixed order: new temporary, data flushed, rename over the target, folder flushed,
 * then the hook. Steps of the read and write paths first ask a table of injected failures, which
 * sends a test's errno through the same handling as a real one. FolderLock holds its lock for as
 * long as its descriptor stays open.
 */
#include "platform/device/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

namespace FileSystem {
namespace {
std::function<void(const std::string&)> afterWrite;

// Failures a test has asked for, per step: the errno to report and how many more calls get it.
struct Injected {
    int code = 0;
    int times = 0;
};
// Indexed by Step, so Rename must stay the last enumerator or the array is too short.
std::array<Injected, static_cast<std::size_t>(Step::Rename) + 1> injected{};

// The errno a test injected for this call of `step`, or 0 to go ahead.
int InjectedFailure(Step step) {
    Injected& slot = injected[static_cast<std::size_t>(step)];
    if (slot.times <= 0) return 0;
    // With times = 2, two calls get the code and the third goes ahead.
    --slot.times;
    return slot.code;
}

bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

// The code comes in as a parameter because cleanup such as close may overwrite errno before the
// message is built.
bool FailErrno(std::string* error, const std::string& what, const std::string& path, int code) {
    return Fail(error, what + " " + path + ": " + std::generic_category().message(code));
}

// Writes all of `size` bytes, riding out interrupted and partial writes.
bool WriteAll(int fd, const char* data, std::size_t size) {
    // Asked once per WriteAll, not per write: for 9 bytes an injected failure puts at most 4 in
    // the file.
    if (const int code = InjectedFailure(Step::Write)) {
        (void)::write(fd, data, size / 2);  // a disk that fills up halfway
        errno = code;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the folder entry of a rename to the disk. Best effort: some file systems refuse it.
void SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// A name for a new temporary of `path` that no other write of this process has used.
std::string TemporaryName(const std::string& path) {
    // The process id separates processes and the counter separates calls, also from several
    // threads: process 41 writing "save" starts with "save.tmp-41-1".
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

ReadOutcome ReadWhole(const std::string& path, std::string& out, std::string* error) {
    // Non-blocking so that a pipe in the file's place cannot hang the game; files ignore the flag.
    int fd = -1;
    if (const int code = InjectedFailure(Step::Open)) errno = code;
    else fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int code = errno;
        FailErrno(error, "cannot open", path, code);
        return code == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    }
    struct stat info {};
    int statError = InjectedFailure(Step::Stat);
    // Asks about the open descriptor rather than the path, so the answer is for the very file that
    // is read below.
    if (statError == 0 && ::fstat(fd, &info) != 0) statError = errno;
    if (statError != 0) {
        ::close(fd);
        FailErrno(error, "cannot look at", path, statError);
        return ReadOutcome::Failed;
    }
    // Opening a folder for reading can succeed, so it is turned away here, as are pipes and
    // devices.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        Fail(error, "not a regular file: " + path);
        return ReadOutcome::Failed;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = -1;
        if (const int code = InjectedFailure(Step::Read)) errno = code;
        else n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            FailErrno(error, "cannot read", path, code);
            return ReadOutcome::Failed;
        }
        // Zero bytes is the end of the file; a 5000-byte file typically comes as 4096, 904 and
        // then 0.
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(text);
    return ReadOutcome::Read;
}

bool ReadText(const std::string& path, std::string& out, std::string* error) {
    return ReadWhole(path, out, error) == ReadOutcome::Read;
}

bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error) {
    const std::string temporary = TemporaryName(path);
    // Exclusive and not through a link: whatever already has this name is never written into.
    int fd = -1;
    if (const int code = InjectedFailure(Step::Create)) errno = code;
    else fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return FailErrno(error, "cannot create", temporary, errno);

    // Callers pass errno as an argument, which copies it before close and unlink can change it.
    const auto abandon = [&](const std::string& what, int code) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return FailErrno(error, what, temporary, code);
    };
    if (!WriteAll(fd, text.data(), text.size())) return abandon("cannot write", errno);
    if (const int code = InjectedFailure(Step::Sync)) return abandon("cannot flush", code);
    // The data must be flushed before the rename; otherwise a crash could leave the target's name
    // on an empty or partial file.
    if (::fsync(fd) != 0) return abandon("cannot flush", errno);
    // A failed close can be the first report of a lost write. The descriptor must not be closed a
    // second time, so abandon is not used from here on.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return FailErrno(error, "cannot close", temporary, code);
    }
    int renameError = InjectedFailure(Step::Rename);
    // The temporary sits in the target's folder, so the rename can swap it in as one step and
    // readers see the old file or the new one.
    if (renameError == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) renameError = errno;
    if (renameError != 0) {
        ::unlink(temporary.c_str());
        return FailErrno(error, "cannot replace", path, renameError);
    }
    SyncFolderOf(path);
    if (afterWrite) afterWrite(path);
    return true;
}

int RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    std::string folder = target.parent_path().string();
    if (folder.empty()) folder = ".";
    const std::string exact = target.filename().string() + ".tmp";
    const std::string prefix = exact + "-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // For "save" this takes "save.tmp" and "save.tmp-41-1" but passes over "save.tmpx" and
        // "save" itself.
        if (name != exact && name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string full = folder + "/" + name;
        struct stat info {};
        if (::lstat(full.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool Exists(const std::string& path) {
    std::error_code code;
    // The link itself is looked at, so one whose target is gone still counts; an error counts as
    // nothing there.
    return std::filesystem::exists(std::filesystem::symlink_status(path, code));
}

bool Rename(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FailErrno(error, "cannot rename", from + " to " + to, errno);
    SyncFolderOf(to);
    if (afterWrite) afterWrite(to);
    return true;
}

bool CreateDirectories(const std::string& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (code) return Fail(error, "cannot create folder " + path + ": " + code.message());
    if (!std::filesystem::is_directory(path, code)) return Fail(error, "not a folder: " + path);
    return true;
}

FolderLock::Outcome FolderLock::Acquire(const std::string& lockPath, std::string* error) {
    // Drops a lock this object already has, which would otherwise conflict with a new attempt on
    // the same file. If that attempt fails, nothing is held.
    Release();
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        FailErrno(error, "cannot open", lockPath, errno);
        return Outcome::Failed;
    }
    // flock locks belong to the open file, so a second FolderLock in this process conflicts too.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) {
            Fail(error, lockPath + " is held by another process");
            return Outcome::Taken;
        }
        FailErrno(error, "cannot lock", lockPath, code);
        return Outcome::Failed;
    }
    fd_ = fd;
    return Outcome::Held;
}

void FolderLock::Release() {
    // Makes a repeated Release, and the destructor after one, do nothing.
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the open file drops the lock
    fd_ = -1;
}

void InjectFailureForTest(Step step, int code, int times) {
    // Replaces what was pending for this step; the counts do not add up.
    injected[static_cast<std::size_t>(step)] = Injected{code, times};
}

void ClearInjectedFailuresForTest() { injected = {}; }

// WriteAll uses this up, so a write that fails at creating its temporary leaves it pending.
void FailNextWriteForTest() { InjectFailureForTest(Step::Write, ENOSPC); }

void SetAfterWriteHook(std::function<void(const std::string& path)> hook) { afterWrite = std::move(hook); }

}  // namespace FileSystem
