// The match HUD's start-up, its three-minute clock and the speed boost; and the sound cues and
// vibration. The HUD is built here with the references a scene gives it and a player whose own
// behaviour is switched off (only its joystick matters).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "match/hud/UIManager.h"
#include "match/player/Player_Control.h"
#include "platform/anim/Animator.h"
#include "platform/bridge/HostBridge.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/ui/UI.h"
#include "services/AudioManager.h"
#include "state/AllManager.h"

namespace {

// Drives the match HUD and the sound manager one frame at a time on a null backend and checks what
// they show, send and create. HudScene builds a small scene by hand, leaves the HUD object
// inactive until its references are set, then activates it, and the tests compare its texts, fill
// amount and joystick speed with expected values. MatchSoundTest needs just the manager and a set
// of registered sounds. The last test runs the same HUD in the registered match scene. Player
// state, time scale, host messages and the save path are global, so the fixtures reset what they
// touch around the tests.
class HudScene : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    std::filesystem::path folder;
    UIManager* hud = nullptr;
    Player_Control* player = nullptr;
    VirtualJoystick* stick = nullptr;
    Image* charge = nullptr;
    Button* button = nullptr;
    Animator* pulse = nullptr;
    GameObject* effect = nullptr;
    Text *minutes = nullptr, *tens = nullptr, *units = nullptr;

    // State is reset before the engine exists, and the bridge before the HUD does, because the HUD
    // sends its first message while SetUp is still running. A reset placed later would throw that
    // message away.
    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        HostBridge::Reset();
        // The process id keeps test processes that run at the same time from sharing, or deleting,
        // one save folder.
        folder = std::filesystem::temp_directory_path() / ("tornado-hud-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Device::SetPersistentDataPath(folder.string());  // the match end saves
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);
        // An empty object is enough for a sound here: the tests look for the instance by name,
        // such as "AddSpeedAudio(Clone)", and play nothing.
        Resources::Register("Audio/AddSpeedAudio", [] { return GameObject::Create("AddSpeedAudio"); });
        Resources::Register("Audio/WinAudio", [] { return GameObject::Create("WinAudio"); });
        GameObject::Create("AudioManager")->AddComponent<AudioManager>();

        GameObject* p = GameObject::Create("Player");
        p->tag = "Player";
        player = p->AddComponent<Player_Control>();
        player->SetEnabled(false);
        stick = p->AddComponent<VirtualJoystick>();
        player->etc = stick;

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* h = GameObject::Create("HUD", canvas->transform);
        h->SetActive(false);  // references first, as a scene would have them
        hud = h->AddComponent<UIManager>();
        GameObject* b = GameObject::Create("AddSpeed", h->transform);
        charge = b->AddComponent<Image>();
        charge->type = Image::Type::Filled;
        pulse = b->AddComponent<Animator>();
        button = b->AddComponent<Button>();
        hud->addSpeedButton = button;
        button->onClick.AddCall(hud, "OnAddSpeedButtonEvent");
        effect = GameObject::Create("AddSpeedEf", h->transform);
        effect->SetActive(false);
        hud->addSpeedImageEf = effect;
        // Makes one clock digit under the HUD and gives it the text a scene would show before the
        // first clock step.
        auto digit = [&](const char* name, const char* shown) {
            Text* t = GameObject::Create(name, h->transform)->AddComponent<Text>();
            t->text = shown;
            return t;
        };
        // Each chained assignment leaves the fixture and the HUD pointing at the same Text, so
        // Clock() reads what the HUD writes.
        minutes = hud->timeMinute_Text = digit("Minute", "3");
        tens = hud->timeSScond_Text = digit("Tens", "0");
        units = hud->timeSecond_Text = digit("Units", "0");
        GameObject* over = GameObject::Create("GameOverPanel", h->transform);
        GameObject::Create("Js", GameObject::Create("Box", over->transform)->transform)->AddComponent<Text>();
        over->SetActive(false);
        hud->GameOverPanel = over->transform;
        GameObject* win = GameObject::Create("GameWinPanel", h->transform);
        win->SetActive(false);
        hud->GameWinPanel = win->transform;
        GameObject* ad = GameObject::Create("AdFreeRus", h->transform);
        ad->SetActive(false);
        hud->adFreeRusButton = ad;
        hud->canvas = canvas->transform;
        hud->playerCs = player;
        h->SetActive(true);
    }

    // The end of a match leaves the time scale at 0, which is shared by later tests and would
    // freeze their clocks. The engine goes before the folder is removed and the path cleared, so
    // nothing it runs can outlive them. Passing an error code keeps a failed removal from
    // throwing.
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        Device::SetPersistentDataPath("");
    }

    // Joins the three digit texts in reading order, for example "2", "5" and "9" into "2:59".
    std::string Clock() const { return minutes->text + ":" + tens->text + units->text; }
    /// Runs frames until `seconds` of game time have passed since the HUD was created.
    void RunTo(double seconds) {
        while (Time::time() < seconds - 1e-9) engine->Frame();
    }
    // Takes the messages waiting in the bridge, adds them to those taken earlier and counts the
    // matches. The result is therefore a total since SetUp, not the number since the last call:
    // asking again after one send still gives 1.
    int Sent(const std::string& text) {
        sent_ = HostBridge::TakeSentTexts();
        all_.insert(all_.end(), sent_.begin(), sent_.end());
        return static_cast<int>(std::count(all_.begin(), all_.end(), text));
    }

