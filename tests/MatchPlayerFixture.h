/*
 * Builds a playable scene in code, so that player, rival and HUD behaviour can be tested without
 * scene files. SetUp resets the shared game state, creates the engine, registers the templates,
 * builds and wires the objects, and runs one frame before the test body starts. A test then adds
 * objects with Thing or Rival, brings them into contact with Touch, parts them with Leave, and
 * waits for slower effects with FramesUntil. All of these advance the same engine, so each call
 * also moves game time on for everything else in the scene.
 */
#pragma once
// The player tests' fixture: a small match scene built by hand, a player with its effect at child
// index 1, a camera pivot, a HUD, and the objects or rivals it touches.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match/hud/UIManager.h"
#include "match/player/MainCameraManage.h"
#include "match/player/Object_Control.h"
#include "match/player/ParticlesSize.h"
#include "match/player/Player_Control.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"
#include "match/world/GoldRot.h"
#include "match/world/ObjectFloat.h"
#include "match/world/ObjectShake.h"
#include "match/world/Rotate.h"
#include "platform/anim/Animator.h"
#include "platform/bridge/HostBridge.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Log.h"
#include "platform/motion/PathMover.h"
#include "platform/render/Components.h"
#include "platform/ui/UI.h"
#include "services/AudioManager.h"
#include "state/AllManager.h"

