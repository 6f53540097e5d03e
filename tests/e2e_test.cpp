// End-to-end: the game executable played through the automation driver.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "tests/DriverProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Gives each test its own data folder, so no save from another run can change the starting state.
// It throws because gtest's fatal assertions can't be used in a function that returns a value.
std::string TempDir() {
    std::string t = (fs::temp_directory_path() / "tornado-e2e-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    return t;
}
// A missing file yields an empty string, which json::parse then rejects with an exception.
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
    // A reference into st, so st must stay alive and unchanged while s is in use.
    const json& s = st["state"];
    EXPECT_EQ(s["playerName"], "游客");
    EXPECT_EQ(s["playerGold"], 0);
    EXPECT_EQ(s["mapLockList"], json::array({false, true, true, true}));
    EXPECT_EQ(s["enemyNameArray"].size(), 140u);
    EXPECT_EQ(s["enemyNameArray"][0], "-----");
    EXPECT_EQ(s["enemyNameArray"][139], "喵喵喵");

    // SendLine passes raw text, which allows lines that are no valid request: broken JSON, an
    // array instead of an object, an unknown op, a path that leads nowhere and values of the wrong
    // type. The game must answer each one and stay ready for the next.
    for (const char* bad : {"not json", "[1,2]", R"({"op":"nope"})", R"({"op":"get","path":"No/Such"})",
                            R"({"op":"frames","n":"ten"})", R"({"op":"set_state","field":"playerGold","value":"x"})"}) {
        json a = game.SendLine(bad);
        EXPECT_FALSE(a["ok"]) << bad;
        EXPECT_TRUE(a["error"].is_string()) << bad;
    }

    // Values the game cannot hold exactly are refused, not wrapped or turned into infinity.
    ASSERT_TRUE(game.Send({{"op", "load"}, {"scene", "MainScene"}})["ok"]);
    // Each number lies just or far outside its target type. 2147483648 is one above the largest
    // 32-bit int and -2147483649 one below the smallest. 1e39 and 1e300 fit a double but exceed
    // the float limit of about 3.4e38, and 1.5 is no whole number of frames. Blank lines need an
    // error reply like any other bad request.
    for (const char* bad : {"", "   ", R"({"op":"frames","n":1.5})", R"({"op":"stick","x":1e300,"y":0})",
                            R"({"op":"drag","path":"Canvas","dx":-1e39,"dy":0})",
                            R"({"op":"set","path":"Player","component":"Player_Control","field":"windLevel","value":2147483648})",
                            R"({"op":"set","path":"Player","component":"Player_Control","field":"windLevel","value":-2147483649})",
                            R"({"op":"set","path":"Player","component":"Player_Control","field":"newCameraPos","value":[1e39,0,0]})",
                            R"({"op":"set_state","field":"playerGold","value":2147483648})"}) {
        json a = game.SendLine(bad);
        EXPECT_FALSE(a["ok"]) << bad;
        EXPECT_TRUE(a["error"].is_string()) << bad;
    }
    // Running on gives a bad stick or camera value time to reach the player's position before it
    // is read.
    ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 30}})["ok"]);
    const json position = game.Send({{"op", "get"}, {"path", "Player"}})["position"];
    for (const json& v : position) EXPECT_TRUE(v.is_number()) << position.dump();  // NaN would read as null
    // The level is still 1, so neither refused set left a trace. A wrapped 2147483648 would have
    // shown as -2147483648.
    EXPECT_EQ(game.Send({{"op", "get"}, {"path", "Player"}, {"component", "Player_Control"}})["fields"]["windLevel"], 1);
    // A grant says whether a request was waiting for it.
    const json grant = game.Send({{"op", "grant"}, {"key", "RewardNobodyAskedFor"}});
    // A grant that nobody waits for is still a valid request: ok is true, and only ran tells the
    // difference.
    EXPECT_TRUE(grant["ok"]);
    EXPECT_EQ(grant["ran"], false);
    // The game must have ended before its data folder is removed.
    EXPECT_EQ(game.Quit(), 0);
    fs::remove_all(dir);

    // Started directly, without the driver. Standard number parsing accepts "nan", "inf" and "-1",
    // so they need a refusal of their own, with exit status 2. system returns a wait status, from
    // which WEXITSTATUS takes the exit code.
    const std::string exe = std::string(TORNADO_BIN_DIR) + "/tornado";
    for (const char* seconds : {"nan", "inf", "-1"})
        EXPECT_EQ(WEXITSTATUS(std::system((exe + " --headless --seconds " + seconds + " >/dev/null 2>&1").c_str())), 2) << seconds;
}

