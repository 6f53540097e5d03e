#pragma once
// A fresh temporary folder that is the game's save folder while a test runs: made when the test
// starts, emptied and removed when it ends, and the save folder set back to none.
#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <nlohmann/json.hpp>
#include "platform/device/Device.h"

class SaveFolder {
public:
    /// Makes the folder under the system's temporary folder, its name starting with `prefix`;
    /// `path` stays empty when it cannot be made.
    explicit SaveFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path = pattern;
        Device::SetPersistentDataPath(path.string());
    }
    ~SaveFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
        Device::SetPersistentDataPath("");
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    /// The save file as it is on disk; a discarded value when it is missing or not JSON.
    nlohmann::json SavedFile() const {
        std::ifstream in(path / "Json.json");
        std::stringstream s;
        s << in.rdbuf();
        return nlohmann::json::parse(s.str(), nullptr, false);
    }

    std::filesystem::path path;
};
