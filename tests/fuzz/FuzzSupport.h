#pragma once
// What the fuzz targets that run the game share: a quiet log and a data folder of their own in
// memory (/dev/shm where there is one), so saves cost little and touch nothing of the player's.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/device/Device.h"
#include "platform/device/Log.h"

inline void UseScratchDataFolder() {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::string folder = (base / ("tornado-fuzz-" + std::to_string(::getpid()))).string();
    Device::SetPersistentDataPath(folder);
    Debug::SetEcho(false);
    static const std::string remove = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(remove, ignored);
    });
}
