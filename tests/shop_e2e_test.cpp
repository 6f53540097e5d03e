// End-to-end over several days: the game started once a day on the same save folder, the sign-in
// claimed, a match played to its end and back to the start screen; a pedestal and the first
// skin bought and selected as soon as the gold allows, and the next match's tornado wearing them.
// The save file is checked at each step.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include "tests/DriverProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Drives the game as a separate process through JSON requests and compares its answers with the
// save file that process writes. Game wraps the requests and throws when one is refused;
// BuyAndSelect makes one purchase through the shop's own buttons. The test starts a new process
// per day on one folder, so gold, purchases and the sign-in count pass from day to day through
// Json.json. The pedestal has to be bought before the skin, since the checks after the skin
// purchase expect that pedestal under it.
const int kDayGold[7] = {200, 300, 400, 500, 600, 800, 1200};

std::string TempDir() {
    std::string t = (fs::temp_directory_path() / "tornado-days-XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    return t;
}

// Parsing is told not to throw: a missing or broken file gives a discarded value, and the error
// appears as a type error at the caller's first lookup by key. A result is a snapshot, so it must
// be read again after a click that saves.
json SavedFile(const std::string& dir) {
    std::ifstream f(dir + "/Json.json", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

struct Game {
    DriverProcess& p;
    json Ok(const json& request) {
        json a = p.Send(request);
        // An answer without ok throws as well, because null does not convert to bool.
        if (!a["ok"]) throw std::runtime_error(request.dump() + " -> " + a.dump());
        return a;
    }
    // An ok answer does not prove that a widget took the click, so clicked is checked on its own.
    // The two frames let the game react before the caller reads anything.
    void Click(const std::string& path) {
        json a = Ok({{"op", "click"}, {"path", path}});
        if (!a["clicked"]) throw std::runtime_error("not clicked: " + path);
        Ok({{"op", "frames"}, {"n", 2}});
    }
    void Toggle(const std::string& path) {
        Ok({{"op", "toggle"}, {"path", path}, {"on", true}});
        Ok({{"op", "frames"}, {"n", 2}});
    }
    json State() { return Ok({{"op", "state"}})["state"]; }
    std::string Scene() { return Ok({{"op", "scene"}})["scene"]; }
    bool Active(const std::string& path) { return Ok({{"op", "get"}, {"path", path}})["active"]; }
};

const std::string kShop = "Canvas/ShopPanel";
const std::string kWindow = kShop + "/ShopWindow";

// Buys item 1 of a list (the first one for sale) and selects it; checks memory and the file.
void BuyAndSelect(Game& g, const std::string& dir, bool skin) {
    g.Click("Canvas/MainPanel/ShopButton");
    if (!skin) g.Toggle(kWindow + "/PedestalToggle");
    const std::string item = kWindow + (skin ? "/SkinItems/SkinItem2" : "/PedestalItems/PedItem2");
    const int price = skin ? 1000 : 500;
    const int before = g.State()["playerGold"];
    g.Click(item + "/Lock/BuyButton");
    g.Click(kShop + (skin ? "/BuyPanel" : "/BuyPedPanel") + "/Box/BuyOkButton");
    json state = g.State();
    json saved = SavedFile(dir);
    // The lock arrays leave out the item owned from the start, so slot 0 belongs to SkinItem2 or
    // PedItem2.
    const char* locks = skin ? "siknLockArr" : "pedestalLockArr";
    EXPECT_EQ(state["playerGold"], before - price);
    EXPECT_EQ(state[locks][0], false);
    EXPECT_EQ(saved["Save_playerGold"], before - price);
    EXPECT_EQ(saved[std::string("Save_") + locks][0], false);
    EXPECT_FALSE(g.Active(item + "/Lock"));

    g.Toggle(item);
    state = g.State();
    saved = SavedFile(dir);
    if (skin) {
        // The selections count differently: skins from 1, so SkinItem2 gives 2, and pedestals from
        // 0, the tornado's own base, so PedItem2 gives 1.
        EXPECT_EQ(state["tornadoNum"], 2);
        EXPECT_EQ(saved["Save_tornadoNum"], 2);
    } else {
        EXPECT_EQ(state["pedNum"], 1);
        EXPECT_EQ(saved["Save_pedNum"], 1);
    }
    // The start screen's own tornado wears the new selection at once.
    json worn = g.Ok({{"op", "get"}, {"path", "Backdrop/Tornado"}})["children"];
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn[0], skin ? "Effect_Tornado2" : "Effect_Tornado1");
    json parts = g.Ok({{"op", "get"}, {"path", "Backdrop/Tornado/" + std::string(worn[0])}})["children"];
    // This holds after the skin purchase too, because the pedestal was selected earlier and stays
    // on.
    EXPECT_NE(std::find(parts.begin(), parts.end(), "Pedestal_Effect1"), parts.end()) << parts.dump();

    g.Click(kWindow + "/CloseButton");
    EXPECT_FALSE(g.Active(kShop));
}

}  // namespace

TEST(DriverE2E, DaysOfSigninAndMatchesBuyAndDressTheNextTornado) {
    const std::string dir = TempDir();
    bool pedestal = false, skin = false, worn = false;
    int skinDay = 0;
    // From a balance of 0, five days are enough even without match gold: the sign-ins bring 200,
    // then 500, which buys the pedestal and leaves 0, then 400, 900 and on day 5 1500, which buys
    // the skin. The loop ends after the match in which both are worn.
    for (int day = 1; day <= 5 && !worn; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        DriverProcess process({"--headless", "--seed", std::to_string(20 + day), "--data-dir", dir, "--today",
                               "2026-04-0" + std::to_string(day)});
        Game g{process};
        ASSERT_EQ(g.Scene(), "StartPanel");

        // The sign-in of the day.
        const int before = g.State()["playerGold"];
        g.Click("Canvas/MainPanel/SigninButton");
        ASSERT_TRUE(g.Active("Canvas/SigninPanel"));
        g.Click("Canvas/SigninPanel/SigninWindow/SigninButton");
        json state = g.State();
        json saved = SavedFile(dir);
        EXPECT_EQ(state["playerGold"], before + kDayGold[day - 1]);
        EXPECT_EQ(state["signinDayNum"], day);
        EXPECT_EQ(saved["Save_playerGold"], before + kDayGold[day - 1]);
        EXPECT_EQ(saved["Save_signinDayNum"], day);
        EXPECT_EQ(saved["Save_isMaySignin"], false);
        EXPECT_TRUE(g.Active("Canvas/SigninPanel/SigninWindow/YetSigninImage"));
        g.Click("Canvas/SigninPanel/SigninWindow/CloseButton");

        // Spend it as soon as it allows: the pedestal first, then the skin.
        if (!pedestal && int(g.State()["playerGold"]) >= 500) {
            BuyAndSelect(g, dir, false);
            pedestal = true;
        }
        // The balance is read again after the pedestal purchase, so both items can be bought on
        // one day once 1500 is in hand.
        if (pedestal && !skin && int(g.State()["playerGold"]) >= 1000) {
            BuyAndSelect(g, dir, true);
            skin = true;
            skinDay = day;
        }

        // A match: steer a widening spiral to the end.
        g.Ok({{"op", "load"}, {"scene", "MainScene"}});
        g.Ok({{"op", "frames"}, {"n", 2}});
        ASSERT_EQ(g.Scene(), "MainScene");
        json effect = g.Ok({{"op", "get"}, {"path", "Player"}})["children"];
        ASSERT_GE(effect.size(), 2u);
        const std::string effectName = effect[1];
        EXPECT_EQ(effectName, skin ? "Effect_Tornado2" : "Effect_Tornado1");
        json parts = g.Ok({{"op", "get"}, {"path", "Player/" + effectName}})["children"];
        auto has = [&](const char* name) { return std::find(parts.begin(), parts.end(), name) != parts.end(); };
        EXPECT_EQ(has("Pedestal_Effect1"), pedestal);
        EXPECT_EQ(has("pedestal"), !pedestal);
        worn = skin && pedestal && effectName == "Effect_Tornado2" && has("Pedestal_Effect1");

        const int banked = g.State()["playerGold"];
        // Sixty directions 0.9 rad apart, held 3.05 s each, make 183 s of game time, after which
        // the win panel must be up.
        for (int i = 0; i < 60; ++i) {
            const double a = i * 0.9;
            g.Ok({{"op", "stick"}, {"x", std::cos(a)}, {"y", std::sin(a)}});
            g.Ok({{"op", "seconds"}, {"s", 3.05}});
        }
        ASSERT_TRUE(g.Active("Canvas/GameWinPanel"));
        // The match gold is read here because Player belongs to the match scene, which the next
        // click leaves.
        const int gained = g.Ok({{"op", "get"}, {"path", "Player"}, {"component", "Player_Control"}})["fields"]["goldCount"];
        EXPECT_EQ(g.State()["playerGold"], banked + gained);
        EXPECT_EQ(SavedFile(dir)["Save_playerGold"], banked + gained);
        std::cerr << "day " << day << ": match gold " << gained << ", balance " << banked + gained << "\n";

        // Back to the start screen behind the loading bar.
        g.Click("Canvas/GameWinPanel/GBImage/ReturnStartButton");
        // Asks for the scene every 10 frames and gives up after 400, so a load that hangs fails
        // the assert below instead of looping for ever.
        for (int i = 0; i < 40 && g.Scene() != "StartPanel"; ++i) g.Ok({{"op", "frames"}, {"n", 10}});
        ASSERT_EQ(g.Scene(), "StartPanel");
        EXPECT_EQ(SavedFile(dir)["Save_playerGold"], banked + gained);
        EXPECT_EQ(process.Quit(), 0);
    }
    EXPECT_TRUE(pedestal);
    EXPECT_TRUE(skin);
    EXPECT_TRUE(worn) << "the match after the purchases wears the skin and the pedestal";
    std::cerr << "the first skin was bought on day " << skinDay << "\n";
    fs::remove_all(dir);
}
