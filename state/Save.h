#pragma once
// The save file: the fifteen saved fields of AllManager as one line of JSON in "Json.json" in the
// persistent data folder, rewritten whole after every change and read back each time the start
// screen loads. The start screen's SaveData / SetSaveData / SaveJson / LoadJson call these.
// One running game writes a data folder at a time: the first to read or save holds the lock file
// "Json.json.lock" until it ends; another one finds the folder taken, says so, and saves nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class World;

/// The saved fields, each named after its AllManager field. The values below are those of a new
/// record, which a file without the member falls back to; they are not the game's defaults.
struct Save {
    int Save_playerGold = 0;
    std::vector<bool> Save_mapLockList = std::vector<bool>(4, false);
    int Save_signinDayNum = 0;
    int Save_day = 0;
    bool Save_isMaySignin = false;
    bool Save_isPlayAudio = false;
    bool Save_isPlayShake = false;
    std::vector<bool> Save_siknLockArr = std::vector<bool>(7, false);
    std::vector<bool> Save_pedestalLockArr = std::vector<bool>(7, false);
    int Save_tornadoNum = 0;
    int Save_pedNum = 0;
    std::optional<std::string> Save_playerName;  ///< null in the file when absent
    bool Save_isShowImage = false;
    int Save_addGold500Cuont = 0;
    int Save_addGold1000Count = 0;

    bool operator==(const Save&) const = default;
};

namespace SaveFile {

/// Outcome of reading a save text: the record when `ok`, otherwise why it was refused.
struct ParseResult {
    bool ok = false;
    ::Save save;
    std::string error;
};

/// The record of what AllManager holds now.
::Save FromAllManager();
/// Copies all fifteen values into AllManager, arrays whole (their length included).
void ApplyToAllManager(const ::Save& save);

/// The file's text: one line, members in record order, no whitespace, no line break at the end,
/// text as raw UTF-8 with only the escapes JSON requires.
std::string ToJsonText(const ::Save& save);
/// Reads a save text. Never throws; anything that is not a usable record gives `ok` false (a NUL
/// byte anywhere, say after a whole record, included). A nickname is cut to AllManager::kMaxNameLength.
ParseResult Parse(const std::string& text);

/// The save file's path: the persistent data folder + "/Json.json".
std::string FilePath();

/// Saves AllManager. Inside a frame, the saves asked for pile up and the last state asked for is
/// written once, at the end of the frame (a crash can lose that frame's changes, nothing older);
/// outside a frame the file is written at once. A failed write is logged; memory stays as it is.
void Save();
/// Writes AllManager to the file now (all or nothing), and drops a save waiting for the frame end.
/// Writes nothing while another running game holds the data folder, or while the file could not
/// be read (it is never written over then).
void SaveNow();
/// Writes a save that waits for the end of the frame, if there is one.
void FlushPending();

/// Reads the file into AllManager; true when it was read. Without a file ("no save") nothing
/// changes. A file that cannot be read right now (any failure but "no such file") leaves the saved
/// fields at their defaults and is tried again at the ends of the next few frames of `world` (the
/// world of the object that reads), never by waiting; until a read succeeds nothing is written over
/// or moved, and if the last try fails too the player is told once. Without a world no frame comes
/// to try again on: the player is told at once, and the next read tries again. A file read whole that is not a usable record is damage: it is kept aside as
/// "Json.json.damaged-<n>" and the saved fields go back to their defaults, so the next save writes
/// a fresh file.
bool Load(World* world = nullptr);
/// Called when a later try read the file after all (AllManager holds the record now), so what
/// shows the saved fields can show them again. One handler; an empty one removes it.
void SetLateReadHandler(std::function<void()> handler);
/// The day-change step of the start-up: on a new day of the month, reopens the sign-in, clears the
/// daily ad counters, starts a new sign-in cycle after a full one, and saves.
void DailyReset();

}  // namespace SaveFile
