// End-to-end: the game executable played through the automation driver.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "tests/DriverProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
std::string TempDir() {
    std::string t = (fs::temp_directory_path() / "tornado-e2e-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    return t;
}
std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
} // namespace

TEST(DriverE2E, StateAnswersWithTheDefaultsAndBadRequestsGetClearErrors) {
    std::string dir = TempDir();
    DriverProcess game({"--headless", "--seed", "3", "--data-dir", dir, "--today", "2026-12-23"});
    json st = game.Send({{"op", "state"}});
    ASSERT_TRUE(st["ok"]) << st.dump();
    const json& s = st["state"];
    EXPECT_EQ(s["playerName"], "游客");
    EXPECT_EQ(s["playerGold"], 0);
    EXPECT_EQ(s["mapLockList"], json::array({false, true, true, true}));
    EXPECT_EQ(s["enemyNameArray"].size(), 140u);
    EXPECT_EQ(s["enemyNameArray"][0], "-----");
    EXPECT_EQ(s["enemyNameArray"][139], "喵喵喵");

    for (const char* bad : {"not json", "[1,2]", R"({"op":"nope"})", R"({"op":"get","path":"No/Such"})",
                            R"({"op":"frames","n":"ten"})", R"({"op":"set_state","field":"playerGold","value":"x"})"}) {
        json a = game.SendLine(bad);
        EXPECT_FALSE(a["ok"]) << bad;
        EXPECT_TRUE(a["error"].is_string()) << bad;
    }
    EXPECT_EQ(game.Quit(), 0);
    fs::remove_all(dir);
}
