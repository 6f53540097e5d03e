// The player's tornado: levels and experience, the map clamp, swallowable objects and their
// spiral, the player's contacts, the growth visuals and the follow camera. Each test builds a
// small match scene by hand: a player with its effect at child index 1, a camera pivot, a HUD,
// and the objects or rivals it touches.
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

namespace {

bool Near(const Vector3& a, const Vector3& b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

bool Logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// Direct children of `t` whose name is `name`.
std::vector<Transform*> ChildrenNamed(Transform* t, const std::string& name) {
    std::vector<Transform*> out;
    for (Transform* c : t->children())
        if (c->gameObject->name == name && !c->gameObject->isDestroying()) out.push_back(c);
    return out;
}

/// A tornado effect: ParticlesSize on the root, a particle child "Mag1", the pedestal last.
GameObject* MakeEffect(Transform* parent, float scalSize = 1.0f) {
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
    std::unique_ptr<Engine> engine;
    Player_Control* player = nullptr;
    VirtualJoystick* stick = nullptr;
    Transform* camera = nullptr;
    Transform* canvas = nullptr;
    UIManager* hud = nullptr;
    GoManage* manager = nullptr;

    void SetUp() override {
        AllManager::ResetToDefaults();
        AllManager::playerName = "风之子";
        Debug::SetEcho(false);
        HostBridge::Reset();
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);
        RegisterTemplates();

        GameObject::Create("AudioManager")->AddComponent<AudioManager>();

        // The HUD canvas with the first-match hint, and the HUD itself.
        GameObject* c = GameObject::Create("Canvas");
        c->AddComponent<Canvas>();
        canvas = c->transform;
        canvas->SetPosition(Vector3(960, 540, 0));  // a canvas root's pivot, in canvas units
        GameObject::Create("Text", canvas)->SetActive(false);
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
        hud->playerCs = player;

        // The match manager only holds the tornado list and the leaderboard here.
        GameObject* m = GameObject::Create("GoManage");
        m->SetActive(false);
        manager = m->AddComponent<GoManage>();
        manager->rankPanel = GameObject::Create("RankPanel", canvas)->transform;
        GameObject* own = GameObject::Create("Own", manager->rankPanel);
        own->AddComponent<Text>();
        GameObject::Create("Points", own->transform)->AddComponent<Text>();
        manager->playerRankName_Text = GameObject::Create("Rank", canvas)->AddComponent<Text>();
        manager->playerRankName_Text->text = "1";
        manager->playerList.push_back(p->transform);
        GoManage::_instance = manager;

        engine->Frame();
        Debug::TakeLines();
        HostBridge::TakeSentTexts();
    }

    void TearDown() override { engine.reset(); }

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
        oc->ObjectType = static_cast<GameObjectType>(type);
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
        player->transform->SetPosition(p + Vector3(p.x < 0 ? 60.0f : -60.0f, 0, 0));
        engine->Frames(3);
    }
    /// Frames run until `done` holds (at most `limit`); -1 if it never does.
    template <class F>
    int FramesUntil(F done, int limit) {
        for (int n = 1; n <= limit; n++) {
            engine->Frame();
            if (done()) return n;
        }
        return -1;
    }
};

// ---- levels and experience ------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchPlayerLevelTableByLevelUp) {
    struct Row {
        int level;
        float scalSize;
        float magLength;
        Vector3 cameraTarget;
        float scale;
        float labelHeight;
        int exp;
        bool logs;
    };
    const Row rows[] = {
        {2, 2.02f, 5.0f, {0, 19, -10.5f}, 1.75f, 110, 60, false},
        {3, 1.95f, 4.0f, {0, 24, -11}, 1.75f * 1.75f, 130, 180, true},
        {4, 1.7f, 3.0f, {0, 34, -14}, 1.75f * 1.75f * 1.65f, 150, 300, true},
        {5, 1.4f, 2.0f, {0, 40, -18}, 1.75f * 1.75f * 1.65f * 1.6f, 170, 450, true},
    };
    Transform* effect = player->transform->GetChild(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        player->currentExp = 7;
        player->UpgradeFill();
        auto lines = Debug::TakeLines();
        EXPECT_EQ(player->windLevel, r.level);
        EXPECT_FLOAT_EQ(player->particlesSize->ScalSize, r.scalSize);
        EXPECT_FLOAT_EQ(effect->Find("Mag1")->GetComponent<ParticleSystem>()->shape.length, r.magLength);
        EXPECT_TRUE(Near(player->newCameraPos, r.cameraTarget));
        EXPECT_TRUE(player->isUpdateCmaeraPos);
        EXPECT_NEAR(player->transform->localScale().x, r.scale, 1e-4f);
        EXPECT_NEAR(player->transform->localScale().z, r.scale, 1e-4f);
        EXPECT_TRUE(Near(player->playerMsgPanel->transform->localPosition(), Vector3(0, r.labelHeight, 0)));
        EXPECT_EQ(player->exp, r.exp);
        EXPECT_EQ(player->currentExp, 0);
        EXPECT_EQ(Logged(lines, "升级：当前所需经验值" + std::to_string(r.exp)), r.logs);
    }
    // Level 5 is the top: nothing changes any more.
    const Vector3 scale = player->transform->localScale();
    player->UpgradeFill();
    EXPECT_EQ(player->windLevel, 5);
    EXPECT_EQ(player->exp, 450);
    EXPECT_TRUE(Near(player->transform->localScale(), scale));
}

