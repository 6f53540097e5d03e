// Saves in a loop until it is killed: the subject of the kill-during-save test.
//   tornado-save-loop FOLDER INSTANCE FIRST   (gold FIRST + INSTANCE, then up by 2 a save)
// Every record it writes is consistent in itself: the nickname is as long as the gold modulo 30, so
// a file mixed from two texts, or cut short, shows.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "state/AllManager.h"
#include "state/Save.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    Device::SetPersistentDataPath(argv[1]);
    Debug::SetEcho(false);
    const int instance = std::atoi(argv[2]);
    const int first = std::atoi(argv[3]);
    SaveFile::Load();
    (void)std::fputc('.', stdout);  // about to save: the test's random wait starts now
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        AllManager::playerGold = first + i * 2 + instance;
        AllManager::playerName = std::string(static_cast<std::size_t>(AllManager::playerGold % 30), 'a' + instance);
        SaveFile::SaveNow();
        if (i % 64 == 0) Debug::TakeLines();
    }
}
