// The front end on the game's own content: the start scene's start-up on every load, the
// nickname check, the map selection (release table, snap, purchase, loading), settings and help,
// the ways back from a match, and loads that fail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MainScene.h"
#include "content/StartScene.h"
#include "content/Templates.h"
#include "frontend/HelpCenterPanel.h"
#include "frontend/NameCheck.h"
#include "frontend/SelectGrid.h"
#include "frontend/SettingPanel.h"
#include "frontend/StartUI.h"
#include "match/hud/UIManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/Backend.h"
#include "platform/bridge/HostBridge.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/device/Utf8.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"
#include "state/AllManager.h"
#include "tests/SaveFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---- the nickname rules, without a scene ---------------------------------------------------------

TEST(NameCheck, FiveRulesInOrderWithUtf16Lengths) {
    AllManager::ResetToDefaults();
    const std::string forbidden = AllManager::sensitivityArray.at(0);
    const std::string rival = AllManager::enemyNameArray.at(5);
    struct Case {
        std::string name;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {"abcdefg", nullptr},                   // 7 Latin units
        {"abcdefgh", "昵称过长"},               // 8
        {"龙卷风大作战吧", nullptr},            // 7 Chinese characters
        {"龙卷风大作战吧啊", "昵称过长"},       // 8
        {"😀😀😀", nullptr},                      // 3 emoji are 6 UTF-16 units
        {"a😀😀😀", nullptr},                     // 7
        {"😀😀😀😀", "昵称过长"},                 // 8
        {"-----", "此昵称已被使用"},            // the first rival name
        {rival, "此昵称已被使用"},
        {forbidden, "含有敏感词汇"},
        {forbidden + "x", nullptr},            // only the whole name counts
        {"a b", "不能含有空格"},
        {" ", "不能含有空格"},                  // a space alone is a space, not empty
        {"", "名字不能为空"},
        {"a b c d e f", "昵称过长"},            // too long and spaced: the first rule wins
        {"游客", nullptr},
        {"Tornad0", nullptr},
    };
    for (const Case& c : cases) {
        const char* got = namecheck::FirstFailure(c.name);
        if (!c.message) EXPECT_EQ(got, nullptr) << c.name << " got " << got;
        else EXPECT_STREQ(got ? got : "(accepted)", c.message) << c.name;
    }
    EXPECT_EQ(namecheck::Utf16Length("\xF0\x9F\x98\x80"), 2);
    EXPECT_EQ(namecheck::Utf16Length("\xE9\xBE\x99"), 1);
    EXPECT_EQ(namecheck::Utf16Length("\xFF\xFE\xE9"), 3);  // stray bytes count one each
}

// Any bytes at all: the check gives an answer, and the input field only ever holds valid UTF-8.
TEST(NameCheck, AnyByteStringIsAnsweredAndTypedAsValidText) {
    AllManager::ResetToDefaults();
    std::mt19937 rng(20261226);
    std::uniform_int_distribution<int> len(0, 40), byte(0, 255), kind(0, 3);
    InputField field;
    field.SetTextAsTyped("龙\xE9\xBE卷\xFF风");  // a split character and a stray byte become replacements
    std::string kept = field.text;
    for (size_t at; (at = kept.find("\xEF\xBF\xBD")) != std::string::npos;) kept.erase(at, 3);
    EXPECT_EQ(kept, "龙卷风");
    EXPECT_NE(field.text, kept);
    for (int i = 0; i < 100000; ++i) {
        std::string s;
        const int n = len(rng);
        for (int k = 0; k < n; ++k) {
            // Mostly UTF-8-ish lead and continuation bytes, so broken sequences are common.
            const int b = kind(rng) == 0 ? byte(rng) : kind(rng) == 1 ? 0x80 + byte(rng) % 64 : 0xE0 + byte(rng) % 21;
            s.push_back(static_cast<char>(b));
        }
        const int units = namecheck::Utf16Length(s);
        ASSERT_GE(units, 0);
        ASSERT_LE(units, static_cast<int>(s.size()));
        const char* message = namecheck::FirstFailure(s);
        if (units > 7) {
            ASSERT_STREQ(message, "昵称过长");
        }
        field.text.clear();
        field.SetTextAsTyped(s);
        ASSERT_TRUE(Utf8::IsValid(field.text)) << i;
        field.Insert(s.substr(0, s.size() / 2));
        ASSERT_TRUE(Utf8::IsValid(field.text)) << i;
    }
}

