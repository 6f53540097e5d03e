// Games killed in the middle of saving, one or two on one data folder: the file left behind is
// always one whole record, and nothing left over stops the next game from saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "state/AllManager.h"
#include "state/Save.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Starts a game saving in a loop and returns once it is about to save.
pid_t StartSaving(const std::string& folder, int instance, int firstGold) {
    std::string exe = std::string(TORNADO_BIN_DIR) + "/tornado-save-loop";
    std::string tag = std::to_string(instance);
    std::string dir = folder;
    std::string first = std::to_string(firstGold);
    char* argv[] = {exe.data(), dir.data(), tag.data(), first.data(), nullptr};
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    char byte = 0;
    if (pid > 0 && ::read(ready[0], &byte, 1) != 1) pid = -1;
    ::close(ready[0]);
    return pid;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rounds: TORNADO_KILL_ROUNDS in the environment (tools/kill_saves.sh asks for thousands).
int Rounds() {
    const char* value = std::getenv("TORNADO_KILL_ROUNDS");
    return value && std::atoi(value) > 0 ? std::atoi(value) : 150;
}

TEST(KillDuringSaveTest, LeavesOneWholeRecordEveryTime) {
    std::string pattern = (fs::temp_directory_path() / "tornado-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> delayMicros(0, 6000);
    int lastGold = -1, written = 0;

    for (int round = 0; round < Rounds(); ++round) {
        const int instances = 1 + round % 2;  // every other round, two games on the one folder
        std::vector<pid_t> games;
        for (int i = 0; i < instances; ++i) games.push_back(StartSaving(folder.string(), i, round * 10000));
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        for (pid_t pid : games) {
            ASSERT_GT(pid, 0);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }

        const fs::path file = folder / "Json.json";
        if (!fs::exists(file)) {
            ASSERT_EQ(lastGold, -1) << "round " << round << ": the save file went away";
            continue;
        }
        const std::string text = ReadFile(file);
        const SaveFile::ParseResult parsed = SaveFile::Parse(text);
        ASSERT_TRUE(parsed.ok) << "round " << round << ": " << parsed.error << "\n" << text;
        const int gold = parsed.save.Save_playerGold;
        ASSERT_TRUE(parsed.save.Save_playerName);
        ASSERT_EQ(parsed.save.Save_playerName->size(), static_cast<std::size_t>(gold % 30)) << text;
        if (gold != lastGold) ++written;
        lastGold = gold;
    }
    // The games kept getting their saves through (no leftover blocked them).
    EXPECT_GT(written, Rounds() / 5);

    // The next game to take the folder clears what the killed ones left and saves.
    Debug::SetEcho(false);
    Device::SetPersistentDataPath(folder.string());
    ASSERT_TRUE(SaveFile::Load());
    SaveFile::SaveNow();
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "Json.json" || name == "Json.json.lock") << name;
    }
    Device::SetPersistentDataPath("");
    AllManager::ResetToDefaults();
    Debug::SetEcho(true);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
