#include "platform/device/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace FileSystem {
namespace {

bool failNextWrite = false;

bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

bool FailErrno(std::string* error, const std::string& what, const std::string& path, int code) {
    return Fail(error, what + " " + path + ": " + std::generic_category().message(code));
}

// Writes all of `size` bytes, riding out interrupted and partial writes.
bool WriteAll(int fd, const char* data, std::size_t size) {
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

}  // namespace

bool ReadText(const std::string& path, std::string& out, std::string* error) {
    // Non-blocking so that a pipe in the file's place cannot hang the game; files ignore the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return FailErrno(error, "cannot open", path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail(error, "not a regular file: " + path);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return FailErrno(error, "cannot read", path, code);
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FailErrno(error, "cannot create", temporary, errno);

    const auto abandon = [&](const std::string& what, int code) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return FailErrno(error, what, temporary, code);
    };
    if (failNextWrite) {
        failNextWrite = false;
        (void)WriteAll(fd, text.data(), text.size() / 2);
        return abandon("cannot write", ENOSPC);
    }
    if (!WriteAll(fd, text.data(), text.size())) return abandon("cannot write", errno);
    if (::fsync(fd) != 0) return abandon("cannot flush", errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return FailErrno(error, "cannot close", temporary, code);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return FailErrno(error, "cannot replace", path, code);
    }
    SyncFolderOf(path);
    return true;
}

bool Exists(const std::string& path) {
    std::error_code code;
    return std::filesystem::exists(std::filesystem::symlink_status(path, code));
}

bool Rename(const std::string& from, const std::string& to, std::string* error) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FailErrno(error, "cannot rename", from + " to " + to, errno);
    SyncFolderOf(to);
    return true;
}

bool CreateDirectories(const std::string& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (code) return Fail(error, "cannot create folder " + path + ": " + code.message());
    if (!std::filesystem::is_directory(path, code)) return Fail(error, "not a folder: " + path);
    return true;
}

void FailNextWriteForTest() { failNextWrite = true; }

}  // namespace FileSystem
