// The death panel and its revivals, the match end, leaving the match behind the loading bar, and
// the host's reward messages. A small match scene built here: the player, the match manager, the
// HUD with its panels, and the templates the HUD loads.
#include <gtest/gtest.h>

#include <climits>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "match/hud/EscPanel.h"
#include "match/hud/UIManager.h"
#include "match/player/Player_Control.h"
#include "match/rivals/GoManage.h"
#include "platform/audio/AudioSource.h"
#include "platform/bridge/HostBridge.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "services/SdkManager.h"
#include "state/AllManager.h"
#include "tests/SaveFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Matches whole lines only: a line that merely contains the text does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Looks at direct children only and leaves out those already marked for destruction, so a notice
// or panel on its way out is not counted as still shown.
int CountChildren(Transform* parent, const std::string& name) {
    int n = 0;
    for (Transform* c : parent->children())
        if (c->gameObject->name == name && !c->gameObject->isDestroying()) n++;
    return n;
}

// Gives null both when the path leads nowhere and when the object there has no Text. Result relies
// on that to try one layout after the other.
Text* TextAt(Transform* root, const std::string& path) {
    Transform* t = root->Find(path);
    return t ? t->gameObject->GetComponent<Text>() : nullptr;
}

Text* NewText(const std::string& name, Transform* parent) {
    return GameObject::Create(name, parent)->AddComponent<Text>();
}

/// Writes one field of a behaviour by name (the HUD keeps its clock private).
void SetField(Behaviour* b, const std::string& name, const json& value) {
    // The visitor is handed each field in turn and sets the one whose name matches. The ASSERT
    // leaves only this lambda, not the calling test, and a name that matches no field changes
    // nothing and reports nothing, so the names passed in must follow the fields of the behaviour.
    LambdaFieldVisitor v([&](const char* n, FieldAccess& f) {
        std::string error;
        if (name == n) {
            ASSERT_TRUE(f.Set(value, error)) << error;
        }
    });
    b->VisitFields(v);
}