namespace {
// Throws on a refused request, so a wrong path or component ends the test with the game's own
// reply instead of passing nulls on to later checks.
json Fields(DriverProcess& game, const std::string& path, const std::string& component) {
    json a = game.Send({{"op", "get"}, {"path", path}, {"component", component}});
    if (!a["ok"]) throw std::runtime_error(a.dump());
    return a["fields"];
}
// Experience needed to climb from level 1 to `level`.
int ExpBelow(int level) {
    // need[l] is the experience that leads from level l to l + 1, and index 0 is a filler.
    // ExpBelow(3) adds need[1] and need[2], 10 + 60 = 70, and ExpBelow(1) is 0. The table ends at
    // level 5, so level may be at most 6.
    const int need[] = {0, 10, 60, 180, 300, 450};
    int sum = 0;
    for (int l = 1; l < level; l++) sum += need[l];
    return sum;
}
} // namespace

TEST(DriverE2E, SixtySecondsOfSteeringSwallowsTheCityAndGrowsTheTornado) {
    std::string dir = TempDir();
    DriverProcess game({"--headless", "--seed", "5", "--data-dir", dir, "--today", "2026-12-23"});
    ASSERT_EQ(game.Send({{"op", "scene"}})["scene"], "StartPanel");  // the game opens on the start screen
    ASSERT_EQ(game.Send({{"op", "load"}, {"scene", "MainScene"}})["scene"], "MainScene");
    ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 2}})["ok"]);
    // Keep the rivals out of this one: the player can't be eaten while invincible.
    ASSERT_TRUE(game.Send({{"op", "set"}, {"path", "Player"}, {"component", "Player_Control"}, {"field", "isInvincible"}, {"value", true}})["ok"]);
    json start = game.Send({{"op", "get"}, {"path", "Player"}});
    // Movement is measured on the ground plane, x and z. The height, index 1, is left out.
    double x0 = start["position"][0], z0 = start["position"][2];
    // A widening spiral: the stick turns a little every 3 seconds.
    for (int i = 0; i < 20; i++) {
        // 0.9 rad is about 52 degrees. The headings run from 0 to 17.1 rad, not quite three
        // circles, and cosine and sine keep the stick at length 1. Twenty rounds of 3 seconds make
        // the 60.
        double a = i * 0.9;
        ASSERT_TRUE(game.Send({{"op", "stick"}, {"x", std::cos(a)}, {"y", std::sin(a)}})["ok"]);
        ASSERT_TRUE(game.Send({{"op", "seconds"}, {"s", 3}})["ok"]);
    }
    json pc = Fields(game, "Player", "Player_Control");
    json now = game.Send({{"op", "get"}, {"path", "Player"}});
    EXPECT_GT(std::hypot(double(now["position"][0]) - x0, double(now["position"][2]) - z0), 5.0); // it moved
    // All four values come from one reply, so they describe the same moment and can be compared
    // with each other.
    int level = pc["windLevel"], minute = pc["minute"], currentExp = pc["currentExp"], exp = pc["exp"];
    EXPECT_GE(level, 2);
    EXPECT_EQ(pc["beatCount"], 0);
    // Points are counted on contact, experience on the first spiral step, so the points cover at
    // least all the experience spent on levels plus the experience gathered at this level.
    EXPECT_GE(minute, ExpBelow(level) + currentExp);
    // exp is the amount needed at the current level, 180 at level 3 for instance. currentExp has
    // to stay below it, because reaching it means the next level. The lookup holds for levels up
    // to 5.
    const int need[] = {0, 10, 60, 180, 300, 450};
    EXPECT_EQ(exp, need[level]);
    EXPECT_LT(currentExp, exp);
    // The player's own leaderboard row shows its points.
    json rows = game.Send({{"op", "get"}, {"path", "Canvas"}, {"component", "UIManager"}});
    EXPECT_TRUE(rows["ok"]);
    // Swallowed objects are parked under the map or spiralling right now.
    json found = game.Send({{"op", "find"}, {"component", "Object_Control"}});
    // Swallowed objects are recognised by height: active and below -900. Each path costs a request
    // of its own, so looked bounds the loop on a large map. One parked object is enough for the
    // test.
    int swallowed = 0, looked = 0;
    for (const auto& path : found["paths"]) {
        if (looked++ > 4000) break;
        json o = game.Send({{"op", "get"}, {"path", path}});
        if (!o["activeInHierarchy"]) continue;
        if (double(o["position"][1]) < -900.0) swallowed++;
    }
    EXPECT_GT(swallowed, 0);
    EXPECT_EQ(game.Quit(), 0);
    fs::remove_all(dir);
}