TEST_F(MatchPlayerScene, MatchPlayerExperienceDropsWhatIsBeyondTheBar) {
    struct Case {
        int level, expNeeded, before, gain;
        int levelAfter, expAfter, currentAfter;
        float fillAfter;
    };
    const Case cases[] = {
        {1, 10, 8, 5, 2, 60, 0, 0.0f},     // 13 of 10: one level, the 3 beyond are dropped
        {1, 10, 3, 4, 1, 10, 7, 0.4f},     // bar grows by 4 / 10
        {1, 10, 0, 500, 2, 60, 0, 0.0f},   // a huge gain still raises one level only
        {5, 450, 440, 20, 5, 450, 0, 0.0f} // at the top the bar just empties
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + c.gain);
        player->windLevel = c.level;
        player->exp = c.expNeeded;
        player->currentExp = c.before;
        player->SliderValueImage->SetFillAmount(0.0f);
        player->AddExp(c.gain);
        EXPECT_EQ(player->windLevel, c.levelAfter);
        EXPECT_EQ(player->exp, c.expAfter);
        EXPECT_EQ(player->currentExp, c.currentAfter);
        EXPECT_NEAR(player->SliderValueImage->fillAmount(), c.fillAfter, 1e-5f);
    }
}

TEST_F(MatchPlayerScene, MatchPlayerMapClampHoldsEdgesAndHeight) {
    struct Case {
        Vector3 at, held;
    };
    const Case cases[] = {
        {{-250, 3, 0}, {-199, 3, 0}},      {{250, 0, 20}, {199, 0, 20}},
        {{10, 0, -120}, {10, 0, -111.5f}}, {{10, -2, 130}, {10, -2, 111.5f}},
        {{300, 1, -300}, {199, 1, -111.5f}}, {{198.9f, 0, 111.4f}, {198.9f, 0, 111.4f}},
    };
    for (const Case& c : cases) {
        player->transform->SetPosition(c.at);
        engine->Frame();
        EXPECT_TRUE(Near(player->transform->position(), c.held)) << c.at.x << "," << c.at.z;
    }
}

TEST_F(MatchPlayerScene, MatchPlayerNoFrameEndsOffTheMapWhateverMovesItLast) {
    // A joystick whose update comes after the player's, as the match's HUD controls do.
    auto* late = GameObject::Create("Controls")->AddComponent<VirtualJoystick>();
    late->controlled = player->transform;
    late->speed = 10.0f;
    struct Case {
        Vector3 from;
        Vector2 stick;
    };
    const Case cases[] = {{{198.9f, 0, 0}, {1, 0}}, {{-198.9f, 0, 0}, {-1, 0}},
                          {{0, 0, 111.4f}, {0, 1}}, {{198.9f, 0, -111.4f}, {1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.x + c.from.z);
        player->transform->SetPosition(c.from);
        late->SetScriptDirection(c.stick);
        for (int f = 0; f < 20; f++) {
            engine->Frame();
            const Vector3 p = player->transform->position();
            ASSERT_LE(std::fabs(p.x), 199.0f) << "frame " << f;
            ASSERT_LE(std::fabs(p.z), 111.5f) << "frame " << f;
        }
    }
    late->SetScriptDirection(Vector2(0.0f));
}

TEST_F(MatchPlayerScene, MatchPlayerRevivalStartsFromACleanLevelOne) {
    manager->playerCs = player;
    const Vector3 label = player->playerMsgPanel->transform->localPosition();
    for (int i = 0; i < 4; i++) player->UpgradeFill();
    player->currentExp = 120;
    player->isDie = true;
    manager->PlayerResurgenece();
    EXPECT_FALSE(player->isDie);
    EXPECT_EQ(player->windLevel, 1);
    EXPECT_EQ(player->exp, 10);
    EXPECT_EQ(player->currentExp, 0);
    EXPECT_TRUE(Near(player->transform->localScale(), Vector3(1)));
    EXPECT_TRUE(Near(player->playerMsgPanel->transform->localPosition(), label));
    EXPECT_FALSE(player->isUpdateCmaeraPos);
}

TEST_F(MatchPlayerScene, MatchPlayerShieldLastsFiveSeconds) {
    player->StartInvincible();
    EXPECT_TRUE(player->isInvincible);
    EXPECT_TRUE(player->invincible_Panel->activeSelf());
    engine->Frames(60 * 5 - 2);
    EXPECT_TRUE(player->isInvincible);
    engine->Frames(3);
    EXPECT_FALSE(player->isInvincible);
    EXPECT_FALSE(player->invincible_Panel->activeSelf());
}

TEST_F(MatchPlayerScene, MatchPlayerOwnRowShowsPoints) {
    player->minute = 42;
    engine->Frame();
    EXPECT_EQ(manager->rankPanel->GetChild(0)->GetChild(0)->GetComponent<Text>()->text, "42");
}

// ---- swallowable objects --------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchObjectSpiralStepByLevel) {
    struct Case {
        int level;
        float degrees, lift;
    };
    const Case cases[] = {{1, 20, 0.08f}, {3, 16, 0.24f}, {5, 12, 0.40f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Object_Control* o = Thing(0, "Untagged", Vector3(10, 0, 0));
        player->windLevel = c.level;
        o->isRoolUp = true;
        o->isAddScore = false;  // later steps only: no award
        o->transform->SetRotation(EulerToQuat(Vector3(10, 40, -25)));  // so the order of the turns shows
        const Vector3 before = o->transform->position();
        const Quaternion turnedBefore = o->transform->rotation();
        o->UnderAttack();
        const Vector3 after = o->transform->position();
        // It turns with the spiral about the world's up axis, after a small spin of its own about
        // one of five sets of its axes (a degree about each).
        const Quaternion around = glm::angleAxis(glm::radians(c.degrees), Vector3(0, 1, 0));
        int turns = 0;
        for (const Vector3 spin : {Vector3(1, 1, 1), Vector3(1, 0, 1), Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)})
            if (std::fabs(glm::dot(around * turnedBefore * EulerToQuat(spin), o->transform->rotation())) > 1.0f - 1e-6f)
                turns++;
        EXPECT_EQ(turns, 1);
        EXPECT_NEAR(after.y - before.y, c.lift, 1e-5f);
        const float a0 = std::atan2(before.x, before.z), a1 = std::atan2(after.x, after.z);
        float turned = std::fabs(a1 - a0) * 180.0f / 3.14159265f;
        EXPECT_NEAR(turned, c.degrees, 1e-2f);
        EXPECT_NEAR(glm::length(Vector2(after.x, after.z)), 10.0f, 1e-3f);  // circles the tornado
        EXPECT_NEAR(o->transform->localScale().x, 0.98f, 1e-6f);
        DestroyImmediate(o->gameObject);
    }
    // Levels no tornado reaches (set from outside) still give a finite step.
    for (int level : {INT_MAX, INT_MIN, -1, 6}) {
        SCOPED_TRACE(level);
        Object_Control* o = Thing(0, "Untagged", Vector3(10, 0, 0));
        player->windLevel = level;
        o->isRoolUp = true;
        o->isAddScore = false;
        o->UnderAttack();
        const Vector3 p = o->transform->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        DestroyImmediate(o->gameObject);
    }
    // Not being swallowed: no step.
    Object_Control* idle = Thing(0, "Untagged", Vector3(10, 0, 0));
    idle->UnderAttack();
    EXPECT_TRUE(Near(idle->transform->position(), Vector3(10, 0, 0)));
}

