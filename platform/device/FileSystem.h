#pragma once
// Every file the game reads or writes goes through here. Paths are plain UTF-8 strings.
// Functions report failure by result; when `error` is given it receives a readable reason.
#include <string>

namespace FileSystem {

/// Reads the whole file at `path` into `out` (bytes as they are). False when it is missing,
/// unreadable or not a regular file; `out` is then left unchanged.
bool ReadText(const std::string& path, std::string& out, std::string* error = nullptr);

/// Replaces the file at `path` with `text`, all or nothing: the text goes to a temporary file beside
/// the target, is flushed to the disk, and the temporary is renamed over the target. On failure the
/// old file (if any) is still whole and the temporary is gone.
bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);

/// True when something exists at `path`.
bool Exists(const std::string& path);

/// Renames `from` to `to`, replacing a file at `to`.
bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);

/// Creates the folder `path` and its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path, std::string* error = nullptr);

/// Makes the next WriteTextAtomic fail halfway through writing its temporary file, as a full disk
/// would. One write only.
void FailNextWriteForTest();

}  // namespace FileSystem
