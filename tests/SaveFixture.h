#pragma once
// The save file tests' fixture: a new process on 2024-03-09 whose data folder is a fresh temporary
// folder, and the file the very first start writes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "state/AllManager.h"
#include "state/Save.h"

namespace savetest {

namespace fs = std::filesystem;
using nlohmann::json;

// What the very first start writes on the 9th of a month.
inline const std::string kFirstFile =
    R"({"Save_playerGold":0,"Save_mapLockList":[false,true,true,true],"Save_signinDayNum":0,)"
    R"("Save_day":9,"Save_isMaySignin":true,"Save_isPlayAudio":true,"Save_isPlayShake":true,)"
    R"("Save_siknLockArr":[true,true,true,true,true,true,true],)"
    R"("Save_pedestalLockArr":[true,true,true,true,true,true,true],"Save_tornadoNum":1,)"
    R"("Save_pedNum":0,"Save_playerName":"游客","Save_isShowImage":true,)"
    R"("Save_addGold500Cuont":0,"Save_addGold1000Count":0})";

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The first start's file with `key` set to `value`, or without `key` when there is no value.
inline std::string FirstFileWith(const std::string& key, const std::optional<json>& value) {
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(kFirstFile);
    if (value) file[key] = *value;
    else file.erase(key);
    return file.dump(-1, ' ', false);
}

// A new process on 2024-03-09 whose data folder is a fresh temporary folder.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tornado-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Device::SetPersistentDataPath(folder.string());
        Device::SetToday(2024, 3, 9);
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        Debug::TakeLines();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        Device::SetPersistentDataPath("");
        Device::ClearToday();
        AllManager::ResetToDefaults();
        Debug::SetEcho(true);
    }

    std::string SavePath() const { return (folder / "Json.json").string(); }

    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string SavedText() const { return ReadFile(SavePath()); }
    void WriteSave(const std::string& text) const { std::ofstream(SavePath(), std::ios::binary) << text; }

    // What the start screen does each time it loads: read the file (a failed read tried again at
    // the ends of `world`'s frames), then the daily reset.
    void StartUp(World* world = nullptr) {
        SaveFile::Load(world);
        SaveFile::DailyReset();
    }

    // A new process: memory back to the defaults, then the start screen loads.
    void Restart() {
        AllManager::ResetToDefaults();
        StartUp();
    }

    fs::path folder;
};

}  // namespace savetest