namespace matchplayertest {

// The limit itself is excluded: with the default, points must be less than 0.001 apart.
inline bool Near(const Vector3& a, const Vector3& b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

// Compares whole lines, so a line that merely contains the text does not count.
inline bool Logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// Direct children of `t` whose name is `name`.
inline std::vector<Transform*> ChildrenNamed(Transform* t, const std::string& name) {
    std::vector<Transform*> out;
    // A child marked for destruction can still be in the list; it is left out so that counts show
    // what remains.
    for (Transform* c : t->children())
        if (c->gameObject->name == name && !c->gameObject->isDestroying()) out.push_back(c);
    return out;
}

/// A tornado effect: ParticlesSize on the root, a particle child "Mag1", the pedestal last.
inline GameObject* MakeEffect(Transform* parent, float scalSize = 1.0f) {
    GameObject* fx = GameObject::Create("Effect_Tornado1", parent);
    fx->AddComponent<ParticlesSize>()->ScalSize = scalSize;
    auto* mag = GameObject::Create("Mag1", fx->transform)->AddComponent<ParticleSystem>();
    mag->shape.length = 5.0f;
    mag->main.startSize = MinMaxCurve::Const(1.0f);
    mag->main.startSpeed = 2.0f;
    mag->main.gravityModifier = 0.5f;
    GameObject::Create("pedestal", fx->transform);
    return fx;
}

class MatchPlayerScene : public ::testing::Test {
protected:
    // Built in SetUp rather than as a plain member, so that the static state is reset before the
    // engine exists. The raw pointers below refer to objects made while it runs and must not be
    // used after TearDown.
    std::unique_ptr<Engine> engine;
    Player_Control* player = nullptr;
    VirtualJoystick* stick = nullptr;
    Transform* camera = nullptr;
    Transform* canvas = nullptr;
    UIManager* hud = nullptr;
    GoManage* manager = nullptr;

    void SetUp() override {
        // AllManager's fields are static and outlive a test, so they are reset before any
        // component can read what the last test left.
        AllManager::ResetToDefaults();
        AllManager::playerName = "风之子";
        Debug::SetEcho(false);
        HostBridge::Reset();
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);
        // Comes before the first component is created, so that the prefabs and sounds are there
        // whenever one is asked for.
        RegisterTemplates();

        GameObject::Create("AudioManager")->AddComponent<AudioManager>();

        // The HUD canvas with the first-match hint, and the HUD itself.
        GameObject* c = GameObject::Create("Canvas");
        c->AddComponent<Canvas>();
        canvas = c->transform;
        canvas->SetPosition(Vector3(960, 540, 0));  // a canvas root's pivot, in canvas units
        // Created before the HUD and the other canvas children, so it takes the first child index.
        GameObject::Create("Text", canvas)->SetActive(false);
        // MakeHud parents its objects to `canvas`, so that field must be set by now.
        hud = MakeHud();

        // The player: label as child 0, the tornado effect as child 1.
        GameObject* p = GameObject::Create("Player");
        p->tag = "Player";
        auto* box = p->AddComponent<BoxCollider>();
        box->size = Vector3(2.0f);
        p->AddComponent<MovingBody>();
        GameObject* label = GameObject::Create("PlayerMsg", p->transform);
        label->transform->SetLocalPosition(Vector3(0, 90, 0));
        Text* name = GameObject::Create("Name", label->transform)->AddComponent<Text>();
        MakeEffect(p->transform);
        // Added after the label and the effect; creating it earlier would shift the effect away
        // from index 1.
        Transform* rayPoint = GameObject::Create("RayPoint", p->transform)->transform;
        rayPoint->SetLocalPosition(Vector3(0, 1, 0));
        stick = p->AddComponent<VirtualJoystick>();

        GameObject* pivot = GameObject::Create("CameraPoint");
        GameObject* cam = GameObject::Create("Main Camera", pivot->transform);
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        camera = cam->transform;
        camera->SetLocalPosition(Vector3(0, 18, -10));
        GameObject::Create("CameraManage")->AddComponent<MainCameraManage>();

        // The references below are filled in before the first frame runs, so the player's Update
        // does not meet them unset.
        player = p->AddComponent<Player_Control>();
        player->camera = camera;
        player->rayPoint = rayPoint;
        player->canvas = canvas;
        player->etc = stick;
        player->SliderValueImage = GameObject::Create("ExpBar", canvas)->AddComponent<Image>();
        player->SliderValueImage->SetFillAmount(0.0f);
        player->beatCount_Text = GameObject::Create("BeatCount", canvas)->AddComponent<Text>();
        player->playerMsgPanel = label;
        player->playerName_Text = name;
        GameObject* shield = GameObject::Create("Invincible", canvas);
        shield->SetActive(false);
        player->invincible_Panel = shield;
        // The HUD was built before the player existed, so its link to the player is made here.
        hud->playerCs = player;

        // The match manager only holds the tornado list and the leaderboard here.
        GameObject* m = GameObject::Create("GoManage");
        // Switched off before GoManage is added, so that the component does not run a match of its
        // own on this scene.
        m->SetActive(false);
        manager = m->AddComponent<GoManage>();
        manager->rankPanel = GameObject::Create("RankPanel", canvas)->transform;
        GameObject* own = GameObject::Create("Own", manager->rankPanel);
        own->AddComponent<Text>();
        GameObject::Create("Points", own->transform)->AddComponent<Text>();
        manager->playerRankName_Text = GameObject::Create("Rank", canvas)->AddComponent<Text>();
        manager->playerRankName_Text->text = "1";
        // The player is the sole entry at the start. Rival does not add to this list, so a test
        // that needs a ranked rival must push it itself.
        manager->playerList.push_back(p->transform);
        // Set by hand because the manager's object is inactive.
        GoManage::_instance = manager;

        // Lets the new components go through a first frame, then drops the log lines and host
        // texts made so far, so that a test sees just its own.
        engine->Frame();
        Debug::TakeLines();
        HostBridge::TakeSentTexts();
    }

    // Destroys the engine here, ahead of the fixture's own destructor.
    void TearDown() override { engine.reset(); }

    // Each template is a function that builds a new object when called, so nothing is created at
    // registration. The prefabs carry just the children and components set up here.
    void RegisterTemplates() {
        Resources::Register("UI/Minute_Text", [] {
            GameObject* t = GameObject::Create("Minute_Text");
            t->AddComponent<Text>();
            GameObject::Create("GoldImage", t->transform)->SetActive(false);
            return t;
        });
        Resources::Register("UI/StruckDown_Panel", [] {
            GameObject* t = GameObject::Create("StruckDown_Panel");
            t->tag = "Stuck";
            GameObject::Create("WinText", t->transform)->AddComponent<Text>();
            GameObject::Create("DieText", t->transform)->AddComponent<Text>();
            return t;
        });
        for (const char* cue : {"Audio/ButtonAudio", "Audio/TearAudio", "Audio/AddGoldAudio", "Audio/RoolAudio",
                                "Audio/BeDefeateAudio", "Audio/AddSpeedAudio", "Audio/WinAudio"}) {
            // Drops the six characters of "Audio/", so "Audio/WinAudio" gives an object named
            // "WinAudio". The lambda captures the name by copy because it runs after this loop
            // variable is gone.
            std::string name = std::string(cue).substr(6);
            Resources::Register(cue, [name] { return GameObject::Create(name); });
        }
    }

    UIManager* MakeHud() {
        GameObject* h = GameObject::Create("HUD", canvas);
        GameObject* button = GameObject::Create("AddSpeed", h->transform);
        button->AddComponent<Image>();
        button->AddComponent<Animator>();
        auto* ui = h->AddComponent<UIManager>();
        ui->addSpeedButton = button->AddComponent<Button>();
        ui->addSpeedImageEf = GameObject::Create("AddSpeedEf", h->transform);
        ui->minute_Text = GameObject::Create("MinuteShow", h->transform);
        ui->minute_Text->transform->SetLocalPosition(Vector3(-700, 400, 0));
        ui->GoldCountText_Text = GameObject::Create("GoldCount", h->transform)->AddComponent<Text>();
        ui->canvas = canvas;
        GameObject* over = GameObject::Create("GameOverPanel", h->transform);
        GameObject* box = GameObject::Create("Box", over->transform);
        GameObject::Create("Js", box->transform)->AddComponent<Text>();
        // Hidden once its children are in place, so the panel starts closed.
        over->SetActive(false);
        ui->GameOverPanel = over->transform;
        return ui;
    }

    /// A swallowable object of class `type` somewhere away from the player.
    Object_Control* Thing(int type, const std::string& tag = "Untagged", Vector3 at = Vector3(40, 0, 40)) {
        GameObject* o = GameObject::Create("Thing" + std::to_string(type));
        o->tag = tag;
        o->AddComponent<BoxCollider>();
        auto* oc = o->AddComponent<Object_Control>();
        // The number is cast without a range check, so the caller must pass a valid type.
        oc->ObjectType = static_cast<GameObjectType>(type);
        // Placed before the frame runs; otherwise the object would spend that frame at the origin,
        // where the player stands.
        o->transform->SetPosition(at);
        engine->Frame();
        return oc;
    }

    /// A rival of `level` with `points`, its own behaviour switched off so that it stays put.
    Enemy_Control* Rival(const std::string& nick, int level, int points, Vector3 at = Vector3(-40, 0, -40),
                         bool moving = false) {
        GameObject* r = GameObject::Create("Enemy" + nick);
        r->tag = "Enemy";
        GameObject* label = GameObject::Create("Canvas", r->transform);
        Text* name = GameObject::Create("Name", label->transform)->AddComponent<Text>();
        name->text = nick;
        r->AddComponent<SphereCollider>();
        if (moving) r->AddComponent<MovingBody>();
        auto* ec = r->AddComponent<Enemy_Control>();
        // Disabled before the first frame, so its own Update cannot move it or change the values
        // set below. The collider is a separate component and stays in use.
        ec->SetEnabled(false);
        ec->enemyName_Text = name;
        ec->windLevel = level;
        ec->minute = points;
        r->transform->SetPosition(at);
        engine->Frame();
        return ec;
    }

    /// Moves `t` onto the player and runs frames until physics has seen the contact and made
    /// one more step.
    void Touch(Transform* t) {
        t->SetPosition(player->transform->position());
        engine->Frames(3);
    }
    /// Moves the player away from whatever it touches.
    void Leave() {
        const Vector3 p = player->transform->position();
        // Shifts 60 units along x, towards the other side of zero: from x = 0 the player goes to
        // -60, and a second call brings it back to 0. Height and z stay the same, so another
        // object placed near the target spot could be touched instead.
        player->transform->SetPosition(p + Vector3(p.x < 0 ? 60.0f : -60.0f, 0, 0));
        engine->Frames(3);
    }
    /// Frames run until `done` holds (at most `limit`); -1 if it never does.
    template <class F>
    int FramesUntil(F done, int limit) {
        // The condition is tested after each frame, never before the first, so the smallest result
        // is 1 even if it already held. A limit of 0 runs no frame and gives -1.
        for (int n = 1; n <= limit; n++) {
            engine->Frame();
            if (done()) return n;
        }
        return -1;
    }
};

}  // namespace matchplayertest