TEST_F(MatchPlayerScene, MatchObjectSwallowAwardsOnFirstStepThenHidesAndReturns) {
    GameObject* go = GameObject::Create("Chick");
    go->AddComponent<BoxCollider>();
    go->transform->SetPosition(Vector3(30, 0, 5));
    go->transform->SetEulerAngles(Vector3(0, 30, 0));
    auto* o = go->AddComponent<Object_Control>();
    o->ObjectType = GameObjectType::pinhead;
    engine->Frame();
    ASSERT_TRUE(Near(o->pos, Vector3(30, 0, 5)));

    go->transform->SetPosition(player->transform->position());
    const int toFirstStep = FramesUntil([&] { return !o->isAddScore; }, 10);
    ASSERT_GT(toFirstStep, 0);
    EXPECT_EQ(player->minute, 1);  // counted on contact
    EXPECT_TRUE(o->isRoolUp);
    EXPECT_FALSE(o->GetComponent<BoxCollider>()->isEnabled());
    // The first step gave the experience, the text and the sound.
    EXPECT_EQ(player->currentExp, 1);
    EXPECT_NEAR(player->SliderValueImage->fillAmount(), 0.1f, 1e-6f);
    auto pops = ChildrenNamed(hud->transform, "Minute_Text(Clone)");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->GetComponent<Text>()->text, "+ 1");
    EXPECT_FALSE(pops[0]->Find("GoldImage")->gameObject->activeSelf());
    EXPECT_TRUE(Near(pops[0]->position(), hud->minute_Text->transform->position()));
    EXPECT_NE(GameObject::Find("RoolAudio(Clone)"), nullptr);

    // Hidden 1.5 s after that step (level 1), keeping x and z; no more steps while hidden.
    const int toHidden = FramesUntil([&] { return o->transform->position().y == -1000.0f; }, 200);
    EXPECT_NEAR(toHidden, 90, 1);
    EXPECT_FALSE(o->isRoolUp);
    EXPECT_FALSE(o->isTrgger);
    EXPECT_TRUE(o->isAddScore);
    EXPECT_EQ(player->currentExp, 1);

    // Standing again 15 s later: place, rotation and scale as recorded, collider on.
    const int toBack = FramesUntil([&] { return o->GetComponent<BoxCollider>()->isEnabled(); }, 1000);
    EXPECT_NEAR(toBack, 900, 1);
    EXPECT_TRUE(Near(o->transform->position(), Vector3(30, 0, 5)));
    EXPECT_TRUE(Near(o->transform->eulerAngles(), o->rot, 1e-2f));
    EXPECT_TRUE(Near(o->transform->localScale(), Vector3(1)));
    EXPECT_EQ(player->currentExp, 1);
}