// ---- the real start scene -------------------------------------------------------------------------

class StartScene : public ::testing::Test {
protected:
    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        save.emplace("tornado-front");
        ASSERT_FALSE(save->path.empty());
        Device::SetToday(2026, 12, 23);
        HostBridge::Reset();
        engine = std::make_unique<Engine>(MakeNullBackend(), 7);
        Register();
        engine->scenes().LoadNow(FirstScene());
        engine->Frame();
        HostBridge::TakeSentTexts();
        Debug::TakeLines();
    }
    void TearDown() override {
        engine.reset();
        HostBridge::Reset();
        save.reset();
    }
    virtual void Register() { RegisterContent(*engine); }
    virtual std::string FirstScene() const { return "StartPanel"; }
    static bool Logged(const std::vector<std::string>& log, const std::string& part) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    StartUI* Start() const { return StartUI::_instance.get(); }
    GameObject* At(const std::string& path) const { return FindByPath(path); }
    Button* ButtonAt(const std::string& path) const {
        GameObject* go = At(path);
        return go ? go->GetComponent<Button>() : nullptr;
    }
    void Press(const std::string& path) {
        Button* b = ButtonAt(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->Press()) << path;
    }
    json SavedFile() const { return save->SavedFile(); }
    void WriteFile(const json& j) const { std::ofstream(save->path / "Json.json") << j.dump(); }
    /// Loads a scene the way the game does (at the end of a frame).
    void Load(const std::string& scene) {
        SceneManager::LoadScene(scene);
        engine->Frame();
        engine->Frame();
    }
    int Count(const std::string& name) const {
        int n = 0;
        engine->world().ForEachObject([&](GameObject* go) { n += go->name == name && !go->isDestroying(); return true; }, true);
        return n;
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (Transform* c : Start()->transform->children())
            if (c->gameObject->name.rfind("MsgResult_Panel", 0) == 0 && !c->gameObject->isDestroying())
                if (Transform* t = c->Find("Text")) out.push_back(t->gameObject->GetComponent<Text>()->text);
        return out;
    }
    /// Types a nickname and presses start; the map selection, when it came.
    SelectGrid* StartWith(const std::string& name) {
        Start()->inptuField->SetTextAsTyped(name);
        Start()->OnStartGameButton();
        engine->Frame();
        return SelectGrid::_instance.get();
    }

    std::optional<SaveFolder> save;
    std::unique_ptr<Engine> engine;
};

TEST_F(StartScene, EachLoadReadsTheFileMakesOneManagerAndResetsOnANewDay) {
    // First start: no file, the daily reset writes it.
    json first = SavedFile();
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["Save_day"], 23);
    EXPECT_EQ(first["Save_isMaySignin"], true);
    EXPECT_EQ(first["Save_playerName"], "游客");
    EXPECT_EQ(Count("ManagerClass"), 1);
    ASSERT_NE(Start()->audioSource.get(), nullptr);
    EXPECT_EQ(Start()->audioSource->gameObject->name, "ManagerClass");

    // What another run wrote is read back at the next load, the same day: no reset.
    json edited = first;
    edited["Save_playerGold"] = 777;
    edited["Save_isMaySignin"] = false;
    edited["Save_addGold500Cuont"] = 4;
    WriteFile(edited);
    Load("StartPanel");
    EXPECT_EQ(AllManager::playerGold, 777);
    EXPECT_FALSE(AllManager::isMaySignin);
    EXPECT_EQ(Start()->playerGold_Text->text, "777");
    EXPECT_EQ(Count("ManagerClass"), 1);

    // Through a match and back on the next day: the reset runs then.
    Load("MainScene");
    EXPECT_EQ(Count("ManagerClass"), 1);
    Device::SetToday(2026, 12, 24);
    Load("StartPanel");
    EXPECT_EQ(Count("ManagerClass"), 1);
    EXPECT_TRUE(AllManager::isMaySignin);
    EXPECT_EQ(AllManager::addGold500Cuont, 0);
    EXPECT_EQ(SavedFile()["Save_day"], 24);
    EXPECT_EQ(AllManager::playerGold, 777);
}