// Builds a fresh engine, save folder and match for each test. Tests then call the HUD's button
// handlers or the host's messages directly, run a known number of frames, and check the game
// state, the saved file and the texts sent to the host. Game time moves 1/60 s a frame at normal
// time scale, so 60 frames are one second.
class GameOverScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Gold, counters and flags are static and outlive the engine, so without this a test would
        // start with what the one before it left.
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        save.emplace("tornado-gameover");
        ASSERT_FALSE(save->path.empty());
        HostBridge::Reset();
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);

        // The scene builders create nothing and only note the frame they ran in. That is enough
        // for a test to see that a scene was loaded, and when.
        engine->scenes().Register("StartPanel", 0, [this] { startBuiltAt = Time::frameCount(); });
        engine->scenes().Register("MainScene", 1, [this] { mainBuiltAt = Time::frameCount(); });
        // Copies of this template are found under the HUD as "BuyResultImage(Clone)", with the
        // message in the child called Text. Both names are used in the gold tests.
        Resources::Register("UI/BuyResultImage", [] {
            GameObject* root = GameObject::Create("BuyResultImage");
            NewText("Text", root->transform);
            return root;
        });
        // The replay test reads the progress through the path Load_Panel/LoadBg/LoadValue, so
        // these names and their nesting have to stay.
        Resources::Register("UI/Load_Panel", [] {
            GameObject* root = GameObject::Create("Load_Panel");
            GameObject* bg = GameObject::Create("LoadBg", root->transform);
            GameObject::Create("LoadValue", bg->transform)->AddComponent<Image>()->SetFillAmount(0.0f);
            return root;
        });
        engine->scenes().LoadNow("MainScene");
        // LoadNow has just run the MainScene builder, which set this. Back at -1, any other value
        // later means the scene was loaded again.
        mainBuiltAt = -1;
        BuildMatch();
        // The first frame runs only after BuildMatch has filled in every reference. The messages
        // and log lines from the set-up are then dropped, so a test sees only those it causes
        // itself.
        engine->Frame();
        HostBridge::TakeSentTexts();
        Debug::TakeLines();
    }
    void TearDown() override {
        // The engine goes first, while the bridge and the save folder that its objects use are
        // still there.
        engine.reset();
        HostBridge::Reset();
        save.reset();
    }

    void BuildMatch() {
        GameObject* bg = GameObject::Create("ManagerClass");
        background = bg->AddComponent<AudioSource>();
        background->playOnAwake = false;

        GameObject* p = GameObject::Create("Player");
        p->tag = "Player";
        GameObject::Create("Canvas", p->transform);
        GameObject::Create("Effect_Tornado1", p->transform);
        // The match end switches this collider off, which the results test checks.
        p->AddComponent<BoxCollider>();
        joystick = p->AddComponent<VirtualJoystick>();
        player = p->AddComponent<Player_Control>();
        player->SetEnabled(false);  // its own frame work is not what these tests look at
        player->etc = joystick;
        player->invincible_Panel = GameObject::Create("Shield", p->transform);
        player->invincible_Panel->SetActive(false);

        GameObject* m = GameObject::Create("GoManage");
        // The object is inactive before GoManage is added, and the instance pointer, player list
        // and spawn points are then filled in by hand below.
        m->SetActive(false);
        manager = m->AddComponent<GoManage>();
        GoManage::_instance = manager;
        manager->playerCs = player;
        manager->playerList.push_back(p->transform);
        GameObject* points = GameObject::Create("PlayerPoint");
        // The only spawn point, so a revival has no other place to choose.
        GameObject::Create("P0", points->transform)->transform->SetPosition(Vector3(5, 0, 5));
        manager->playerPointBase = points->transform;

        GameObject* hud = GameObject::Create("HUD");
        hud->AddComponent<Canvas>();
        manager->playerRankName_Text = NewText("Rank", hud->transform);
        // The results panel takes the rank from this label, so "3" is the rank expected at the
        // match end unless a test changes it.
        manager->playerRankName_Text->text = "3";

        GameObject* boost = GameObject::Create("AddSpeed", hud->transform);
        boost->AddComponent<Image>();
        Button* boostButton = boost->AddComponent<Button>();

        GameObject* over = GameObject::Create("GameOverPanel", hud->transform);
        GameObject* box = GameObject::Create("Box", over->transform);
        js = NewText("Js", box->transform);
        over->SetActive(false);

        GameObject* win = GameObject::Create("GameWinPanel", hud->transform);
        // Result looks its values up under GBImage/RankS, so the two names must match the path
        // there.
        GameObject* rows = GameObject::Create("RankS", GameObject::Create("GBImage", win->transform)->transform);
        // One value sits under its label, the others beside theirs: both layouts are read.
        NewText("RankValueNum", GameObject::Create("RankText", rows->transform)->transform);
        for (auto [label, value] : {std::pair{"TeatEnemyText", "TeatEnemyValueNum"}, {"GoldImage", "GoldValueText"},
                                    {"MinuteText", "MinuteValueText"}}) {
            NewText(label, rows->transform);
            NewText(value, rows->transform);
        }
        win->SetActive(false);

        // The HUD comes last because its fields point at the objects made above. All of them are
        // set before SetUp runs the first frame.
        ui = hud->AddComponent<UIManager>();
        ui->addSpeedButton = boostButton;
        ui->timeMinute_Text = NewText("Min", hud->transform);
        ui->timeSScond_Text = NewText("Tens", hud->transform);
        ui->timeSecond_Text = NewText("Units", hud->transform);
        ui->GameWinPanel = win->transform;
        ui->GameOverPanel = over->transform;
        ui->canvas = hud->transform;
        ui->playerCs = player;
        ui->enemyList = GameObject::Create("EnemyList");
    }

    /// What the player's contact step does when a larger rival eats it.
    void Die() {
        // The order follows the contact step: the player is dead, still and hidden before the
        // panel opens. The countdown text is written from rsuJsNum first, so the panel opens on
        // the full number, and StartRsurgenceJs then begins counting it down.
        player->isDie = true;
        joystick->speed = 0;
        player->gameObject->SetActive(false);
        js->text = std::to_string(ui->rsuJsNum);
        ui->GameOverPanel->gameObject->SetActive(true);
        ui->StartRsurgenceJs();
    }

    /// Lets the clock start, then puts it one second before 0:00 and runs that second.
    void RunClockOut() {
        // 70 frames are about 1.17 s, enough for the clock to have made its first step before its
        // fields are overwritten. The loop below ends when the match end sets the time scale to 0,
        // and the frame limit keeps a match that never ends from hanging the test.
        engine->Frames(70);
        SetField(ui, "timeMinute", 0);
        SetField(ui, "timeSecond", 1);
        while (Time::timeScale() != 0.0f && Time::frameCount() < 100000) engine->Frame();
    }

    json SavedFile() const { return save->SavedFile(); }

    // Tries the value directly under the rows first, then under each label. A value found in
    // neither place comes back as "<missing>", so the comparison fails with a readable text
    // instead of a null pointer.
    std::string Result(const std::string& value) const {
        Transform* rows = ui->GameWinPanel->Find("GBImage/RankS");
        if (Text* t = TextAt(rows, value)) return t->text;
        for (Transform* label : rows->children())
            if (Text* t = TextAt(label, value)) return t->text;
        return "<missing>";
    }

    std::optional<SaveFolder> save;
    std::unique_ptr<Engine> engine;
    // -1 means that the builder has not run since the set-up.
    long long startBuiltAt = -1, mainBuiltAt = -1;
    // These pointers are borrowed from the scene. They are no longer valid once the scene is
    // replaced or the engine is gone, so a test that leaves the match must not use them
    // afterwards.
    AudioSource* background = nullptr;
    Player_Control* player = nullptr;
    VirtualJoystick* joystick = nullptr;
    GoManage* manager = nullptr;
    UIManager* ui = nullptr;
    Text* js = nullptr;
};