TEST_F(MatchPlayerScene, MatchObjectRouteObjectReturnsOntoItsRoute) {
    GameObject* car = GameObject::Create("Car");
    car->tag = "SplineMove";
    car->AddComponent<BoxCollider>();
    auto* mover = car->AddComponent<PathMover>();
    mover->waypoints = {Vector3(50, 0, 50), Vector3(80, 0, 50)};
    auto* oc = car->AddComponent<Object_Control>();
    oc->ObjectType = GameObjectType::pinhead;
    engine->Frames(30);
    ASSERT_TRUE(mover->isMoving());
    Touch(car->transform);
    EXPECT_FALSE(mover->isMoving());  // the player stopped its route
    engine->Frames(60 * 17);
    EXPECT_TRUE(mover->isMoving());
    // Back on its route (between its waypoints), not at the place it was set up.
    const Vector3 p = car->transform->position();
    EXPECT_NEAR(p.z, 50.0f, 1e-3f);
    EXPECT_GE(p.x, 50.0f);
    EXPECT_LE(p.x, 80.0f);
    EXPECT_TRUE(car->GetComponent<BoxCollider>()->isEnabled());
}

TEST_F(MatchPlayerScene, MatchObjectScoreByClassAndSceneScoreOutsideTheTable) {
    const int expected[] = {1, 3, 6, 12, 30};
    for (int t = 0; t < 5; t++) EXPECT_EQ(Thing(t)->score, expected[t]);
    GameObject* odd = GameObject::Create("Odd");
    auto* oc = odd->AddComponent<Object_Control>();
    oc->ObjectType = static_cast<GameObjectType>(7);
    oc->score = 99;
    engine->Frame();
    EXPECT_EQ(oc->score, 99);
}

TEST_F(MatchPlayerScene, MatchObjectFindsThePlayerOfItsOwnWorld) {
    // Two matches in one process (as tests and benchmarks run them): objects starting in the
    // same frame of each take the player of their own world.
    auto other = std::make_unique<Engine>(MakeNullBackend(), 2);
    while (other->world().clock.frameCount < engine->world().clock.frameCount) other->Frame();
    GameObject* otherPlayer = GameObject::Create("Player");  // new objects go to the newest world
    auto* theirs = GameObject::Create("Thing")->AddComponent<Object_Control>();
    Object_Control* ours = nullptr;
    {
        const World::Running running(engine->world());
        ours = GameObject::Create("Thing")->AddComponent<Object_Control>();
    }
    engine->Frame();
    other->Frame();
    EXPECT_EQ(ours->player.get(), player->transform);
    EXPECT_EQ(ours->playerCs.get(), player);
    EXPECT_EQ(theirs->player.get(), otherPlayer->transform);
    EXPECT_EQ(theirs->playerCs.get(), nullptr);
    other.reset();
}

TEST_F(MatchPlayerScene, MatchObjectLatestToucherSwallows) {
    Object_Control* o = Thing(1);
    Enemy_Control* small = Rival("小龙卷", 1, 0, Vector3(40, 0, 40), true);  // on the object
    engine->Frames(2);
    EXPECT_EQ(o->Go.get(), small->transform);
    EXPECT_TRUE(o->GetComponent<BoxCollider>()->isEnabled());  // too small to swallow it
    player->windLevel = 2;
    Touch(o->transform);
    EXPECT_EQ(o->Go.get(), player->transform);
    EXPECT_TRUE(o->isRoolUp);
    EXPECT_EQ(player->currentExp, 3);
}

TEST_F(MatchPlayerScene, MatchObjectShakeEndsWhenALargerTornadoTakesIt) {
    Object_Control* o = Thing(1);
    Touch(o->transform);  // the level 1 player can only shake it
    ASSERT_NE(o->GetComponent<ObjectShake>(), nullptr);
    player->isInvincible = true;  // the rival below must not eat the player here
    Enemy_Control* big = Rival("大王叫我来巡山", 2, 0, Vector3(-40, 0, -40), true);
    big->transform->SetPosition(o->transform->position());
    engine->Frames(3);
    EXPECT_EQ(o->GetComponent<ObjectShake>(), nullptr);
    EXPECT_EQ(o->Go.get(), big->transform);
    // The swallow runs to its end: hidden under the map 0.3 × 2 + 1 s after its first step.
    engine->Frames(60 * 2);
    EXPECT_FLOAT_EQ(o->transform->position().y, -1000.0f);
    EXPECT_EQ(big->currentExp, 3);
}

// ---- the player's contacts ------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchContactsScoreAndMarkByLevel) {
    struct Case {
        int level, type;
        const char* tag;
        int points, gold;
        bool swallowed, shakes;
    };
    const Case cases[] = {
        {1, 0, "Untagged", 1, 0, true, false}, {1, 1, "Untagged", 0, 0, false, true},
        {2, 1, "Gold", 3, 1, true, false},     {2, 3, "Gold", 0, 0, false, false},
        {4, 4, "Untagged", 0, 0, false, true}, {5, 4, "Untagged", 30, 0, true, false},
        {3, 2, "Enemy", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.type) + "/" + c.tag);
        player->windLevel = c.level;
        player->minute = 0;
        player->goldCount = 0;
        Object_Control* o = Thing(c.type, c.tag);
        Touch(o->transform);
        EXPECT_EQ(player->minute, c.points);
        EXPECT_EQ(player->goldCount, c.gold);
        EXPECT_EQ(o->isRoolUp, c.swallowed);
        EXPECT_EQ(o->GetComponent<ObjectShake>() != nullptr, c.shakes);
        if (c.gold) {
            EXPECT_EQ(hud->GoldCountText_Text->text, "1");
            EXPECT_NE(GameObject::Find("AddGoldAudio(Clone)"), nullptr);
        }
        DestroyImmediate(o->gameObject);
        engine->Frames(2);
    }
}