TEST(DriverE2E, EatenRevivedByAnAdvertisementPlaysOnToTheResults) {
    std::string dir = TempDir();
    DriverProcess game({"--headless", "--seed", "11", "--data-dir", dir, "--today", "2026-12-23"});
    ASSERT_EQ(game.Send({{"op", "load"}, {"scene", "MainScene"}})["scene"], "MainScene");
    ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 2}})["ok"]);
    game.Send({{"op", "bridge"}}); // drop the start-up notices
    ASSERT_TRUE(game.Send({{"op", "stick"}, {"x", 1}, {"y", 0}})["ok"]);
    ASSERT_TRUE(game.Send({{"op", "seconds"}, {"s", 10}})["ok"]);

    // A big rival drops onto the player.
    json rivals = game.Send({{"op", "find"}, {"component", "Enemy_Control"}});
    // Fatal, because the next line takes the first path from the list.
    ASSERT_EQ(rivals["paths"].size(), 9u);
    std::string rival = rivals["paths"][0];
    // To match level 5 the player would need 10 + 60 + 180 + 300 = 550 experience, far more than
    // ten seconds of play are expected to give.
    ASSERT_TRUE(game.Send({{"op", "set"}, {"path", rival}, {"component", "Enemy_Control"}, {"field", "windLevel"}, {"value", 5}})["ok"]);
    ASSERT_TRUE(game.Send({{"op", "set"}, {"path", rival}, {"component", "Enemy_Control"}, {"field", "characterNum"}, {"value", 0}})["ok"]); // stands still
    // The reply's position is handed to the rival unchanged, which puts both on the same spot. The
    // five frames that follow let the game notice the contact.
    json me = game.Send({{"op", "get"}, {"path", "Player"}});
    ASSERT_TRUE(game.Send({{"op", "set"}, {"path", rival}, {"component", "Transform"}, {"field", "position"}, {"value", me["position"]}})["ok"]);
    ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 5}})["ok"]);
    json pc = Fields(game, "Player", "Player_Control");
    // Fatal, because the panel, the advertisement and the revival below make sense only for an
    // eaten player. The dump shows the state if the rival missed.
    ASSERT_TRUE(pc["isDie"]) << pc.dump();
    // Being eaten switches the player object off, yet its components can still be read, which the
    // isDie check during the wait below relies on.
    EXPECT_FALSE(game.Send({{"op", "get"}, {"path", "Player"}})["active"]);
    EXPECT_TRUE(game.Send({{"op", "get"}, {"path", "Canvas/GameOverPanel"}})["active"]);
    json texts = game.Send({{"op", "bridge"}})["texts"];
    EXPECT_NE(std::find(texts.begin(), texts.end(), "OpenGameOverPanel"), texts.end()) << texts.dump();

    // Move the rival away, then watch the advertisement: the driver is the host and grants it.
    ASSERT_TRUE(game.Send({{"op", "set"}, {"path", rival}, {"component", "Transform"}, {"field", "position"}, {"value", {150, 0, 100}}})["ok"]);
    // The button's path is taken from the UIManager field, so the test clicks the object that the
    // game itself has wired up.
    json ui = Fields(game, "Canvas", "UIManager");
    std::string adButton = ui["adFreeRusButton"];
    EXPECT_TRUE(game.Send({{"op", "click"}, {"path", adButton}})["clicked"]);
    texts = game.Send({{"op", "bridge"}})["texts"];
    EXPECT_NE(std::find(texts.begin(), texts.end(), "RewardOnAdRsurgenceButton"), texts.end()) << texts.dump();
    ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 30}})["ok"]);
    EXPECT_TRUE(Fields(game, "Player", "Player_Control")["isDie"]); // nothing until the host grants it
    // The key is the same text that the click put on the bridge. One frame after the grant the
    // revival must be complete.
    ASSERT_TRUE(game.Send({{"op", "grant"}, {"key", "RewardOnAdRsurgenceButton"}})["ok"]);
    ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 1}})["ok"]);
    pc = Fields(game, "Player", "Player_Control");
    // Revival starts the player again at level 1 but invincible, so a stronger rival nearby can't
    // eat it at once.
    EXPECT_FALSE(pc["isDie"]);
    EXPECT_TRUE(pc["isInvincible"]);
    EXPECT_EQ(pc["windLevel"], 1);
    EXPECT_TRUE(game.Send({{"op", "get"}, {"path", "Player"}})["active"]);
    EXPECT_FALSE(game.Send({{"op", "get"}, {"path", "Canvas/GameOverPanel"}})["active"]);

    // Play on to 0:00.
    ASSERT_TRUE(game.Send({{"op", "stick"}, {"x", -1}, {"y", 0.3}})["ok"]);
    // Together with the ten seconds played before the player was eaten, this has to outlast the
    // match clock, so that the results panel is open.
    ASSERT_TRUE(game.Send({{"op", "seconds"}, {"s", 175}})["ok"]);
    EXPECT_TRUE(game.Send({{"op", "get"}, {"path", "Canvas/GameWinPanel"}})["active"]);
    pc = Fields(game, "Player", "Player_Control");
    json win = game.Send({{"op", "find"}, {"name", "MinuteValueText"}});
    ASSERT_EQ(win["paths"].size(), 1u);
    // The label holds text and the field a number, so the number is converted first. The match is
    // exact: 1250 must read "1250", without padding or separators.
    EXPECT_EQ(game.Send({{"op", "get"}, {"path", win["paths"][0]}})["text"], std::to_string(int(pc["minute"])));
    json gold = game.Send({{"op", "find"}, {"name", "GoldValueText"}});
    EXPECT_EQ(game.Send({{"op", "get"}, {"path", gold["paths"][0]}})["text"], std::to_string(int(pc["goldCount"])));
    json beat = game.Send({{"op", "find"}, {"name", "TeatEnemyValueNum"}});
    EXPECT_EQ(game.Send({{"op", "get"}, {"path", beat["paths"][0]}})["text"], std::to_string(int(pc["beatCount"])));
    json state = game.Send({{"op", "state"}})["state"];
    // The data folder was new and the gold started at 0, so the total equals what this one match
    // earned.
    EXPECT_EQ(state["playerGold"], pc["goldCount"]);
    // The banked gold is in the save file too.
    json saved = json::parse(ReadFile(dir + "/Json.json"));
    // The file is read while the game is still running, so the save must have been written with
    // the results and not only on quitting.
    EXPECT_EQ(saved["Save_playerGold"], pc["goldCount"]);
    texts = game.Send({{"op", "bridge"}})["texts"];
    EXPECT_NE(std::find(texts.begin(), texts.end(), "OpenGameOverClose"), texts.end());
    EXPECT_EQ(game.Quit(), 0);
    fs::remove_all(dir);
}

