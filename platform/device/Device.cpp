/*
 * Keeps process-wide device state: where saves go, what day it is, how to vibrate and which
 * messages still wait for the player. When a value is unset the code falls back to a per-user
 * folder, the local clock, or a log line in place of a vibration. The save folder is made when its
 * path is first asked for, not when it is set. The state has no lock, so calls must not overlap
 * between threads.
 */
#include "platform/device/Device.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"

namespace Device {
namespace {

std::string dataPath;      // empty: the per-user default
bool dataPathReady = false;  // the folder has been created (or creating it has been tried)

struct Date {
    int year, month, day;
};
std::optional<Date> today;

std::function<void()> vibrateHandler;
bool reportedNoController = false;
int vibrateCount = 0;
std::vector<std::string> playerMessages;

// An empty HOME counts as unset; then the password database is asked, and the working folder is
// the last resort.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir)
        return user->pw_dir;
    return ".";
}

std::string DefaultDataPath() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/tornado";
    return HomeFolder() + "/.local/share/tornado";
}

// 2024 and 2000 are leap years, 1900 is not: a century counts just when 400 divides it.
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool IsDate(int y, int m, int d) {
    // The month is checked before DaysInMonth indexes its table with it.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

}  // namespace

std::string PersistentDataPath() {
    std::string path = dataPath.empty() ? DefaultDataPath() : dataPath;
    if (!dataPathReady) {
        // Set before the attempt, so a folder that cannot be made is warned about once, not at
        // each call; the path is returned either way.
        dataPathReady = true;
        std::string error;
        if (!FileSystem::CreateDirectories(path, &error)) Debug::LogWarning(error);
    }
    return path;
}

void SetPersistentDataPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    dataPath = std::move(path);
    dataPathReady = false;
}

int DayOfMonth() {
    if (today) return today->day;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return 1;
    return local.tm_mday;
}

void SetToday(int year, int month, int day) {
    if (!IsDate(year, month, day)) {
        Debug::LogWarning("not a date: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                          std::to_string(day));
        return;
    }
    today = Date{year, month, day};
}

void ClearToday() { today.reset(); }

bool ParseDate(const std::string& yyyy_mm_dd, int& y, int& m, int& d) {
    const std::string& s = yyyy_mm_dd;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    int value[3] = {0, 0, 0};
    const int begin[3] = {0, 5, 8}, end[3] = {4, 7, 10};
    for (int part = 0; part < 3; ++part) {
        for (int i = begin[part]; i < end[part]; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            value[part] = value[part] * 10 + (s[i] - '0');
        }
    }
    // "2024-02-29" passes and gives 2024, 2, 29; "2023-02-29" has the right form but is refused
    // here, before the outputs are written.
    if (!IsDate(value[0], value[1], value[2])) return false;
    y = value[0];
    m = value[1];
    d = value[2];
    return true;
}

void Vibrate() {
    ++vibrateCount;
    if (vibrateHandler) {
        vibrateHandler();
    } else if (!reportedNoController) {
        reportedNoController = true;
        Debug::Log("vibration: no controller");
    }
}

void SetVibrateHandler(std::function<void()> handler) {
    vibrateHandler = std::move(handler);
    reportedNoController = false;  // a controller that goes away is reported again
}

int VibrateCount() { return vibrateCount; }

void TellPlayer(const std::string& text) {
    Debug::LogError(text);
    constexpr std::size_t kMaxWaiting = 8;  // a window that never asks must not pile them up
    // A ninth waiting message is still logged above but not kept.
    if (playerMessages.size() < kMaxWaiting) playerMessages.push_back(text);
}

std::vector<std::string> TakePlayerMessages() { return std::exchange(playerMessages, {}); }

}  // namespace Device