// ---- revival ---------------------------------------------------------------------------------------

TEST_F(GameOverScene, GameOverGoldRevivalCostsExactly100) {
    // Exactly the price, so the purchase must go through and leave 0. The next test starts one
    // coin short.
    AllManager::playerGold = 100;
    player->windLevel = 3;
    Die();
    // 65 frames are 1.08 s, one step of the countdown: 10 becomes 9.
    engine->Frames(65);
    EXPECT_EQ(js->text, "9");  // the countdown shows the seconds going by

    ui->OnGoldRsurgenceButton();
    EXPECT_EQ(AllManager::playerGold, 0);
    EXPECT_TRUE(player->gameObject->activeSelf());
    EXPECT_FALSE(player->isDie);
    EXPECT_EQ(player->windLevel, 1);
    EXPECT_FALSE(ui->GameOverPanel->gameObject->activeSelf());
    // The countdown is back at its full length, ready for the next death.
    EXPECT_EQ(ui->rsuJsNum, 10);
    EXPECT_TRUE(player->isInvincible);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(joystick->speed, 11.0f);
    EXPECT_EQ(SavedFile()["Save_playerGold"], 0);

    // A second press (the panel is gone, the player alive) takes nothing.
    AllManager::playerGold = 500;
    ui->OnGoldRsurgenceButton();
    EXPECT_EQ(AllManager::playerGold, 500);
}

