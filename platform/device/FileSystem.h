#pragma once
// Every file the game reads or writes goes through here. Paths are plain UTF-8 strings.
// Functions report failure by result; when `error` is given it receives a readable reason.
#include <functional>
#include <string>

namespace FileSystem {

/// How a whole-file read ended. `Missing` is only "nothing at that path" (ENOENT); every other
/// failure (a disk error, no file handles left, a folder in the file's place, ...) is `Failed`.
enum class ReadOutcome { Read, Missing, Failed };

/// Reads the whole file at `path` into `out` (bytes as they are); `out` is left unchanged unless
/// the file was read to its end.
ReadOutcome ReadWhole(const std::string& path, std::string& out, std::string* error = nullptr);

/// Reads the whole file at `path` into `out` (bytes as they are). False when it is missing,
/// unreadable or not a regular file; `out` is then left unchanged.
bool ReadText(const std::string& path, std::string& out, std::string* error = nullptr);

/// Replaces the file at `path` with `text`, all or nothing: the text goes to a temporary file beside
/// the target ("<path>.tmp-<process>-<n>", created exclusively and never through a link), is flushed
/// to the disk, and the temporary is renamed over the target. On failure the old file (if any) is
/// still whole and the temporary is gone.
bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);

/// Deletes temporaries that an interrupted WriteTextAtomic of `path` left behind ("<path>.tmp" and
/// "<path>.tmp-*"; links are removed, never followed; folders are left alone). Only the folder's one
/// writer may call it. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

/// True when something exists at `path`.
bool Exists(const std::string& path);

/// Renames `from` to `to`, replacing a file at `to`.
bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);

/// Creates the folder `path` and its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path, std::string* error = nullptr);

/// An exclusive advisory lock on a lock file (created if needed), held until Release or the end of
/// the process. Another process, or another FolderLock in this one, cannot hold it at the same time.
class FolderLock {
public:
    enum class Outcome { Held, Taken, Failed };
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Tries once, without waiting. `Taken`: someone else holds it; `Failed`: no lock file could be
    /// opened (a read-only folder, ...).
    Outcome Acquire(const std::string& lockPath, std::string* error = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

/// Steps of the calls above where a test can make the system fail.
enum class Step { Stat, Open, Read, Create, Write, Sync, Rename };
/// The next `times` calls of `step` fail with `code` (an errno value) as the system would report it.
void InjectFailureForTest(Step step, int code, int times = 1);
/// Forgets every injected failure that has not happened yet.
void ClearInjectedFailuresForTest();

/// Makes the next WriteTextAtomic fail halfway through writing its temporary file, as a full disk
/// would. One write only.
void FailNextWriteForTest();

/// Called with the path after every successful WriteTextAtomic and Rename (the browser build
/// copies its save folder to IndexedDB then). One hook; an empty one removes it.
void SetAfterWriteHook(std::function<void(const std::string& path)> hook);

}  // namespace FileSystem