TEST_F(StartScene, TheStartButtonChecksTheNameOneNoticePerFailedPress) {
    for (const char* bad : {"abcdefgh", "-----", "a b", ""}) StartWith(bad);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"昵称过长", "此昵称已被使用", "不能含有空格", "名字不能为空"}));
    EXPECT_EQ(AllManager::playerName, "玩家");  // until an accepted press or the next load
    EXPECT_EQ(SavedFile()["Save_playerName"], "游客");
    EXPECT_EQ(SelectGrid::_instance.get(), nullptr);
    engine->Frames(160);  // 2.5 s
    EXPECT_TRUE(Messages().empty());

    SelectGrid* grid = StartWith("阿呆龙卷");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(AllManager::playerName, "阿呆龙卷");
    EXPECT_EQ(SavedFile()["Save_playerName"], "阿呆龙卷");
    EXPECT_FALSE(Start()->lightningEffect->activeSelf());

    // Back out and in again: the same panel slides in again.
    grid->OnSelectReturnButton();
    EXPECT_EQ(grid->atr->GetInteger("SelectPanel"), 1);
    EXPECT_TRUE(Start()->lightningEffect->activeSelf());
    EXPECT_EQ(StartWith("玩家"), grid);
    EXPECT_EQ(grid->atr->GetInteger("SelectPanel"), 0);
    EXPECT_EQ(AllManager::playerName, "玩家");
    EXPECT_EQ(Count("Select_Panel"), 1);
}

TEST_F(StartScene, ReleasesSnapByTheTableAndA1020UnitSnapTakesSevenFrames) {
    struct Case {
        float x, move, target;
    };
    const Case cases[] = {
        {300, -1, -287},    {300, 0, 733},      {200, 0, 733},        {-826, 0, -1307},  {-2400, -1, -2327},
        {800, 1, 733},      {-287, 1, 733},     {-300, 1, -287},      {-1400, 1, -1307}, {-287, -1, -287},
        {-1307, -1, -1307}, {-1400, -1, -2327}, {181, 0, 733},        {180, 0, -287},    {-825, 0, -287},
        {-1839, 0, -1307},  {-1840, 0, -2327},
        // the narrow gaps of the still table go to the nearer page
        {180.5f, 0, -287},  {-825.5f, 0, -1307}, {-1839.5f, 0, -2327},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectGrid::ReleaseTarget(c.x, c.move), c.target) << c.x << " " << c.move;

    SelectGrid* grid = StartWith("游客");
    ASSERT_NE(grid, nullptr);
    engine->Frame();
    EXPECT_EQ(grid->transform->localPosition().x, 733.0f);
    EXPECT_EQ(grid->mapIndex, 0);
    Engine newer(MakeNullBackend(), 8);  // made later, never run: the grid reads its own engine's finger
    // Dragged a little left and let go with the finger moving left: one page on, in 7 frames.
    Vector3 p = grid->transform->localPosition();
    grid->transform->SetLocalPosition({700.0f, p.y, p.z});
    InputState& in = engine->input();
    in.pointerUp = true;
    in.pointerDelta = {-4.0f, 0.0f};
    int frames = 0;
    do {
        engine->Frame();
        ++frames;
    } while (grid->isGridPos && frames < 20);
    EXPECT_EQ(frames, 7);  // 700 → -287 is 987 units: 6 steps of 150 and one of 87
    EXPECT_EQ(grid->transform->localPosition().x, -287.0f);
    EXPECT_EQ(grid->mapIndex, 1);
    EXPECT_EQ(grid->grid_X, 700.0f);  // the snap leaves it
    EXPECT_TRUE(grid->mapNameS->GetChild(1)->gameObject->activeSelf());
    EXPECT_FALSE(grid->mapNameS->GetChild(0)->gameObject->activeSelf());

    // A whole page back, from rest: 1020 units take 7 frames, the first in the frame of the release.
    in.pointerUp = true;
    in.pointerDelta = {3.0f, 0.0f};
    frames = 0;
    do {
        engine->Frame();
        ++frames;
    } while (grid->isGridPos && frames < 20);
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(grid->mapIndex, 0);
}