TEST_F(GameOverScene, GameOverGoldShortNoticeAtMostOncePer2s) {
    // One coin below the price of 100, so each press is refused and the gold must stay as it is.
    AllManager::playerGold = 99;
    Die();
    // Two presses in the same frame, then a third after 110 frames. All three fall within the 2 s,
    // so one notice and one message to the host are expected.
    ui->OnGoldRsurgenceButton();
    ui->OnGoldRsurgenceButton();
    engine->Frames(110);  // 1.83 s
    ui->OnGoldRsurgenceButton();
    EXPECT_EQ(CountChildren(ui->canvas, "BuyResultImage(Clone)"), 1);
    EXPECT_EQ(TextAt(ui->canvas, "BuyResultImage(Clone)/Text")->text, "金币不足");
    EXPECT_TRUE(Contains(Debug::TakeLines(), "金币不足购买失败"));
    std::vector<std::string> sent = HostBridge::TakeSentTexts();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "OpenGoldInsShowPanel"), 1);

    // 110 + 12 = 122 frames, or 2.03 s since the first notice. The next press may show another,
    // and the first is still on screen, which makes two.
    engine->Frames(12);  // past 2 s
    ui->OnGoldRsurgenceButton();
    EXPECT_EQ(CountChildren(ui->canvas, "BuyResultImage(Clone)"), 2);
    EXPECT_EQ(AllManager::playerGold, 99);
    EXPECT_TRUE(player->isDie);
    EXPECT_TRUE(ui->GameOverPanel->gameObject->activeSelf());
}

