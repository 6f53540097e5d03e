#pragma once
// Device services: the persistent data folder, the local calendar day and vibration.
#include <functional>
#include <string>
#include <vector>

namespace Device {

/// The folder the save file lives in, created on first use. Unless set, the per-user data folder:
/// $XDG_DATA_HOME/tornado, or ~/.local/share/tornado.
std::string PersistentDataPath();
/// Sets the persistent data folder; an empty path goes back to the per-user default.
void SetPersistentDataPath(std::string path);

/// Today's day of the month (1 to 31): the local clock's, or the date set with SetToday.
int DayOfMonth();
/// Fixes today's date (tests and the driver); an impossible date is refused with a warning.
void SetToday(int year, int month, int day);
/// Goes back to the local clock.
void ClearToday();
/// Reads a date written as YYYY-MM-DD; false (outputs untouched) unless it is a real calendar date.
bool ParseDate(const std::string& yyyy_mm_dd, int& y, int& m, int& d);

/// Gives one short vibration through the installed handler. Without one it logs
/// "vibration: no controller" once and does nothing else.
void Vibrate();
/// Installs the vibration handler (the backend's controller rumble); an empty one removes it.
void SetVibrateHandler(std::function<void()> handler);
/// How many times Vibrate has been called in this process.
int VibrateCount();

/// Something the player must hear about outside the game's own screens (the save folder is in use
/// by another copy of the game, the save cannot be read right now). It is logged as an error at
/// once and kept until the window takes it to show in a message box.
void TellPlayer(const std::string& text);
/// The messages told since the last call, oldest first.
std::vector<std::string> TakePlayerMessages();

}  // namespace Device