TEST_F(StartScene, MapsAreBoughtWithExactlyEnoughGoldAndRefusedOneShort) {
    SelectGrid* grid = StartWith("游客");
    ASSERT_NE(grid, nullptr);
    engine->Frame();
    Transform* page2 = grid->transform->GetChild(1);
    EXPECT_FALSE(grid->transform->GetChild(0)->GetChild(0)->gameObject->activeSelf());  // map 1 open
    ASSERT_TRUE(page2->GetChild(0)->gameObject->activeSelf());                         // map 2 locked
    Text* priceText = page2->Find("GoldCountText")->gameObject->GetComponent<Text>();
    const int price = std::stoi(priceText->text);
    ASSERT_GT(price, 0);
    grid->mapIndex = 1;

    // One short: the notice over everything, nothing else.
    AllManager::playerGold = price - 1;
    grid->OnSelectMapButton();
    EXPECT_FALSE(grid->buyMapPanel->activeSelf());
    Transform* overlay = At("Canvas_Overlay")->transform;
    ASSERT_EQ(overlay->childCount(), 1);
    EXPECT_EQ(overlay->GetChild(0)->GetChild(0)->gameObject->GetComponent<Text>()->text, "金币不足");
    EXPECT_EQ(AllManager::playerGold, price - 1);
    EXPECT_TRUE(AllManager::mapLockList[1]);

    // Exactly enough: the purchase panel, then the map opens and the balance is 0, saved.
    AllManager::playerGold = price;
    HostBridge::TakeSentTexts();
    grid->OnSelectMapButton();
    EXPECT_TRUE(grid->buyMapPanel->activeSelf());
    EXPECT_EQ(grid->mapPrice_Text->text, priceText->text);
    EXPECT_EQ(HostBridge::TakeSentTexts(), std::vector<std::string>{"OpenbuyMapPanel"});
    grid->OnBuyMapButton();
    EXPECT_EQ(AllManager::playerGold, 0);
    EXPECT_FALSE(AllManager::mapLockList[1]);
    EXPECT_FALSE(page2->GetChild(0)->gameObject->activeSelf());
    EXPECT_FALSE(priceText->gameObject->activeSelf());
    EXPECT_FALSE(grid->buyMapPanel->activeSelf());
    EXPECT_EQ(grid->playerGoldCount_Text->text, "0");
    EXPECT_EQ(SavedFile()["Save_mapLockList"], json::array({false, false, true, true}));
    EXPECT_EQ(SavedFile()["Save_playerGold"], 0);
    // A second buy press (the panel is gone) cannot charge again.
    grid->OnBuyMapButton();
    EXPECT_EQ(AllManager::playerGold, 0);

    // Select now starts the match on map 2 behind the bar.
    grid->OnSelectMapButton();
    EXPECT_EQ(AllManager::mapId, 2);
    ASSERT_NE(At("Canvas")->transform->Find("Load_Panel"), nullptr);
    EXPECT_FALSE(At("WEffectS")->activeSelf());
    grid->OnSelectMapButton();  // a second press while loading does nothing more
    int loads = 0;
    for (Transform* c : At("Canvas")->transform->children()) loads += c->gameObject->name == "Load_Panel";
    EXPECT_EQ(loads, 1);
    engine->Frames(151);  // the press ran step 1; steps 2 to 152
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "StartPanel");
    engine->Frame();      // step 153
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainScene");
}