TEST_F(GameOverScene, GameOverCountdownEndsTheMatchAtZeroAndTheOfferWithIt) {
    AllManager::playerGold = 300;
    player->goldCount = 6;
    player->beatCount = 1;
    engine->Frames(70);  // the clock runs: 2:59
    Die();
    // One step a second of game time.
    engine->Frames(60 * 3 + 2);
    EXPECT_EQ(js->text, "7");
    EXPECT_TRUE(ui->GameOverPanel->gameObject->activeSelf());
    manager->playerRankName_Text->text = "8";  // the rank of the moment the offer runs out
    engine->Frames(60 * 7);
    EXPECT_EQ(js->text, "0");

    // The match is over for the player, as at 0:00.
    EXPECT_FALSE(ui->GameOverPanel->gameObject->activeSelf());
    EXPECT_TRUE(ui->GameWinPanel->gameObject->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Contains(HostBridge::TakeSentTexts(), "OpenGameOverClose"));
    EXPECT_EQ(Result("RankValueNum"), "8");
    EXPECT_EQ(Result("GoldValueText"), "6");
    // The 300 from the start plus the 6 collected in this match.
    EXPECT_EQ(AllManager::playerGold, 306);
    EXPECT_EQ(SavedFile()["Save_playerGold"], 306);
    // The clock stopped where it was (2:49), it does not jump to 0:xx.
    EXPECT_EQ(ui->timeMinute_Text->text + ui->timeSScond_Text->text + ui->timeSecond_Text->text, "249");

    // Too late for a revival now, for gold or for an advertisement.
    ui->OnGoldRsurgenceButton();
    // The advertisement is tried both ways, as a grant reported by the host and as a direct call
    // of the callback. Neither may revive the player or start time again.
    HostBridge::ReportGranted("RewardOnAdRsurgenceButton");
    ui->AdRsurgenceCallBack();
    engine->Frame();
    EXPECT_TRUE(player->isDie);
    EXPECT_FALSE(player->gameObject->activeSelf());
    EXPECT_EQ(AllManager::playerGold, 306);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(GameOverScene, GameOverAdRevivalRunsOnceAndIgnoresALivingPlayer) {
    Die();
    ui->OnAdRsurgenceButton();
    ui->OnAdRsurgenceButton();
    // Each press sends its own request, and asking alone revives nobody. The player comes back
    // only after the grant below.
    EXPECT_EQ(HostBridge::TakeSentTexts(), (std::vector<std::string>{"RewardOnAdRsurgenceButton",
                                                                       "RewardOnAdRsurgenceButton"}));
    EXPECT_TRUE(player->isDie);
    HostBridge::ReportGranted("RewardOnAdRsurgenceButton");
    engine->Frame();
    EXPECT_FALSE(player->isDie);
    EXPECT_TRUE(player->gameObject->activeSelf());
    EXPECT_EQ(joystick->speed, 11.0f);

    // The host's own revival message while the player is alive does not reset it.
    player->windLevel = 4;
    player->minute = 80;
    // The result only says that the message is known, not that it revived anyone.
    EXPECT_TRUE(SdkManager::Dispatch("AdRsuCall", ""));
    EXPECT_EQ(player->windLevel, 4);
    EXPECT_EQ(player->minute, 80);
    // ... and revives it when it is dead.
    Die();
    SdkManager::Dispatch("AdRsuCall", "");
    EXPECT_FALSE(player->isDie);
}

TEST_F(GameOverScene, GameOverEatenPlayerStaysStillThroughABoostUntilRevived) {
    // The boost lasts as long as this image has some fill left. Setting it to 0 and running a
    // frame ends the boost at once, without waiting for it to drain.
    Image* charge = ui->addSpeedButton->GetComponent<Image>();
    ui->OnAddSpeedButtonEvent();
    EXPECT_EQ(joystick->speed, 14.0f);
    Die();
    // The boost ends while the death panel is open, and a press of the button comes through.
    charge->SetFillAmount(0.0f);
    engine->Frame();
    // The end of a boost normally sets the speed to 10, which would let an eaten player move. For
    // a dead player it has to stay 0.
    EXPECT_EQ(joystick->speed, 0.0f);
    ui->OnAddSpeedButtonEvent();
    EXPECT_EQ(joystick->speed, 0.0f);
    charge->SetFillAmount(0.0f);
    engine->Frame();
    EXPECT_EQ(joystick->speed, 0.0f);

    ui->AdRsurgenceCallBack();
    // A revival gives 11, unlike the 14 of a boost and the 10 that follows one. The three values
    // tell which step set the speed last.
    EXPECT_EQ(joystick->speed, 11.0f);
    charge->SetFillAmount(0.0f);
    engine->Frame();
    EXPECT_EQ(joystick->speed, 10.0f);  // the next boost end, as before
}

// ---- match end ---------------------------------------------------------------------------------------

TEST_F(GameOverScene, GameOverMatchEndFreezesShowsResultsAndBanksTheGold) {
    AllManager::playerGold = 40;
    player->goldCount = 7;
    player->beatCount = 2;
    player->minute = 55;
    // Switched on first, so that finding it off after the match end means something.
    background->SetEnabled(true);
    RunClockOut();

    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Contains(HostBridge::TakeSentTexts(), "OpenGameOverClose"));
    EXPECT_FALSE(background->isEnabled());
    EXPECT_TRUE(ui->GameWinPanel->gameObject->activeSelf());
    EXPECT_EQ(Result("RankValueNum"), "3");
    EXPECT_EQ(Result("TeatEnemyValueNum"), "2");
    EXPECT_EQ(Result("GoldValueText"), "7");
    EXPECT_EQ(Result("MinuteValueText"), "55");
    EXPECT_EQ(ui->timeMinute_Text->text + ui->timeSScond_Text->text + ui->timeSecond_Text->text, "000");
    // 40 + 7 = 47, in memory and in the saved file alike.
    EXPECT_EQ(AllManager::playerGold, 47);
    EXPECT_EQ(SavedFile()["Save_playerGold"], 47);
    EXPECT_FALSE(player->GetComponent<BoxCollider>()->isEnabled());

    // Frozen: frames go on, the clock and the timed calls do not.
    const double t = Time::time();
    engine->Frames(120);
    EXPECT_EQ(Time::time(), t);
}