private:
    // The latest batch taken from the bridge, and all batches so far in the order they were sent.
    std::vector<std::string> sent_, all_;
};

// ---- start-up -------------------------------------------------------------------------------

TEST_F(HudScene, HudStartUpNoticeButtonAndFirstCharge) {
    // No frame has run yet, so the message must come from the HUD's activation in SetUp.
    EXPECT_EQ(Sent("OpenVantorLogo"), 1);  // when the HUD is created
    EXPECT_EQ(UIManager::_instance.get(), hud);
    engine->Frame();
    EXPECT_TRUE(hud->adFreeRusButton->activeSelf());
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(pulse->speed, 0.0f);
    EXPECT_NEAR(charge->fillAmount(), 0.006f, 1e-7f);  // the first charge step runs at start
    EXPECT_EQ(Clock(), "3:00");                        // the scene's texts until the first step
}

// ---- the clock ------------------------------------------------------------------------------

TEST_F(HudScene, HudClockCountsDownFromTwoFiftyNine) {
    struct Step {
        double at;
        const char* shows;
    };
    // The pair at 0.95 and 1.0 brackets the first step, which falls after a full second rather
    // than at start. The others cover the minute changes, where all three digits must change
    // together, and the end.
    const Step steps[] = {
        {0.95, "3:00"}, {1.0, "2:59"}, {2.0, "2:58"},  {59.0, "2:01"},  {60.0, "2:00"},
        {61.0, "1:59"}, {120.0, "1:00"}, {121.0, "0:59"}, {179.0, "0:01"}, {180.0, "0:00"},
    };
    for (const Step& s : steps) {
        // The extra hundredth of a second puts the check just past the step, so rounding in the
        // summed frame times cannot decide the result.
        RunTo(s.at + 0.01);
        EXPECT_EQ(Clock(), s.shows) << s.at << " s";
    }
}