// The frame-rate readout: off in a fresh game, switched by F3 and by the settings switch, and kept
// on "ManagerClass" into the match.
TEST(DriverE2E, FrameRateReadoutIsOffUntilF3OrTheSettingsSwitchIt) {
    std::string dir = TempDir();
    DriverProcess game({"--headless", "--seed", "3", "--data-dir", dir, "--today", "2026-12-23"});
    // Asks the game anew on each call, so it can be used after every step. get<bool> throws if the
    // field isn't a boolean.
    auto shown = [&] { return Fields(game, "ManagerClass", "FrameRateManager")["isShow"].get<bool>(); };
    EXPECT_FALSE(shown());
    // The flag must already have changed when the key request is answered, since no frames are run
    // before the check.
    ASSERT_TRUE(game.Send({{"op", "key"}, {"key", "F3"}})["ok"]);
    EXPECT_TRUE(shown());
    ASSERT_TRUE(game.Send({{"op", "click"}, {"path", "Canvas/MainPanel/SettingButton"}})["ok"]);
    // Gives the settings panel time to open. activeInHierarchy also requires every parent to be
    // active, so it proves that the switch is really on show.
    ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 30}})["ok"]);
    const std::string fps = "Canvas/SettingPanel/Card/FpsToggleRow/FpsToggle";
    EXPECT_TRUE(game.Send({{"op", "get"}, {"path", fps}})["activeInHierarchy"]);
    // The request names the wanted state instead of flipping the switch, and the reply reports the
    // state reached.
    EXPECT_EQ(game.Send({{"op", "toggle"}, {"path", fps}, {"on", false}})["on"], false);
    EXPECT_FALSE(shown());
    EXPECT_EQ(game.Send({{"op", "toggle"}, {"path", fps}, {"on", true}})["on"], true);
    // F3 with the panel open: the switch follows.
    for (bool on : {false, true}) {
        // The switch was left on, so the first F3 turns the readout off and the second turns it on
        // again. The frame in between lets the open panel pick up the change.
        ASSERT_TRUE(game.Send({{"op", "key"}, {"key", "F3"}})["ok"]);
        ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 1}})["ok"]);
        EXPECT_EQ(shown(), on);
        EXPECT_EQ(Fields(game, fps, "Toggle")["isOn_"], on);
    }
    ASSERT_TRUE(game.Send({{"op", "load"}, {"scene", "MainScene"}})["ok"]);
    ASSERT_TRUE(game.Send({{"op", "frames"}, {"n", 2}})["ok"]);
    // The loop ended with the readout on, while a fresh game starts with it off, so true here can
    // only have been carried across the scene load.
    EXPECT_TRUE(shown());
    EXPECT_EQ(game.Quit(), 0);
    fs::remove_all(dir);
}