TEST_F(GameOverScene, GameOverRewardArrivingAt0RunsTheMatchEndAgainWithoutPayingTwice) {
    AllManager::playerGold = 40;
    player->goldCount = 7;
    player->minute = 30;
    Die();
    ui->OnAdRsurgenceButton();
    // The clock runs out about two seconds after the death, long before the ten of the countdown,
    // so it is the clock that ends this match while the advertisement is still pending.
    RunClockOut();
    // The clock closed the death panel and stopped its countdown.
    EXPECT_FALSE(ui->GameOverPanel->gameObject->activeSelf());
    EXPECT_EQ(AllManager::playerGold, 47);
    EXPECT_EQ(Result("MinuteValueText"), "30");

    // Drops the message of the first match end, so the OpenGameOverClose found below can only come
    // from the second.
    HostBridge::TakeSentTexts();
    HostBridge::ReportGranted("RewardOnAdRsurgenceButton");
    engine->Frame();
    EXPECT_FALSE(player->isDie);
    EXPECT_TRUE(player->gameObject->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Contains(HostBridge::TakeSentTexts(), "OpenGameOverClose"));
    EXPECT_EQ(Result("MinuteValueText"), "0");  // the revival put the points back to 0
    // The 7 collected were banked at the first end. Paying them again would give 54.
    EXPECT_EQ(AllManager::playerGold, 47);
    EXPECT_EQ(SavedFile()["Save_playerGold"], 47);
}

// ---- leaving the match --------------------------------------------------------------------------------

TEST_F(GameOverScene, GameOverReplayFromResultsActivatesInStep153) {
    RunClockOut();
    EXPECT_FALSE(background->isEnabled());
    Transform* hud = ui->transform;
    ui->OnRePlayButton();  // step 1 runs now
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(background->isEnabled());
    EXPECT_FALSE(ui->GameWinPanel->gameObject->activeSelf());
    EXPECT_FALSE(ui->enemyList->activeSelf());
    Transform* barObject = hud->Find("Load_Panel/LoadBg/LoadValue");
    ASSERT_TRUE(barObject);
    // A Ref turns empty when its object is destroyed, so it can still be tested after the scene
    // has been replaced. A plain pointer would be left dangling.
    Ref<Image> bar = barObject->gameObject->GetComponent<Image>();
    // One step adds 0.006. After step 151 the bar stands at 151 x 0.006 = 0.906, which is why the
    // check further down expects it between 0.9 and 0.91.
    EXPECT_NEAR(bar->fillAmount(), 0.006f, 1e-6f);

    engine->Frames(150);  // steps 2 to 151: just past 0.9
    EXPECT_GT(bar->fillAmount(), 0.9f);
    EXPECT_LT(bar->fillAmount(), 0.91f);
    EXPECT_EQ(mainBuiltAt, -1);
    engine->Frame();  // step 152
    EXPECT_EQ(mainBuiltAt, -1);
    engine->Frame();  // step 153: full, activation allowed, the scene replaced at the frame's end
    EXPECT_NE(mainBuiltAt, -1);
    EXPECT_FALSE(bar);
}