TEST_F(MatchPlayerScene, MatchContactsShakeAddedAndRemovedOnLeave) {
    Object_Control* o = Thing(1);
    Touch(o->transform);
    ASSERT_NE(o->GetComponent<ObjectShake>(), nullptr);
    const Vector3 still = player->transform->position();
    engine->Frame();
    EXPECT_GT(glm::length(o->transform->position() - still), 0.0f);
    EXPECT_LE(glm::length(o->transform->position() - still), 0.1f + 1e-5f);
    Leave();
    EXPECT_EQ(o->GetComponent<ObjectShake>(), nullptr);
}

TEST_F(MatchPlayerScene, MatchContactsGoldImageOnGoldPopUp) {
    Object_Control* gold = Thing(0, "Gold");
    Touch(gold->transform);
    auto pops = ChildrenNamed(hud->transform, "Minute_Text(Clone)");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_TRUE(pops[0]->Find("GoldImage")->gameObject->activeSelf());
    engine->Frames(60 * 4);
    EXPECT_TRUE(ChildrenNamed(hud->transform, "Minute_Text(Clone)").empty());  // gone after 3.5 s
}

TEST_F(MatchPlayerScene, MatchContactsEatSmallerRivalForHalfItsPoints) {
    player->windLevel = 2;
    player->exp = 60;
    player->playerName = "风之子";
    Enemy_Control* rival = Rival("香肠大熊熊", 1, 7);
    manager->playerRankName_Text->text = "7";  // a contact with a rival does not rank
    Touch(rival->transform);
    auto lines = Debug::TakeLines();

    EXPECT_EQ(player->minute, 3);
    EXPECT_EQ(rival->minute, 0);
    EXPECT_EQ(player->currentExp, 3);
    EXPECT_EQ(player->beatCount, 1);
    EXPECT_EQ(player->beatCount_Text->text, "1");
    EXPECT_TRUE(Near(rival->transform->position(), Vector3(0, -1000, 0)));
    EXPECT_EQ(player->co->gameObject, rival->gameObject);
    EXPECT_TRUE(rival->IsInvoking("Resurgence"));
    EXPECT_TRUE(Logged(lines, "吃掉谁谁谁"));
    EXPECT_EQ(manager->playerRankName_Text->text, "7");
    auto pops = ChildrenNamed(canvas, "Minute_Text(Clone)");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->GetComponent<Text>()->text, "+3");
    EXPECT_TRUE(Near(pops[0]->position(), hud->minute_Text->transform->position()));
    auto panels = ChildrenNamed(canvas, "StruckDown_Panel(Clone)");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->Find("WinText")->GetComponent<Text>()->text, "风之子");
    EXPECT_EQ(panels[0]->Find("DieText")->GetComponent<Text>()->text, "香肠大熊熊");
    EXPECT_NE(GameObject::Find("TearAudio(Clone)"), nullptr);
}

TEST_F(MatchPlayerScene, MatchContactsSecondStruckPanelWaitsTwoSeconds) {
    player->windLevel = 3;
    Enemy_Control* first = Rival("Happy", 1, 0);
    Enemy_Control* second = Rival("Tornado", 2, 0, Vector3(-60, 0, 60));
    Touch(first->transform);
    ASSERT_EQ(ChildrenNamed(canvas, "StruckDown_Panel(Clone)").size(), 1u);
    engine->Frames(30);
    Touch(second->transform);
    // The first panel is still shown: the second one comes 2 s after the contact.
    EXPECT_EQ(ChildrenNamed(canvas, "StruckDown_Panel(Clone)").size(), 1u);
    engine->Frames(60 * 2 + 2);
    auto panels = ChildrenNamed(canvas, "StruckDown_Panel(Clone)");
    ASSERT_EQ(panels.size(), 1u);  // the first is gone after its 2.5 s
    EXPECT_EQ(panels[0]->Find("DieText")->GetComponent<Text>()->text, "Tornado");
}

TEST_F(MatchPlayerScene, MatchContactsLargerRivalEatsUnlessShielded) {
    struct Case {
        int rivalLevel;
        bool invincible, eaten;
    };
    const Case cases[] = {{2, false, true}, {2, true, false}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rivalLevel * 10 + c.invincible);
        player->gameObject->SetActive(true);
        player->isDie = false;
        player->isInvincible = c.invincible;
        player->minute = 9;
        player->currentExp = 4;
        player->exp = 60;
        stick->speed = 10;
        hud->GameOverPanel->gameObject->SetActive(false);
        Enemy_Control* rival = Rival("R" + std::to_string(c.rivalLevel), c.rivalLevel, 0);
        player->windLevel = 1;
        HostBridge::TakeSentTexts();
        Touch(rival->transform);
        auto sent = HostBridge::TakeSentTexts();
        EXPECT_EQ(player->isDie, c.eaten);
        EXPECT_EQ(player->gameObject->activeSelf(), !c.eaten);
        EXPECT_EQ(hud->GameOverPanel->gameObject->activeSelf(), c.eaten);
        EXPECT_EQ(std::find(sent.begin(), sent.end(), "OpenGameOverPanel") != sent.end(), c.eaten);
        if (c.eaten) {
            EXPECT_EQ(stick->speed, 0.0f);
            EXPECT_EQ(player->minute, 0);
            EXPECT_EQ(player->currentExp, 0);
            EXPECT_EQ(player->exp, 10);
            EXPECT_EQ(hud->GameOverPanel->GetChild(0)->Find("Js")->GetComponent<Text>()->text, "10");
            EXPECT_NE(GameObject::Find("BeDefeateAudio(Clone)"), nullptr);
        } else {
            EXPECT_EQ(player->minute, 9);  // equal level: nothing at all
        }
        DestroyImmediate(rival->gameObject);
        player->isInvincible = false;
    }
}