TEST_F(StartScene, SwitchesSaveBothWaysAndShowTheirStateByAlpha) {
    Start()->OnSettingButton();
    engine->Frame();
    SettingPanel* s = Start()->settingPanel->GetComponent<SettingPanel>();
    auto alpha = [](Toggle* t, const char* path) {
        return t->transform->Find(path)->gameObject->GetComponent<Image>()->color.a;
    };
    EXPECT_TRUE(s->audioToggle->isOn());
    EXPECT_EQ(alpha(s->audioToggle.get(), "Background"), 0.0f);
    EXPECT_EQ(alpha(s->audioToggle.get(), "Background/Checkmark"), 1.0f);

    struct Step {
        Toggle* toggle;
        bool on;
        const char* field;
        bool buttonSound;
    };
    const Step steps[] = {{s->audioToggle.get(), false, "Save_isPlayAudio", false},
                          {s->audioToggle.get(), true, "Save_isPlayAudio", true},
                          {s->shakeToggle.get(), false, "Save_isPlayShake", false},
                          {s->shakeToggle.get(), true, "Save_isPlayShake", true}};
    for (const Step& step : steps) {
        const int sounds = Count("ButtonAudio(Clone)");
        step.toggle->SetIsOn(step.on);
        EXPECT_EQ(SavedFile()[step.field], step.on) << step.field;
        EXPECT_EQ(alpha(step.toggle, "Background"), step.on ? 0.0f : 1.0f);
        EXPECT_EQ(alpha(step.toggle, "Background/Checkmark"), step.on ? 1.0f : 0.0f);
        EXPECT_EQ(Count("ButtonAudio(Clone)") - sounds, step.buttonSound ? 1 : 0) << step.field << step.on;
        if (step.toggle == s->audioToggle.get()) {
            EXPECT_EQ(s->audioListener->isEnabled(), step.on);
            EXPECT_EQ(Start()->audioSource->isEnabled(), step.on);
        }
    }

    // Sound off survives a restart: the switch opens off.
    s->audioToggle->SetIsOn(false);
    Load("StartPanel");
    Start()->OnSettingButton();
    engine->Frame();
    s = Start()->settingPanel->GetComponent<SettingPanel>();
    EXPECT_FALSE(s->audioToggle->isOn());
    EXPECT_EQ(alpha(s->audioToggle.get(), "Background"), 1.0f);
    EXPECT_FALSE(Start()->audioSource->isEnabled());

    // Quit only sounds; closing sends its notice and brings the decorations back.
    s->OnQuitGame();
    s->OnCloseButton();
    EXPECT_FALSE(Start()->settingPanel->activeSelf());
    EXPECT_TRUE(Start()->goldEffect->activeSelf());
    EXPECT_EQ(HostBridge::TakeSentTexts().back(), "OpenSettingPanelCloseButton");
}

TEST_F(StartScene, HelpTurnsItsTwoPages) {
    Start()->OnHelpCenterButton();
    engine->Frame();
    HelpCenterPanel* h = Start()->helpCenterPanel->GetComponent<HelpCenterPanel>();
    Transform* pages = h->helpAtr->transform;
    auto shown = [&] { return pages->GetChild(0)->gameObject->activeSelf() ? 1 : 2; };
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(h->yeNum_Text->text, "1");
    for (int i = 0; i < 2; ++i) {  // pressing again sets the same state
        h->OnRightButton();
        engine->Frame();
        EXPECT_EQ(shown(), 2);
        EXPECT_EQ(h->yeNum_Text->text, "2");
        EXPECT_EQ(h->helpAtr->GetInteger("Help"), 1);
    }
    h->OnLeftButton();
    engine->Frame();
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(h->helpAtr->GetInteger("Help"), 2);
    h->OnCloseButton();
    EXPECT_FALSE(Start()->helpCenterPanel->activeSelf());
    EXPECT_EQ(HostBridge::TakeSentTexts(), (std::vector<std::string>{"OpenOnHelpCenterButton", "OpenHelpCenterPanelOnCloseButton"}));
}