TEST_F(GameOverScene, GameOverReturnStartPanelClearsTheHintOnceAndIsGuarded) {
    AllManager::isShowImage = true;
    // Sets up by hand what leaving has to undo: the results panel open and time frozen.
    ui->GameWinPanel->gameObject->SetActive(true);
    Time::SetTimeScale(0.0f);
    ui->ReturnStartPanel();
    EXPECT_FALSE(ui->GameWinPanel->gameObject->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AllManager::isShowImage);
    EXPECT_EQ(SavedFile()["Save_isShowImage"], false);

    // Loading has already begun. Both other ways out still tell the host, but neither may add a
    // second loading panel.
    ui->OnReturnStartPanel();
    ui->OnReturnMainSceneButton();
    EXPECT_EQ(CountChildren(ui->transform, "Load_Panel"), 1);
    EXPECT_EQ(HostBridge::TakeSentTexts(),
              (std::vector<std::string>{"OpenReturnStartPanel", "OpenOnReturnStartPanel", "OpenOnReturnMainSceneButton"}));
    // More than the 153 steps that a load behind the bar takes.
    engine->Frames(160);
    EXPECT_GT(startBuiltAt, 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameOverScene, GameOverEscPanelReturnsByScene) {
    EscPanel* esc = GameObject::Create("EscPanel")->AddComponent<EscPanel>();
    esc->OnReturnButton();  // in the match: the HUD's return
    EXPECT_TRUE(Contains(HostBridge::TakeSentTexts(), "OpenReturnStartPanel"));
    EXPECT_EQ(CountChildren(ui->transform, "Load_Panel"), 1);
    engine->Frames(160);
    ASSERT_EQ(SceneManager::GetActiveSceneName(), "StartPanel");

    // On the start screen: reloaded at once, unless its loading panel is up.
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject::Create("Load_Panel", canvas->transform);
    // The first panel went away with the match scene, so the start screen needs one of its own.
    esc = GameObject::Create("EscPanel")->AddComponent<EscPanel>();
    const long long before = startBuiltAt;
    esc->OnReturnButton();
    engine->Frame();
    EXPECT_EQ(startBuiltAt, before);
    // Removed at once rather than at the end of the frame, so the very next press no longer finds
    // a loading panel.
    DestroyImmediate(canvas);
    esc->OnReturnButton();
    engine->Frame();
    EXPECT_NE(startBuiltAt, before);
}

// ---- host messages ----------------------------------------------------------------------------------

TEST_F(GameOverScene, GameOverHostMessagesGrantAndSaveInAnyScene) {
    // An unknown message is refused and grants nothing. The total checked next comes from the "3"
    // alone.
    EXPECT_FALSE(SdkManager::Dispatch("AddGold5000", ""));
    EXPECT_TRUE(SdkManager::Dispatch("ReissuePropCall", "3"));
    EXPECT_EQ(AllManager::playerGold, 110000);
    // The message is known, so it is accepted, but neither "4" nor "x1" grants gold. The total
    // below is 110000 + 500 + 1000 = 111500.
    EXPECT_TRUE(SdkManager::Dispatch("ReissuePropCall", "4"));
    EXPECT_TRUE(SdkManager::Dispatch("ReissuePropCall", "x1"));
    EXPECT_TRUE(SdkManager::Dispatch("AddGold500", ""));
    EXPECT_TRUE(SdkManager::Dispatch("AddGold1000", ""));
    EXPECT_EQ(AllManager::playerGold, 111500);
    EXPECT_EQ(AllManager::addGold500Cuont, 1);
    EXPECT_EQ(AllManager::addGold1000Count, 1);
    EXPECT_EQ(SavedFile()["Save_playerGold"], 111500);
    std::vector<std::string> log = Debug::TakeLines();
    EXPECT_TRUE(Contains(log, "补发道具：4"));
    EXPECT_TRUE(Contains(log, "获得500金币"));

    // Gold and the daily counters at the top of the int range stay there.
    AllManager::playerGold = INT_MAX - 100;
    AllManager::addGold500Cuont = AllManager::addGold1000Count = INT_MAX;
    for (const char* op : {"AddGold500", "AddGold1000", "ReissuePropCall", "DonwPropCall"})
        EXPECT_TRUE(SdkManager::Dispatch(op, "3"));
    EXPECT_EQ(AllManager::playerGold, INT_MAX);
    EXPECT_EQ(AllManager::addGold500Cuont, INT_MAX);
    EXPECT_EQ(AllManager::addGold1000Count, INT_MAX);
    EXPECT_EQ(SavedFile()["Save_addGold500Cuont"], INT_MAX);

    // A revival message outside a match only logs.
    DestroyImmediate(ui->gameObject);
    EXPECT_TRUE(SdkManager::Dispatch("AdRsuCall", ""));
    EXPECT_TRUE(Contains(Debug::TakeLines(), "AdRsuCall: no match running, nothing to revive"));
}

} // namespace