TEST_F(MatchPlayerScene, MatchContactsNothingCreditsAnEatenPlayer) {
    // A tower worth a full bar and a larger rival reach the player in the same physics step; then
    // the tower's swallow steps run while the player is dead.
    struct Case {
        const char* what;
        bool rivalFirst;  ///< the rival is made first: its contact comes first
    };
    for (const Case c : {Case{"tower first", false}, Case{"rival first", true}}) {
        SCOPED_TRACE(c.what);
        player->gameObject->SetActive(true);
        player->isDie = false;
        player->windLevel = 4;
        player->exp = 300;
        player->currentExp = 290;
        Enemy_Control* big = c.rivalFirst ? Rival("巨无霸", 5, 0) : nullptr;
        Object_Control* tower = Thing(3);  // worth 12
        if (!big) big = Rival("巨无霸", 5, 0);
        tower->transform->SetPosition(player->transform->position());
        big->transform->SetPosition(player->transform->position());
        engine->Frames(3);
        ASSERT_TRUE(player->isDie);
        engine->Frames(60 * 4);
        EXPECT_EQ(player->windLevel, 4);
        EXPECT_EQ(player->exp, 10);
        EXPECT_EQ(player->currentExp, 0);
        EXPECT_EQ(player->minute, 0);
        EXPECT_TRUE(ChildrenNamed(hud->transform, "Minute_Text(Clone)").empty());
        // The tower is not left behind half taken: it is hidden to come back, or stands whole.
        const bool hidden = tower->transform->position().y == -1000.0f;
        EXPECT_TRUE(hidden || (tower->GetComponent<BoxCollider>()->isEnabled() && !tower->isRoolUp));
        DestroyImmediate(big->gameObject);
        DestroyImmediate(tower->gameObject);
        hud->GameOverPanel->gameObject->SetActive(false);
        engine->Frames(2);
    }
}

TEST_F(MatchPlayerScene, MatchObjectSwitchedOffByAContactIsSwallowedOrStandsAgain) {
    // A rival that is out of play (eaten, waiting to come back) still touches things: the objects
    // it could swallow switch their colliders off and nothing takes them.
    player->transform->SetPosition(Vector3(-100, 0, -100));
    engine->Frames(2);
    Enemy_Control* parked = Rival("等待者", 3, 0, Vector3(40, 0, 40), true);
    parked->DelayedCarate();
    ASSERT_TRUE(parked->isWaitingReturn());
    Object_Control* o = Thing(1, "Untagged", Vector3(40, 0, 40));
    engine->Frames(4);
    EXPECT_FALSE(o->isRoolUp);
    EXPECT_TRUE(o->GetComponent<BoxCollider>()->isEnabled());
    EXPECT_FLOAT_EQ(o->transform->position().y, 0.0f);
    EXPECT_EQ(parked->currentExp, 0);

    // Back in play (at level 1 it comes back with; grown again), the same rival takes it.
    engine->Frames(60 * 5);
    ASSERT_FALSE(parked->isWaitingReturn());
    parked->windLevel = 3;
    parked->transform->SetPosition(o->transform->position());
    engine->Frames(3);
    EXPECT_TRUE(o->isRoolUp);
}

TEST_F(MatchPlayerScene, MatchContactsHintNeedsBothCheckpointsFirst) {
    auto checkpoint = [&](const std::string& name) {
        GameObject* t = GameObject::Create(name);
        t->AddComponent<BoxCollider>()->size = Vector3(4.0f);
        t->transform->SetPosition(Vector3(100, 0, 100));
        engine->Frame();
        return t->transform;
    };
    Transform* t3 = checkpoint("Trigger3");
    Transform* t1 = checkpoint("Trigger1");
    Transform* t2 = checkpoint("Trigger2");
    GameObject* hint = canvas->Find("Text")->gameObject;
    Touch(t3);
    Leave();
    EXPECT_FALSE(hint->activeSelf());
    Touch(t1);
    Leave();
    Touch(t2);
    Leave();
    EXPECT_TRUE(player->isTrigger1);
    EXPECT_TRUE(player->isTrigger2);
    Touch(t3);
    EXPECT_TRUE(hint->activeSelf());
    engine->Frames(60 * 5 + 2);
    EXPECT_EQ(canvas->Find("Text"), nullptr);  // destroyed 5 s later
    Leave();
    Touch(t3);  // nothing more to show
}

