#pragma once
// The game's debug log: one UTF-8 line per call, echoed to standard error (standard output belongs
// to the automation driver) and kept in memory, where the driver and the tests collect it.
#include <string>
#include <string_view>
#include <vector>

namespace Debug {

/// Logs an ordinary line.
void Log(std::string_view message);
/// Logs a line kept as "warning: <message>".
void LogWarning(std::string_view message);
/// Logs a line kept as "error: <message>".
void LogError(std::string_view message);

/// Returns the kept lines, oldest first, and forgets them. Only the last 10,000 lines are kept.
std::vector<std::string> TakeLines();

/// Turns the echo to standard error on or off (on by default). Lines are kept either way.
void SetEcho(bool on);

}  // namespace Debug