// Stops half a second short to show that nothing is sent early, then crosses 180 s with the death
// panel open. The panel must close, one message must go out and time must freeze.
TEST_F(HudScene, HudClockEndsTheMatchOnceAndClosesTheDeathPanel) {
    RunTo(179.5);
    EXPECT_EQ(Sent("OpenGameOverClose"), 0);
    hud->GameOverPanel->gameObject->SetActive(true);  // the player is dead when time runs out
    hud->StartRsurgenceJs();
    RunTo(180.01);
    EXPECT_EQ(Clock(), "0:00");
    EXPECT_FALSE(hud->GameOverPanel->gameObject->activeSelf());
    EXPECT_EQ(Sent("OpenGameOverClose"), 1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The time scale back at 1 (a transition): later clock calls change nothing.
    Time::SetTimeScale(1.0f);
    // Three seconds of frames leave room for a leftover timed call to fire, and the direct call
    // after them tries the same step by hand. A clock without an end check would count below zero
    // or send the message twice.
    engine->Frames(60 * 3);
    hud->CountDownSecond();
    EXPECT_EQ(Clock(), "0:00");
    EXPECT_EQ(Sent("OpenGameOverClose"), 1);
}

// ---- the boost ------------------------------------------------------------------------------

TEST_F(HudScene, HudBoostChargesIn167StepsAndWaitsForThePress) {
    engine->Frame();
    // Counting starts at 1 because the frame above has already run the first charge step, which
    // the loop cannot see as a change.
    int steps = 1;  // the one at start
    float last = charge->fillAmount();
    int frames = 0;
    // The frame limit makes a boost that never becomes ready fail the checks below instead of
    // hanging the run.
    while (!button->interactable && frames < 2000) {
        engine->Frame();
        frames++;
        // An exact float comparison is right here, since the value stays untouched between steps
        // and any difference marks one step.
        if (charge->fillAmount() != last) {
            steps++;
            last = charge->fillAmount();
            EXPECT_FALSE(button->interactable) << "clickable only from the frame after the full charge";
        }
    }
    // A step adds 0.006, so 166 steps give 0.996 and the 167th passes 1 and is held there.
    EXPECT_EQ(steps, 167);
    EXPECT_EQ(charge->fillAmount(), 1.0f);
    // The first step costs no waiting, which leaves 166 gaps of 0.1 s, or 16.6 s. The tolerance is
    // three frames.
    EXPECT_NEAR(frames / 60.0, 16.6, 0.05);
    EXPECT_EQ(pulse->speed, 1.0f);
    engine->Frames(600);  // stays ready, no more charging
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(charge->fillAmount(), 1.0f);
    EXPECT_EQ(stick->speed, 10.0f);
}

TEST_F(HudScene, HudBoostDrainsIn51StepsThenSpeedBackToTen) {
    engine->Frame();
    // Filling the charge by hand skips the long wait; the next frame notices it is full and makes
    // the button clickable.
    charge->SetFillAmount(1.0f);
    engine->Frame();
    ASSERT_TRUE(button->interactable);
    // A start value other than 10 tells a return to the fixed speed of 10 from a return to the
    // speed before the press.
    stick->speed = 11.0f;  // after a revival
    ASSERT_TRUE(button->Press());
    EXPECT_EQ(stick->speed, 14.0f);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(pulse->speed, 0.0f);
    // No frame has run since the press, so the first drain step of 0.02 happens inside the press
    // itself.
    EXPECT_NEAR(charge->fillAmount(), 0.98f, 1e-6f);
    EXPECT_NE(GameObject::Find("AddSpeedAudio(Clone)"), nullptr);

    int steps = 1;
    float last = charge->fillAmount();
    int frames = 0;
    while (charge->fillAmount() > 0.0f && frames < 1000) {
        engine->Frame();
        frames++;
        if (charge->fillAmount() != last) {
            steps++;
            last = charge->fillAmount();
        }
        // The speed is checked only while some charge is left, because the frame that empties it
        // is the border between boosted and normal speed.
        if (charge->fillAmount() > 0.0f) {
            EXPECT_EQ(stick->speed, 14.0f);
        }
    }
    // The step made by the press is counted, and the other 50 follow 0.1 s apart, which gives the
    // 5 s checked next.
    EXPECT_EQ(steps, 51);
    EXPECT_NEAR(frames / 60.0, 5.0, 0.05);
    // The end of the boost is handled one frame after the charge reaches zero, and that same frame
    // already makes the first new charge step.
    engine->Frame();
    EXPECT_EQ(stick->speed, 10.0f);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_NEAR(charge->fillAmount(), 0.006f, 1e-6f);  // charging again at once
}

TEST_F(HudScene, HudBoostStandsStillWhileTimeIsFrozen) {
    // Half a second gets the charge moving but stays short of the first clock step. The 120 frozen
    // frames would otherwise last 2 s, enough for both the clock and the charge to move.
    engine->Frames(30);
    const float before = charge->fillAmount();
    Time::SetTimeScale(0.0f);
    engine->Frames(120);
    EXPECT_EQ(charge->fillAmount(), before);
    EXPECT_EQ(Clock(), "3:00");
}

// ---- sound cues and vibration ---------------------------------------------------------------

class MatchSoundTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    AudioManager* audio = nullptr;
    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);
        for (const char* name : {"ButtonAudio", "UnlockAudio", "TearAudio", "AddGoldAudio", "ScreanAudio",
                                 "AddSpeedAudio", "RoolAudio", "WinAudio", "BeDefeateAudio"}) {
            std::string n = name;
            // The lambda keeps its own copy of the name, because it is called long after this pass
            // of the loop and its local string have ended.
            Resources::Register("Audio/" + n, [n] { return GameObject::Create(n); });
        }
        audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    }
    void TearDown() override { engine.reset(); }
};