// ---- growth visuals -------------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchParticlesRescaleAccumulatesPerTornado) {
    auto makeFx = [&](float authored) {
        GameObject* root = GameObject::Create("Fx");
        auto* ps = root->AddComponent<ParticlesSize>();
        ps->ScalSize = authored;
        GameObject* child = GameObject::Create("Sparks", root->transform);
        auto* sys = child->AddComponent<ParticleSystem>();
        sys->main.startSize = MinMaxCurve::Between(1.0f, 2.0f);
        sys->main.startSpeed = 4.0f;
        sys->main.startRotation = 0.5f;
        sys->main.gravityModifier = 1.0f;
        GameObject* off = GameObject::Create("Off", root->transform);
        auto* hidden = off->AddComponent<ParticleSystem>();
        hidden->main.startSpeed = 1.0f;
        off->SetActive(false);
        return std::pair{ps, std::pair{sys, hidden}};
    };
    auto [a, aSys] = makeFx(1.5f);
    auto [b, bSys] = makeFx(1.0f);
    engine->Frame();
    EXPECT_FLOAT_EQ(aSys.first->main.startSize.upper(), 3.0f);   // authored factor applied once
    EXPECT_FLOAT_EQ(aSys.second->main.startSpeed, 1.5f);         // inactive ones too
    EXPECT_FLOAT_EQ(bSys.first->main.startSpeed, 4.0f);

    a->ScalSize = 2.0f;
    b->ScalSize = 3.0f;  // both in the same frame
    engine->Frame();
    EXPECT_FLOAT_EQ(aSys.first->main.startSize.lower(), 3.0f);
    EXPECT_FLOAT_EQ(aSys.first->main.startSize.upper(), 6.0f);
    EXPECT_FLOAT_EQ(aSys.first->main.startSpeed, 12.0f);
    EXPECT_FLOAT_EQ(aSys.first->main.startRotation, 1.5f);
    EXPECT_FLOAT_EQ(aSys.first->main.gravityModifier, 9.0f);  // 1.5² × 2²
    EXPECT_FLOAT_EQ(bSys.first->main.startSpeed, 12.0f);
    EXPECT_FLOAT_EQ(bSys.first->main.gravityModifier, 9.0f);

    engine->Frames(3);  // the same factor again changes nothing
    EXPECT_FLOAT_EQ(aSys.first->main.startSpeed, 12.0f);

    // An effect without particle systems is left alone.
    GameObject* empty = GameObject::Create("Empty");
    empty->AddComponent<ParticlesSize>()->ScalSize = 2.0f;
    engine->Frames(2);
    EXPECT_FLOAT_EQ(aSys.first->main.startSpeed, 12.0f);
}

TEST_F(MatchPlayerScene, MatchParticlesLevelUpRescalesThePlayersEffect) {
    auto* mag = player->transform->GetChild(1)->Find("Mag1")->GetComponent<ParticleSystem>();
    player->windLevel = 1;
    player->currentExp = 8;
    player->AddExp(5);
    engine->Frame();
    EXPECT_FLOAT_EQ(mag->main.startSpeed, 2.0f * 2.02f);
    EXPECT_FLOAT_EQ(mag->main.startSize.upper(), 2.02f);
}

// ---- the follow camera ----------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchCameraPullBackFrames) {
    struct Case {
        int fromLevel;
        Vector3 from;
        int frames;
    };
    const Case cases[] = {{1, {0, 18, -10}, 4}, {4, {0, 34, -14}, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromLevel);
        player->windLevel = c.fromLevel;
        camera->SetLocalPosition(c.from);
        player->UpgradeFill();
        const Vector3 target = player->newCameraPos;
        engine->Frames(c.frames - 1);
        EXPECT_TRUE(player->isUpdateCmaeraPos);
        EXPECT_FALSE(camera->localPosition() == target);
        engine->Frame();
        EXPECT_FALSE(player->isUpdateCmaeraPos);
        EXPECT_TRUE(camera->localPosition() == target);
    }
}

TEST_F(MatchPlayerScene, MatchCameraPivotFollowsPlayer) {
    player->transform->SetPosition(Vector3(12, 0, -7));
    engine->Frame();
    EXPECT_TRUE(Near(GameObject::Find("CameraPoint")->transform->position(), Vector3(12, 0, -7)));
}

class MatchSeeThrough : public MatchPlayerScene {
protected:
    /// A building of `type` standing in the camera's line of sight (or `off` beside it).
    Object_Control* Building(int type, const std::string& tag, Vector3 at) {
        GameObject* b = GameObject::Create("Tower" + std::to_string(type));
        b->tag = tag;
        b->AddComponent<BoxCollider>()->size = Vector3(3.0f);
        b->AddComponent<MeshRenderer>();
        GameObject* part = GameObject::Create("Roof", b->transform);
        part->AddComponent<MeshRenderer>();
        auto* oc = b->AddComponent<Object_Control>();
        oc->ObjectType = static_cast<GameObjectType>(type);
        b->transform->SetPosition(at);
        return oc;
    }
    static std::string Shader(Object_Control* o) { return o->GetComponent<MeshRenderer>()->material()->shader; }
    static std::string RoofShader(Object_Control* o) {
        return o->transform->Find("Roof")->GetComponent<MeshRenderer>()->material()->shader;
    }
    const Vector3 inSight{0, 9.5f, -5};  // halfway between the camera and the tornado
    const Vector3 aside{30, 9.5f, -5};
};

