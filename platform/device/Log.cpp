/*
 * Log calls from several threads meet in Keep, which sanitizes the text, echoes it to stderr and
 * stores it until TakeLines collects it.
 */
#include "platform/device/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/device/Utf8.h"

namespace Debug {
namespace {

constexpr std::size_t kKeptLines = 10'000;

// The audio and input backends may log from their own threads, so the list has a lock.
std::mutex mutex;
std::deque<std::string> lines;
bool echo = true;

void Keep(std::string_view prefix, std::string_view message) {
    std::string line(prefix);
    line += Utf8::Sanitize(message);
    // Echo and list share one lock, so stderr and the kept lines have the same order.
    std::lock_guard lock(mutex);
    if (echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    lines.push_back(std::move(line));
    // The 10,001st waiting line pushes out the oldest.
    if (lines.size() > kKeptLines) lines.pop_front();
}

}  // namespace

void Log(std::string_view message) { Keep("", message); }
void LogWarning(std::string_view message) { Keep("warning: ", message); }
void LogError(std::string_view message) { Keep("error: ", message); }

std::vector<std::string> TakeLines() {
    std::lock_guard lock(mutex);
    std::vector<std::string> taken(std::make_move_iterator(lines.begin()),
                                   std::make_move_iterator(lines.end()));
    // Moving the strings out leaves their entries in the list, so those still have to go.
    lines.clear();
    return taken;
}

void SetEcho(bool on) {
    std::lock_guard lock(mutex);
    echo = on;
}

}  // namespace Debug