TEST_F(MatchSoundTest, MatchSoundCuesLiveTheirLifetime) {
    struct Cue {
        const char* play;  ///< called by name, as timed calls and buttons do
        const char* instance;
        float lifetime;
    };
    const Cue cues[] = {
        {"ButtonAudio_Play", "ButtonAudio(Clone)", 1.5f},
        {"UnlockAudio_Play", "UnlockAudio(Clone)", 2.0f},
        {"TeatAudio_Play", "TearAudio(Clone)", 2.1f},
        {"AddGoldAudio_Play", "AddGoldAudio(Clone)", 1.5f},
        {"ScreanAudio_Play", "ScreanAudio(Clone)", 1.5f},
        {"AddSpeedAudio_Play", "AddSpeedAudio(Clone)", 1.5f},
        {"RoolAudio_Play", "RoolAudio(Clone)", 1.5f},
        {"WinAudio_Play", "WinAudio(Clone)", 4.0f},
        {"BeDefeateAudio_Play", "BeDefeateAudio(Clone)", 3.0f},
    };
    ASSERT_EQ(AudioManager::_instance.get(), audio);
    for (const Cue& c : cues) {
        SCOPED_TRACE(c.instance);
        ASSERT_TRUE(audio->CallByName(c.play));
        // Adding a half rounds to the nearest frame. 2.1f * 60 can land just under 126, and plain
        // truncation would then give 125.
        const int frames = static_cast<int>(c.lifetime * 60.0f + 0.5f);
        // Checks two frames before the end and one frame after it, so for 1.5 s the sound must
        // exist at frame 88 and be gone at frame 91.
        engine->Frames(frames - 2);
        EXPECT_NE(GameObject::Find(c.instance), nullptr);
        engine->Frames(3);
        EXPECT_EQ(GameObject::Find(c.instance), nullptr);
    }
}

TEST_F(MatchSoundTest, MatchSoundTwoPressesOverlap) {
    audio->ButtonAudio_Play();
    engine->Frames(30);
    audio->ButtonAudio_Play();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 3u);  // manager + two cues
    // A sound lasts 90 frames. The first is now 92 frames old and the second 62, so exactly one is
    // left beside the manager.
    engine->Frames(62);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 2u);  // the first is gone
}

TEST_F(MatchSoundTest, MatchSoundSettingsSilenceCuesAndVibration) {
    AllManager::isPlayAudio = false;
    AllManager::isPlayShake = false;
    // The count is kept for the whole process, so the test compares against its value now instead
    // of against zero.
    const int vibrations = Device::VibrateCount();
    audio->WinAudio_Play();
    audio->TeatAudio_Play();
    audio->GameShake();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);
    EXPECT_EQ(Device::VibrateCount(), vibrations);
    // Sound stays off while vibration is switched back on, which shows that the two settings work
    // separately.
    AllManager::isPlayShake = true;
    audio->GameShake();
    EXPECT_EQ(Device::VibrateCount(), vibrations + 1);
}

// ---- the content's match scene --------------------------------------------------------------

TEST_F(HudScene, HudInMainSceneClockAndBoostRun) {
    // The old engine must be gone before the new one is built. Assigning alone would construct the
    // second while the first was still alive. From here the test goes through the _instance
    // pointers, since the fixture's own were set up under the first engine.
    engine.reset();
    engine = std::make_unique<Engine>(MakeNullBackend(), 3);
    RegisterContent(*engine);
    if (!engine->scenes().Has("MainScene")) GTEST_SKIP() << "no MainScene registered";
    engine->scenes().LoadNow("MainScene");
    // One frame more than a second, just enough for the first clock step.
    engine->Frames(61);
    ASSERT_TRUE(UIManager::_instance);
    UIManager* ui = UIManager::_instance.get();
    EXPECT_EQ(ui->timeMinute_Text->text + ":" + ui->timeSScond_Text->text + ui->timeSecond_Text->text, "2:59");
    EXPECT_FALSE(ui->addSpeedButton->interactable);
    ASSERT_TRUE(Player_Control::_instance);
    EXPECT_EQ(Player_Control::_instance->etc->speed, 10.0f);
    // One charge step at start and about ten more in the first second give roughly 0.066, so the
    // limit of 0.05 leaves room for a step or two.
    EXPECT_GT(ui->addSpeedButton->GetComponent<Image>()->fillAmount(), 0.05f);
}

}  // namespace