// The four ways out of a match: which scene, what time scale, and never before step 153.
TEST_F(StartScene, EveryWayOutOfAMatchArrivesInStep153WithItsTimeScale) {
    struct Case {
        const char* handler;
        const char* target;
        float scaleAfter;  // from a frozen match (time scale 0)
    };
    const Case cases[] = {{"ReturnStartPanel", "StartPanel", 1.0f},
                          {"OnReturnMainSceneButton", "StartPanel", 0.0f},
                          {"OnRePlayButton", "MainScene", 1.0f},
                          {"OnReturnStartPanel", "StartPanel", 0.0f}};
    for (const Case& c : cases) {
        Load("MainScene");
        engine->Frame();
        UIManager* ui = UIManager::_instance.get();
        ASSERT_NE(ui, nullptr);
        Time::SetTimeScale(0.0f);
        const long long pressed = Time::frameCount();
        ASSERT_TRUE(ui->CallByName(c.handler)) << c.handler;  // step 1 runs now
        EXPECT_EQ(Time::timeScale(), c.scaleAfter) << c.handler;
        Ref<UIManager> old = ui;  // empty once the scene it lives in is gone
        while (old && Time::frameCount() - pressed < 400) engine->Frame();
        // The press ran step 1; the scene changes at the end of the frame that runs step 153.
        EXPECT_EQ(Time::frameCount() - pressed, 152) << c.handler;
        EXPECT_EQ(SceneManager::GetActiveSceneName(), c.target) << c.handler;
        EXPECT_EQ(Time::timeScale(), c.scaleAfter) << c.handler;  // a load leaves it
        Time::SetTimeScale(1.0f);
    }
}

// ---- loads that fail ----------------------------------------------------------------------------------

// Content without the match scene: choosing a map must not leave the player behind a loading bar.
class StartWithoutMatch : public StartScene {
    void Register() override {
        templates::RegisterTemplates();
        scenes::RegisterStartTemplates();
        engine->scenes().Register("StartPanel", 0, scenes::BuildStartScene);
    }
};

TEST_F(StartWithoutMatch, AMatchThatCannotLoadLeavesThePlayerOnTheMapSelection) {
    SelectGrid* grid = StartWith("游客");
    ASSERT_NE(grid, nullptr);
    engine->Frame();
    Debug::TakeLines();
    grid->OnSelectMapButton();
    engine->Frame();
    EXPECT_EQ(At("Canvas")->transform->Find("Load_Panel"), nullptr);
    EXPECT_TRUE(At("WEffectS")->activeSelf());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "StartPanel");
    EXPECT_TRUE(Logged(Debug::TakeLines(), "no scene named MainScene"));
    // And the player can choose again.
    grid->OnSelectMapButton();
    EXPECT_NE(At("Canvas")->transform->Find("Load_Panel"), nullptr);
}

// A match without a start scene: its ways out fail and the player stays where they were.
class MatchWithoutStart : public StartScene {
    void Register() override {
        templates::RegisterTemplates();
        engine->scenes().Register("MainScene", 1, scenes::BuildMainScene);
    }
    std::string FirstScene() const override { return "MainScene"; }
};

TEST_F(MatchWithoutStart, AReturnThatCannotLoadKeepsTheResultsFrozen) {
    UIManager* ui = UIManager::_instance.get();
    ASSERT_NE(ui, nullptr);
    // The clock at 0:00: the results are up and the game is frozen.
    LambdaFieldVisitor clock([](const char* n, FieldAccess& f) {
        std::string e;
        if (std::string(n) == "timeMinute" || std::string(n) == "timeSecond") f.Set(0, e);
    });
    ui->VisitFields(clock);
    ASSERT_TRUE(ui->CallByName("GameOverClose"));
    ASSERT_EQ(Time::timeScale(), 0.0f);
    Debug::TakeLines();
    ui->ReturnStartPanel();
    engine->Frame();
    EXPECT_TRUE(Logged(Debug::TakeLines(), "no scene named StartPanel"));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainScene");
    EXPECT_EQ(ui->transform->Find("Load_Panel"), nullptr);
    EXPECT_TRUE(ui->GameWinPanel->gameObject->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(ui->enemyList->activeSelf());
    // The way out can be tried again.
    Ref<UIManager> old = ui;
    ui->OnRePlayButton();
    engine->Frames(152);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainScene");
    EXPECT_FALSE(old);  // a fresh match
}

}  // namespace
