// A player's first day, played through the automation driver on the game executable: the start
// screen, a refused and an accepted nickname, map selection, a whole match, the results, back to
// the start screen; then the game started again the next day.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include "tests/DriverProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string TempDir() {
    std::string t = (fs::temp_directory_path() / "tornado-day-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    return t;
}
json ReadJson(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

class Game {
public:
    Game(const std::string& dir, const std::string& today)
        : p_({"--headless", "--seed", "21", "--data-dir", dir, "--today", today}) {}
    json Ok(const json& req) {
        json a = p_.Send(req);
        EXPECT_TRUE(a["ok"]) << req.dump() << " -> " << a.dump();
        return a;
    }
    json Send(const json& req) { return p_.Send(req); }
    json Get(const std::string& path) { return Ok({{"op", "get"}, {"path", path}}); }
    json Fields(const std::string& path, const std::string& component) {
        return Ok({{"op", "get"}, {"path", path}, {"component", component}})["fields"];
    }
    void Frames(int n) { Ok({{"op", "frames"}, {"n", n}}); }
    json Click(const std::string& path) { return Send({{"op", "click"}, {"path", path}}); }
    int Quit() { return p_.Quit(); }

private:
    DriverProcess p_;
};

const std::string kScreen = "Canvas/MainPanel";
const std::string kSelect = kScreen + "/Select_Panel";

TEST(FirstDay, NicknameMapMatchResultsBackHomeAndTheNextDay) {
    const std::string dir = TempDir();
    {
        Game game(dir, "2026-12-23");
        ASSERT_EQ(game.Ok({{"op", "scene"}})["scene"], "StartPanel");
        game.Frames(2);
        json start = game.Fields(kScreen, "StartUI");
        EXPECT_EQ(game.Get(start["playerGold_Text"])["text"], "0");
        EXPECT_EQ(game.Fields(kScreen + "/StartGameButton", "Button")["onClick.methods"], json::array({"OnStartGameButton"}));

        // A rival's nickname is refused with a notice; nothing is saved.
        game.Ok({{"op", "type"}, {"path", kScreen + "/NameBox"}, {"text", "-----"}});
        EXPECT_TRUE(game.Click(kScreen + "/StartGameButton")["clicked"]);
        json kids = game.Get(kScreen)["children"];
        ASSERT_NE(std::find(kids.begin(), kids.end(), "MsgResult_Panel(Clone)"), kids.end()) << kids.dump();
        EXPECT_EQ(game.Get(kScreen + "/MsgResult_Panel(Clone)/Text")["text"], "此昵称已被使用");
        EXPECT_EQ(ReadJson(dir + "/Json.json")["Save_playerName"], "游客");

        // A pointer cannot reach the start button behind the settings panel.
        EXPECT_TRUE(game.Click(kScreen + "/SettingButton")["clicked"]);
        json refused = game.Click(kScreen + "/StartGameButton");
        EXPECT_FALSE(refused["ok"]);
        EXPECT_NE(refused["error"].get<std::string>().find("covered"), std::string::npos) << refused.dump();
        EXPECT_TRUE(game.Click("Canvas/SettingPanel/Card/CloseButton")["clicked"]);
        EXPECT_FALSE(game.Click("Canvas/SettingPanel/Card/CloseButton")["ok"]);  // hidden now

        // An accepted nickname slides the map selection in.
        game.Ok({{"op", "type"}, {"path", kScreen + "/NameBox"}, {"text", "阿呆龙卷"}});
        EXPECT_TRUE(game.Click(kScreen + "/StartGameButton")["clicked"]);
        EXPECT_EQ(ReadJson(dir + "/Json.json")["Save_playerName"], "阿呆龙卷");
        game.Frames(30);
        EXPECT_EQ(game.Get(kSelect + "/GoldBox/GoldCount")["text"], "0");
        // Same-named siblings have paths of their own.
        json roads = game.Ok({{"op", "find"}, {"name", "Road"}})["paths"];
        ASSERT_GE(roads.size(), 2u);
        std::set<std::string> distinct;
        for (const auto& r : roads) {
            distinct.insert(r.get<std::string>());
            EXPECT_EQ(game.Get(r)["path"], r);
        }
        EXPECT_EQ(distinct.size(), roads.size());
        EXPECT_NE(roads[1].get<std::string>().find("Road[1]"), std::string::npos) << roads.dump();

        // Back out once and in again: the animator's integer says where the panel is.
        EXPECT_TRUE(game.Click(kSelect + "/ReturnButton")["clicked"]);
        EXPECT_EQ(game.Fields(kSelect, "Animator")["ints"]["SelectPanel"], 1);
        game.Frames(30);
        EXPECT_FALSE(game.Click(kSelect + "/SelectButton")["ok"]);  // slid out of reach
        EXPECT_TRUE(game.Click(kScreen + "/StartGameButton")["clicked"]);
        EXPECT_EQ(game.Fields(kSelect, "Animator")["ints"]["SelectPanel"], 0);
        game.Frames(30);

        // Map 1 is open: the match comes after the loading bar.
        EXPECT_TRUE(game.Click(kSelect + "/SelectButton")["clicked"]);
        game.Frames(160);
        ASSERT_EQ(game.Ok({{"op", "scene"}})["scene"], "MainScene");
        EXPECT_EQ(game.Ok({{"op", "state"}})["state"]["mapId"], 1);
        game.Ok({{"op", "stick"}, {"x", 0.6}, {"y", 0.8}});
        game.Ok({{"op", "seconds"}, {"s", 60}});
        game.Ok({{"op", "stick"}, {"x", -0.8}, {"y", -0.2}});
        game.Ok({{"op", "seconds"}, {"s", 125}});
        // The match is over: at 0:00, or earlier when the player was eaten and let the revival run out.
        EXPECT_TRUE(game.Get("Canvas/GameWinPanel")["active"]);
        const int gold = game.Fields("Player", "Player_Control")["goldCount"];

        // Home again: the gold shows, the file holds the day's result.
        EXPECT_TRUE(game.Click("Canvas/GameWinPanel/GBImage/ReturnStartButton")["clicked"]);
        game.Frames(160);
        ASSERT_EQ(game.Ok({{"op", "scene"}})["scene"], "StartPanel");
        game.Frames(1);
        EXPECT_EQ(game.Get(kScreen + "/GoldBox/GoldCount")["text"], std::to_string(gold));
        EXPECT_EQ(game.Fields(kScreen + "/NameBox", "InputField")["text"], "阿呆龙卷");
        json saved = ReadJson(dir + "/Json.json");
        EXPECT_EQ(saved["Save_playerGold"], gold);
        EXPECT_EQ(saved["Save_playerName"], "阿呆龙卷");
        EXPECT_EQ(saved["Save_isShowImage"], false);
        EXPECT_EQ(saved["Save_day"], 23);
        EXPECT_EQ(game.Ok({{"op", "find"}, {"name", "ManagerClass"}})["paths"].size(), 1u);

        // The back key opens the back panel and closes it again.
        game.Ok({{"op", "key"}, {"key", "Escape"}});
        EXPECT_TRUE(game.Get("Canvas_Overlay/EscPanel")["active"]);
        game.Ok({{"op", "key"}, {"key", "AC Back"}});
        EXPECT_FALSE(game.Send({{"op", "get"}, {"path", "Canvas_Overlay/EscPanel"}})["ok"]);
        EXPECT_FALSE(game.Send({{"op", "key"}, {"key", "NoSuchKey"}})["ok"]);
        EXPECT_EQ(game.Quit(), 0);
    }

    // As if today's reward had been claimed and two advertisements watched.
    json file = ReadJson(dir + "/Json.json");
    file["Save_isMaySignin"] = false;
    file["Save_addGold500Cuont"] = 2;
    std::ofstream(dir + "/Json.json") << file.dump();
    {
        Game game(dir, "2026-12-24");
        ASSERT_EQ(game.Ok({{"op", "scene"}})["scene"], "StartPanel");
        json state = game.Ok({{"op", "state"}})["state"];
        EXPECT_EQ(state["playerName"], "阿呆龙卷");
        EXPECT_TRUE(state["isMaySignin"]);
        EXPECT_EQ(state["addGold500Cuont"], 0);
        json saved = ReadJson(dir + "/Json.json");
        EXPECT_EQ(saved["Save_day"], 24);
        EXPECT_EQ(saved["Save_playerGold"], file["Save_playerGold"]);
        EXPECT_EQ(game.Quit(), 0);
    }
    fs::remove_all(dir);
}

}  // namespace