TEST_F(MatchSeeThrough, MatchCameraTallBuildingTurnsSeeThroughAndBack) {
    Object_Control* tower = Building(3, "Untagged", inSight);
    engine->Frame();
    EXPECT_EQ(Shader(tower), "Legacy Shaders/Transparent/Diffuse");
    EXPECT_EQ(RoofShader(tower), "Legacy Shaders/Transparent/Diffuse");
    EXPECT_NEAR(tower->GetComponent<MeshRenderer>()->material()->color.a, 60.0f / 255.0f, 1e-6f);
    EXPECT_EQ(player->rayGameObject.get(), tower->transform);
    tower->transform->SetPosition(aside);
    engine->Frame();
    EXPECT_EQ(Shader(tower), "Unlit/Texture");
    EXPECT_EQ(player->rayGameObject.get(), nullptr);
}

TEST_F(MatchSeeThrough, MatchCameraMovingOntoAnotherBuildingRestoresInTheSameFrame) {
    Object_Control* first = Building(4, "SelfSplineMove", inSight);
    Object_Control* second = Building(2, "Untagged", aside);
    engine->Frame();
    ASSERT_EQ(Shader(first), "Legacy Shaders/Transparent/Diffuse");
    first->transform->SetPosition(aside + Vector3(20, 0, 0));
    second->transform->SetPosition(inSight);
    engine->Frame();
    EXPECT_EQ(Shader(first), "Standard");
    EXPECT_EQ(Shader(second), "Legacy Shaders/Transparent/Diffuse");
    EXPECT_EQ(player->rayGameObject.get(), second->transform);
}

TEST_F(MatchSeeThrough, MatchCameraSmallOrStaticBuildingsStayOpaque) {
    struct Case {
        int type, level;
        const char* tag;
    };
    const Case cases[] = {{1, 1, "Untagged"}, {3, 3, "Untagged"}, {4, 1, "StaticSelf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.level);
        player->windLevel = c.level;
        Object_Control* b = Building(c.type, c.tag, inSight);
        engine->Frame();
        EXPECT_EQ(Shader(b), "Standard");
        EXPECT_EQ(player->rayGameObject.get(), nullptr);
        DestroyImmediate(b->gameObject);
    }
}

TEST_F(MatchSeeThrough, MatchCameraStaysSeeThroughAfterLevelUpUntilTheRayLeaves) {
    Object_Control* tower = Building(2, "Untagged", inSight);
    engine->Frame();
    ASSERT_EQ(Shader(tower), "Legacy Shaders/Transparent/Diffuse");
    player->windLevel = 2;
    engine->Frame();
    EXPECT_EQ(Shader(tower), "Legacy Shaders/Transparent/Diffuse");
    tower->transform->SetPosition(aside);
    engine->Frame();
    EXPECT_EQ(Shader(tower), "Unlit/Texture");
}

// ---- props ----------------------------------------------------------------------------------

TEST_F(MatchPlayerScene, MatchWorldSpinnersTurnAboutTheWorldUpAxis) {
    GameObject* coin = GameObject::Create("Coin");
    coin->AddComponent<GoldRot>();
    GameObject* fan = GameObject::Create("Fan");
    fan->AddComponent<Rotate>()->Rot = 90.0f;
    // Tilted: the turn is about the world axis, not the object's own.
    fan->transform->SetEulerAngles(Vector3(30, 0, 0));
    const Quaternion fan0 = fan->transform->rotation();
    engine->Frames(30);
    // The coin turns in its update, headless as in a window: 2 degrees a frame.
    EXPECT_NEAR(coin->transform->eulerAngles().y, 60.0f, 1e-2f);
    const Quaternion expected = EulerToQuat(Vector3(0, 45.0f, 0)) * fan0;  // 90 per second, half a second
    EXPECT_NEAR(std::fabs(glm::dot(fan->transform->rotation(), expected)), 1.0f, 1e-5f);

    coin->SetActive(false);  // stops where its frames left it
    engine->Frames(5);
    EXPECT_NEAR(coin->transform->eulerAngles().y, 60.0f, 1e-2f);
    coin->SetActive(true);
    engine->Frames(5);
    EXPECT_NEAR(coin->transform->eulerAngles().y, 70.0f, 1e-2f);
}

TEST_F(MatchPlayerScene, MatchWorldFloatingPropBobsToItsLowPointAndBack) {
    GameObject* buoy = GameObject::Create("Buoy");
    buoy->transform->SetPosition(Vector3(5, 0, 5));
    buoy->AddComponent<ObjectFloat>();
    engine->Frames(10);  // the first frame starts it (low point at height -0.3) and moves it
    EXPECT_NEAR(buoy->transform->position().y, -0.07f, 1e-4f);
    const int down = FramesUntil([&] { return buoy->transform->position().y == -0.3f; }, 100);
    EXPECT_NEAR(down + 10, 43, 1);  // 0.3 / 0.007 frames
    const int up = FramesUntil([&] { return buoy->transform->position().y == 0.0f; }, 100);
    EXPECT_NEAR(up, 43, 1);
    engine->Frames(5);
    EXPECT_LT(buoy->transform->position().y, 0.0f);  // and down again
    EXPECT_FLOAT_EQ(buoy->transform->position().x, 5.0f);

    GameObject* low = GameObject::Create("Low");
    low->transform->SetPosition(Vector3(0, -0.3f, 0));
    low->AddComponent<ObjectFloat>();
    engine->Frames(20);
    EXPECT_TRUE(Near(low->transform->position(), Vector3(0, -0.3f, 0), 1e-6f));
}

}  // namespace
