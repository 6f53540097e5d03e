#include "state/Save.h"

#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "platform/device/Utf8.h"
#include "state/AllManager.h"
#include "state/JsonValue.h"

namespace SaveFile {
namespace {

// Inside this namespace the name Save means the function; the record is called Record here.
using Record = ::Save;
using Member = std::variant<int Record::*, bool Record::*, std::vector<bool> Record::*,
                            std::optional<std::string> Record::*>;

struct Entry {
    const char* key;
    Member member;
    // The map screen indexes maps 0 to 3 and the shop items 0 to 6 without looking at the length,
    // so a file with a shorter lock array cannot be played and counts as unreadable.
    std::size_t minLength = 0;
};

// The members in file order.
const Entry kEntries[] = {
    {"Save_playerGold", &Record::Save_playerGold},
    {"Save_mapLockList", &Record::Save_mapLockList, AllManager::kMapCount},
    {"Save_signinDayNum", &Record::Save_signinDayNum},
    {"Save_day", &Record::Save_day},
    {"Save_isMaySignin", &Record::Save_isMaySignin},
    {"Save_isPlayAudio", &Record::Save_isPlayAudio},
    {"Save_isPlayShake", &Record::Save_isPlayShake},
    {"Save_siknLockArr", &Record::Save_siknLockArr, AllManager::kSkinLockCount},
    {"Save_pedestalLockArr", &Record::Save_pedestalLockArr, AllManager::kPedestalLockCount},
    {"Save_tornadoNum", &Record::Save_tornadoNum},
    {"Save_pedNum", &Record::Save_pedNum},
    {"Save_playerName", &Record::Save_playerName},
    {"Save_isShowImage", &Record::Save_isShowImage},
    {"Save_addGold500Cuont", &Record::Save_addGold500Cuont},
    {"Save_addGold1000Count", &Record::Save_addGold1000Count},
};

// Readers: take `value` into `out` when it has the member's kind, else say what was expected.
bool Read(const nlohmann::json& value, int& out, const char*& expected) {
    expected = "a whole number in the 32-bit range";
    return JsonValue::ReadInt(value, out);
}
bool Read(const nlohmann::json& value, bool& out, const char*& expected) {
    expected = "true or false";
    return JsonValue::ReadBool(value, out);
}
bool Read(const nlohmann::json& value, std::vector<bool>& out, const char*& expected) {
    expected = "an array of true and false";
    return JsonValue::ReadBoolArray(value, out);
}
bool Read(const nlohmann::json& value, std::optional<std::string>& out, const char*& expected) {
    expected = "a string or null";
    if (value.is_null()) {
        out.reset();
        return true;
    }
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

template <typename T>
std::size_t LengthOf(const T&) { return 0; }
std::size_t LengthOf(const std::vector<bool>& array) { return array.size(); }

nlohmann::ordered_json ToValue(const std::optional<std::string>& name) {
    return name ? nlohmann::ordered_json(*name) : nlohmann::ordered_json(nullptr);
}
template <typename T>
nlohmann::ordered_json ToValue(const T& value) {
    return value;
}

ParseResult Refuse(const std::string& reason) {
    ParseResult result;
    result.error = Utf8::Sanitize(reason);  // the parser quotes the bytes it stopped at
    return result;
}

ParseResult ParseDocument(const std::string& text) {
    // The JSON reader stops at a NUL byte as if the text ended there; no save holds one.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        return Refuse("a NUL byte at offset " + std::to_string(nul));
    nlohmann::json document;
    try {
        // The parser also refuses ill-formed UTF-8 inside strings.
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const std::string what = e.what();  // "[json.exception.parse_error.101] parse error at ..."
        const std::size_t tag = what.find("] ");
        return Refuse("not JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
    if (!document.is_object())
        return Refuse(std::string("the file holds a JSON ") + document.type_name() + " instead of an object");

    ParseResult result;
    for (const Entry& entry : kEntries) {
        const auto found = document.find(entry.key);
        if (found == document.end()) continue;  // missing: the new record's value stays
        std::string problem;
        std::visit(
            [&](auto pointer) {
                auto& field = result.save.*pointer;
                const char* expected = "";
                if (!Read(*found, field, expected))
                    problem = std::string(entry.key) + " should be " + expected + ", not " +
                              JsonValue::Describe(*found);
                else if (LengthOf(field) < entry.minLength)
                    problem = std::string(entry.key) + " has " + std::to_string(LengthOf(field)) +
                              " entries; the game needs " + std::to_string(entry.minLength);
            },
            entry.member);
        if (!problem.empty()) return Refuse(problem);
    }
    if (result.save.Save_playerName)
        *result.save.Save_playerName = Utf8::Truncate(*result.save.Save_playerName, AllManager::kMaxNameLength);
    result.ok = true;
    return result;
}

// Moves an unreadable file out of the way under the first free name "<path>.damaged-<n>".
void SetAside(const std::string& path, const std::string& reason) {
    constexpr int kMaxKept = 1000;
    for (int n = 1; n <= kMaxKept; ++n) {
        const std::string kept = path + ".damaged-" + std::to_string(n);
        if (FileSystem::Exists(kept)) continue;
        std::string error;
        if (FileSystem::Rename(path, kept, &error)) {
            Debug::LogError("存储文件无法读取 (" + reason + "): kept " + path + " as " + kept +
                            " and started from the defaults");
        } else {
            Debug::LogError("存储文件无法读取 (" + reason + "): could not move " + path + " to " + kept +
                            " (" + error + "); started from the defaults, the next save replaces it");
        }
        return;
    }
    Debug::LogError("存储文件无法读取 (" + reason + "): " + path + " is left in place, " +
                    std::to_string(kMaxKept) + " damaged copies are kept already; started from the "
                    "defaults, the next save replaces it");
}

}  // namespace

::Save FromAllManager() {
    ::Save save;
    save.Save_playerGold = AllManager::playerGold;
    save.Save_mapLockList = AllManager::mapLockList;
    save.Save_signinDayNum = AllManager::signinDayNum;
    save.Save_day = AllManager::day;
    save.Save_isMaySignin = AllManager::isMaySignin;
    save.Save_isPlayAudio = AllManager::isPlayAudio;
    save.Save_isPlayShake = AllManager::isPlayShake;
    save.Save_siknLockArr = AllManager::siknLockArr;
    save.Save_pedestalLockArr = AllManager::pedestalLockArr;
    save.Save_tornadoNum = AllManager::tornadoNum;
    save.Save_pedNum = AllManager::pedNum;
    save.Save_playerName = AllManager::playerName;
    save.Save_isShowImage = AllManager::isShowImage;
    save.Save_addGold500Cuont = AllManager::addGold500Cuont;
    save.Save_addGold1000Count = AllManager::addGold1000Count;
    return save;
}

void ApplyToAllManager(const ::Save& save) {
    AllManager::playerGold = save.Save_playerGold;
    AllManager::mapLockList = save.Save_mapLockList;
    AllManager::signinDayNum = save.Save_signinDayNum;
    AllManager::day = save.Save_day;
    AllManager::isMaySignin = save.Save_isMaySignin;
    AllManager::isPlayAudio = save.Save_isPlayAudio;
    AllManager::isPlayShake = save.Save_isPlayShake;
    AllManager::siknLockArr = save.Save_siknLockArr;
    AllManager::pedestalLockArr = save.Save_pedestalLockArr;
    AllManager::tornadoNum = save.Save_tornadoNum;
    AllManager::pedNum = save.Save_pedNum;
    // A file without a nickname leaves the player nameless until the start button gives one.
    AllManager::playerName = save.Save_playerName.value_or("");
    AllManager::isShowImage = save.Save_isShowImage;
    AllManager::addGold500Cuont = save.Save_addGold500Cuont;
    AllManager::addGold1000Count = save.Save_addGold1000Count;
}

std::string ToJsonText(const ::Save& save) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const Entry& entry : kEntries)
        std::visit([&](auto pointer) { object[entry.key] = ToValue(save.*pointer); }, entry.member);
    // A nickname that is not UTF-8 (it can only come from memory, never from a file) is written
    // with U+FFFD in place of the bad bytes rather than failing the save.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

ParseResult Parse(const std::string& text) {
    try {
        return ParseDocument(text);
    } catch (const std::exception& e) {
        return Refuse(std::string("cannot read: ") + e.what());
    }
}

std::string FilePath() { return Device::PersistentDataPath() + "/Json.json"; }

namespace {

// Who writes the current data folder, and what its last read found.
struct Folder {
    std::string path;  // empty until the first read or save
    FileSystem::FolderLock lock;
    bool taken = false;         // another running game holds it: nothing is written
    bool readFailed = false;    // the file could not be read: it is not written over
    bool toldNotSaving = false;
    bool toldUnreadable = false;  // the player heard that the file cannot be read
};
Folder folder;

// The record a save of this frame asked for, written at the frame's end.
std::optional<Record> pending;
// Alive while a write of `pending` waits for a frame's end (it goes with the world's hooks
// should that world never finish its frame).
std::weak_ptr<void> flushAhead;

// Takes the data folder's lock the first time the folder is used (again after a change of folder).
void Claim() {
    const std::string path = Device::PersistentDataPath();
    if (folder.path == path) return;
    folder.lock.Release();
    folder.path = path;
    folder.taken = folder.readFailed = folder.toldNotSaving = folder.toldUnreadable = false;
    std::string error;
    switch (folder.lock.Acquire(path + "/Json.json.lock", &error)) {
    case FileSystem::FolderLock::Outcome::Held:
        if (const int removed = FileSystem::RemoveStaleTemporaries(FilePath()))
            Debug::LogWarning("removed " + std::to_string(removed) +
                              " temporary file(s) left by an interrupted save");
        break;
    case FileSystem::FolderLock::Outcome::Taken:
        folder.taken = true;
        Device::TellPlayer("另一个游戏正在使用存档文件夹 " + path + "：这个游戏的进度不会保存 (" + error + ")");
        break;
    case FileSystem::FolderLock::Outcome::Failed:
        Debug::LogWarning("saving without a lock on the data folder: " + error);
        break;
    }
}

void Write(const Record& record) {
    Claim();
    if (folder.taken || folder.readFailed) {
        if (!folder.toldNotSaving)
            Debug::LogError(folder.taken ? "存储失败: another running game holds " + folder.path
                                         : "存储失败: " + FilePath() + " could not be read; it is kept as it is");
        folder.toldNotSaving = true;
        return;
    }
    std::string error;
    if (!FileSystem::WriteTextAtomic(FilePath(), ToJsonText(record), &error)) Debug::LogError("存储失败: " + error);
}

}  // namespace

void Save() {
    if (!Application::isInFrame()) {
        SaveNow();
        return;
    }
    if (flushAhead.expired()) {
        auto token = std::make_shared<char>();
        flushAhead = token;
        Application::AtEndOfFrame([token] {
            flushAhead.reset();
            FlushPending();
        });
    }
    pending = FromAllManager();
}

void SaveNow() {
    pending.reset();
    Write(FromAllManager());
}

void FlushPending() {
    if (!pending) return;
    const Record record = std::move(*pending);
    pending.reset();
    Write(record);
}

namespace {

// What one read of the file found; a record read and accepted is in AllManager.
enum class ReadResult { Loaded, Missing, Failed, Damaged };

ReadResult ReadIntoAllManager(std::string& error) {
    const std::string path = FilePath();
    std::string text;
    switch (FileSystem::ReadWhole(path, text, &error)) {
    case FileSystem::ReadOutcome::Failed:
        return ReadResult::Failed;
    case FileSystem::ReadOutcome::Missing:
        folder.readFailed = folder.toldUnreadable = false;
        Debug::Log("没有存储文件");
        return ReadResult::Missing;
    case FileSystem::ReadOutcome::Read:
        break;
    }
    folder.readFailed = folder.toldUnreadable = false;
    ParseResult result = Parse(text);
    if (!result.ok) {
        AllManager::ResetSavedFieldsToDefaults();
        if (folder.taken)  // the folder is another game's: its file is not ours to move
            Debug::LogError("存储文件无法读取 (" + result.error + "): " + path + " is left to the game that holds the folder");
        else
            SetAside(path, result.error);
        return ReadResult::Damaged;
    }
    ApplyToAllManager(result.save);
    Debug::Log("读取成功");
    return ReadResult::Loaded;
}

// A read that failed for a reason that may pass (no file handles left, an interrupted call, a disk
// that is waking up) is tried again at the ends of later frames, never by waiting inside one: these
// many frames after the failed read. Meanwhile the game plays from the defaults and writes nothing.
constexpr long long kRetryAfterFrames[] = {1, 3};
uint64_t readGeneration = 0;  // a newer read drops the retries of an older one
std::function<void()> lateReadHandler;

void GiveUpReading(const std::string& error) {
    if (!folder.toldUnreadable)
        Device::TellPlayer("存档暂时无法读取，先用初始设置游戏；存档保持原样，这次的进度不会保存 (" +
                           Utf8::Sanitize(error) + ")");
    folder.toldUnreadable = true;
}

// Try number `retry` of the read that failed at frame `failedAt` of `world`. The retries are that
// world's end-of-frame calls, so they go with it should it end first.
void RetryRead(World& world, uint64_t generation, size_t retry, long long failedAt) {
    world.AtEndOfFrame([&world, generation, retry, failedAt] {
        if (generation != readGeneration) return;
        if (world.clock.frameCount < failedAt + kRetryAfterFrames[retry]) {
            RetryRead(world, generation, retry, failedAt);  // not yet: look again at the next frame's end
            return;
        }
        // A save asked for in this frame holds the defaults the game plays from meanwhile: it must
        // never reach the file, however this read ends.
        pending.reset();
        std::string error;
        const ReadResult result = ReadIntoAllManager(error);
        if (result == ReadResult::Loaded && lateReadHandler) lateReadHandler();
        if (result != ReadResult::Failed) return;
        if (retry + 1 < std::size(kRetryAfterFrames)) RetryRead(world, generation, retry + 1, failedAt);
        else GiveUpReading(error);
    });
}

}  // namespace

void SetLateReadHandler(std::function<void()> handler) { lateReadHandler = std::move(handler); }

bool Load(World* world) {
    FlushPending();  // what this frame saved is on the disk before the file is read back
    Claim();
    const uint64_t generation = ++readGeneration;
    std::string error;
    const ReadResult result = ReadIntoAllManager(error);
    if (result != ReadResult::Failed) return result == ReadResult::Loaded;
    AllManager::ResetSavedFieldsToDefaults();
    folder.readFailed = true;
    folder.toldNotSaving = false;
    if (world) {
        RetryRead(*world, generation, 0, world->clock.frameCount);
    } else {
        GiveUpReading(error);  // no frames will come to try again on; the next read will
    }
    return false;
}

void DailyReset() {
    const int today = Device::DayOfMonth();
    if (today == AllManager::day) return;
    AllManager::isMaySignin = true;
    AllManager::day = today;
    AllManager::addGold500Cuont = 0;
    AllManager::addGold1000Count = 0;
    if (AllManager::signinDayNum > 6) AllManager::signinDayNum = 0;
    Save();
}

}  // namespace SaveFile
