// Saves in a loop until it is killed: the subject of the kill-during-save test.
//   tornado-save-loop FOLDER INSTANCE
// Every record it writes is consistent in itself: the nickname is as long as the gold modulo 30, so
// a file mixed from two texts, or cut short, shows.
#include <cstdlib>
#include <string>

#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "state/AllManager.h"
#include "state/Save.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    Device::SetPersistentDataPath(argv[1]);
    Debug::SetEcho(false);
    const int instance = std::atoi(argv[2]);
    SaveFile::Load();
    for (int i = 0;; ++i) {
        AllManager::playerGold = i * 2 + instance;
        AllManager::playerName = std::string(static_cast<std::size_t>(AllManager::playerGold % 30), 'a' + instance);
        SaveFile::SaveNow();
        if (i % 64 == 0) Debug::TakeLines();
    }
}
