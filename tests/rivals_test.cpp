// Rival tornadoes: the movement decision of one physics step, growth, contacts, being eaten and
// coming back. Small scenes built here: a player, a match manager holding the tornado list,
// rivals made like the "Enemy/Enemy" template with an effect at child index 1, and objects.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "match/player/Object_Control.h"
#include "match/player/ParticlesSize.h"
#include "match/player/Player_Control.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"
#include "match/world/ObjectShake.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/render/Components.h"
#include "platform/ui/UI.h"
#include "state/AllManager.h"

namespace {

/// A rival whose physics step the test runs by hand (Decide is what each step makes).
using ProbeRival = Enemy_Control;

// The tolerance is absolute, on the distance between the points. It is tight for 0.16 steps, yet
// wide enough for the parking height: floats near 1000 are about 0.00006 apart.
bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-4f; }

// Matches a whole line exactly, not a part of it. Callers pass the result of Debug::TakeLines(),
// so they first take and drop the older lines when only new ones may count.
bool Logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// A tornado effect as content builds it: ParticlesSize on the root, a particle child "Mag1" and
/// the pedestal as last child.
GameObject* MakeEffect(const std::string& name, Transform* parent, const std::string& pedestal = "pedestal") {
    // A null parent makes a root object, which is how the resource factories below use it. The
    // creation order is the child order, and the tests find the pedestal at childCount() - 1, so
    // nothing may be added after it.
    GameObject* fx = GameObject::Create(name, parent);
    fx->AddComponent<ParticlesSize>();
    GameObject::Create("Mag1", fx->transform)->AddComponent<ParticleSystem>();
    GameObject::Create(pedestal, fx->transform);
    return fx;
}

// Builds a fresh engine, player and manager for each test. Rivals and objects are then added by
// the helpers, and tests either call Decide() by hand for a single step or run engine frames when
// contacts and timers matter.
class RivalScene : public ::testing::Test {
protected:
    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        // mkdtemp replaces the X characters in place, so the string must be writable and is only a
        // valid folder name after the call. If it fails, the ASSERT leaves SetUp, the test body is
        // skipped and TearDown still runs, with a null engine and an empty folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "tornado-rivals-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Device::SetPersistentDataPath(folder.string());
        engine = std::make_unique<Engine>(MakeNullBackend(), 1);

        GameObject* hud = GameObject::Create("BriskoControlsCanvas");
        hud->AddComponent<Canvas>();

        GameObject* p = GameObject::Create("Player");
        p->tag = "Player";
        player = p->AddComponent<Player_Control>();
        player->SetEnabled(false);  // only its level, death and position matter here
        // Away from the places where most tests put rivals; tests in which the distance to the
        // player matters move it themselves.
        p->transform->SetPosition(Vector3(0, 0, 100));

        // The manager's own start-up builds a whole match; here it only holds the list.
        GameObject* m = GameObject::Create("GoManage");
        // Must come before AddComponent: on an active object the manager's start-up would run.
        m->SetActive(false);
        manager = m->AddComponent<GoManage>();
        manager->playerRankName_Text = GameObject::Create("Rank", hud->transform)->AddComponent<Text>();
        manager->rankPanel = GameObject::Create("RankPanel", hud->transform)->transform;
        GameObject::Create("Self", manager->rankPanel)->AddComponent<Text>();
        // Set by hand because the start-up of the inactive manager does not run.
        GoManage::_instance = manager;
        // The player is the first entry, and Rival() appends behind it.
        manager->playerList.push_back(p->transform);
        // Drops whatever was logged while the scene was built, so a test sees only its own lines.
        Debug::TakeLines();
    }
    // The engine goes first, while its data folder still exists. The error_code overload keeps a
    // failed removal from throwing, and the path is cleared so that it does not name a deleted
    // folder afterwards.
    void TearDown() override {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        Device::SetPersistentDataPath("");
    }

    /// A rival at `pos` of `type` and `level`, started (one frame run).
    template <class T = Enemy_Control>
    T* Rival(const std::string& name, int type, int level, Vector3 pos, const std::string& pedestal = "pedestal") {
        // The label must be created before the effect: it takes child index 0 and leaves index 1
        // to the effect.
        GameObject* r = GameObject::Create(name);
        r->tag = "Enemy";
        GameObject* label = GameObject::Create("Canvas", r->transform);
        label->transform->SetLocalPosition(Vector3(0, 3, 0));
        Text* nick = GameObject::Create("Name", label->transform)->AddComponent<Text>();
        nick->text = name;
        GameObject* shield = GameObject::Create("Invincible", label->transform);
        shield->SetActive(false);
        Image* bar = GameObject::Create("Bar", label->transform)->AddComponent<Image>();
        MakeEffect("Effect_Tornado3", r->transform, pedestal);
        r->AddComponent<SphereCollider>();
        r->AddComponent<MovingBody>();
        T* rc = r->AddComponent<T>();
        // Type, radius and the label references are filled in before the frame below, because that
        // frame starts the component.
        rc->characterNum = type;
        rc->radius = 10;
        rc->enemyName_Text = nick;
        rc->invincible_Panel = shield;
        rc->SliderValueImage = bar;
        r->transform->SetPosition(pos);
        manager->playerList.push_back(r->transform);
        // This runs the whole scene, not just the new rival. Rivals made earlier may move or count
        // during it, so tests that add a second rival set the first one's position again
        // afterwards.
        engine->Frame();
        // Set after start-up, and only as a number: scale, effect size and label stay those of a
        // fresh rival. A test that needs a grown rival calls UpgradeFill() instead.
        rc->windLevel = level;
        return rc;
    }

    // Makes an object with a collider at `pos`. Unlike Rival() it runs no frame, so a test that
    // changes state which the object's start-up may set has to run one first.
    Object_Control* Thing(int type, Vector3 pos, const std::string& tag = "Untagged") {
        GameObject* o = GameObject::Create("Thing" + std::to_string(type));
        o->tag = tag;
        o->AddComponent<BoxCollider>();
        auto* oc = o->AddComponent<Object_Control>();
        oc->ObjectType = static_cast<GameObjectType>(type);
        o->transform->SetPosition(pos);
        return oc;
    }

    std::filesystem::path folder;
    std::unique_ptr<Engine> engine;
    // Both raw pointers are borrowed from the scene; the fixture never deletes them, and they must
    // not be used once TearDown has reset the engine.
    Player_Control* player = nullptr;
    GoManage* manager = nullptr;
};

// ---- the decision of one physics step ------------------------------------------------------------

enum class Moved { FleePlayer, TowardPlayer, PursueRival, FleeRival, Forage, Wander, None };

// The cases below fill this by position, so a field put in the middle would shift the values after
// it. New fields belong at the end, with a default.
struct DecisionCase {
    // Also becomes the test name through CaseName, so it must stay unique after its punctuation
    // has turned into underscores.
    const char* what;
    int type, level, playerLevel;
    float playerDistance;  ///< along +x
    bool playerDead = false;
    // False stands for the cool-down after a broken-off chase.
    bool pursue = true;
    // Only matters for type 4: in the cases 1 is hunting and 2 is avoiding.
    int attitude4 = 1;
    int otherLevel = 0;    ///< 0: no other rival near
    float otherDistance = 0;  ///< straight up
    Moved expect = Moved::None;
    bool counts = false;   ///< the pursuit counter went up
};

class RivalDecision : public RivalScene, public ::testing::WithParamInterface<DecisionCase> {};

// Each possible target lies on its own axis or side, so the direction of one 0.16 step tells which
// branch was taken. For example, with the player at +x, ending at (-0.16, 0, 0) can only be a
// flight from the player.
TEST_P(RivalDecision, OneStep) {
    const DecisionCase& c = GetParam();
    // The rival stands at the origin; the swallowable object lies 2 units toward -z, the wander
    // direction is +z and the other rival (if any) stands straight above.
    ProbeRival* r = Rival<ProbeRival>("Enemy1", c.type, c.level, Vector3(0));
    Thing(0, Vector3(0, 0, -2));
    if (c.otherLevel > 0) {
        Enemy_Control* o = Rival("Enemy2", 0, c.otherLevel, Vector3(0, c.otherDistance, 0));
        (void)o;
    } else {
        // Keeps a second rival in the list but out of reach: it is about 180 units away, while the
        // largest scan radius in the cases is 11.
        Rival("Enemy2", 0, 1, Vector3(150, 0, -100));
    }
    // All state is set after the spawns, since each Rival() call ran a frame that may have changed
    // it.
    player->windLevel = c.playerLevel;
    player->isDie = c.playerDead;
    player->transform->SetPosition(Vector3(c.playerDistance, 0, 0));
    r->transform->SetPosition(Vector3(0));
    r->isPursue = c.pursue;
    r->charact4Num = c.attitude4;
    // Heading 2 is +z; the tests below also show 1 as +x and 8 as -x.
    r->Rnum = 2;
    // Keeps the wander step on its heading; with 1 a free rival goes for the player, as the
    // wander-lock test shows.
    r->moveRnum = 2;
    // A wander lock left over from the spawn frames would hide the choice under test.
    r->isRamRun = false;
    r->timer = 0;
    r->moveSpeed = 0.16f;

    // Called directly rather than through a frame, so exactly one step is made and nothing else
    // moves the rival.
    r->Decide();

    const Vector3 d = r->transform->position();
    const float s = 0.16f;
    switch (c.expect) {
    case Moved::FleePlayer: EXPECT_TRUE(Near(d, {-s, 0, 0})) << c.what; break;
    case Moved::TowardPlayer: EXPECT_TRUE(Near(d, {s, 0, 0})) << c.what; break;
    case Moved::PursueRival: EXPECT_TRUE(Near(d, {0, s, 0})) << c.what; break;
    case Moved::FleeRival: EXPECT_TRUE(Near(d, {0, -s, 0})) << c.what; break;
    // Written as a number because the forage step is 0.16 whatever moveSpeed is.
    case Moved::Forage: EXPECT_TRUE(Near(d, {0, 0, -0.16f})) << c.what; break;
    case Moved::Wander: EXPECT_TRUE(Near(d, {0, 0, s})) << c.what; break;
    case Moved::None: EXPECT_TRUE(Near(d, {0, 0, 0})) << c.what; break;
    }
    // Checked in every case, so a branch that must not count, such as type 4 hunting the player,
    // is covered as well. The counter starts at 0, so 1 means a single increment.
    EXPECT_EQ(r->timer, c.counts ? 1 : 0) << c.what;
}

/// "type 2 flees a larger player" -> "type_2_flees_a_larger_player".
std::string CaseName(const ::testing::TestParamInfo<DecisionCase>& info) {
    // Test names may hold only letters, digits and underscores, so every other character becomes
    // its own underscore: "4L+3" gives "4L_3".
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have.
    for (const char* p = info.param.what; *p; p++) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// L is the rival's own level, and every range is strict. With L = 2, 4L+3 is 11, so 10.99 pursues
// and 11.0 forages; likewise 6L+3 is 15, 3L+3 is 9 and 3L+7 is 13. A player distance of 150 takes
// the player out of all these ranges, so that the scan for other rivals decides; type 1 flees even
// from there.
INSTANTIATE_TEST_SUITE_P(
    Rival, RivalDecision,
    ::testing::Values(
        DecisionCase{"type 1 flees a larger player from afar", 1, 1, 2, 150, false, true, 1, 0, 0, Moved::FleePlayer},
        DecisionCase{"type 1 otherwise wanders", 1, 3, 1, 8, false, true, 1, 0, 0, Moved::Wander},
        DecisionCase{"type 2 pursues a smaller player inside 4L+3", 2, 2, 1, 10.99f, false, true, 1, 0, 0,
                     Moved::TowardPlayer, true},
        DecisionCase{"type 2 ignores the player at exactly 4L+3", 2, 2, 1, 11.0f, false, true, 1, 0, 0, Moved::Forage},
        DecisionCase{"type 2 flees a larger player", 2, 1, 2, 6.99f, false, true, 1, 0, 0, Moved::FleePlayer},
        DecisionCase{"type 2 flees a larger player even when dead", 2, 1, 3, 5, true, true, 1, 0, 0, Moved::FleePlayer},
        DecisionCase{"type 2 forages next to an equal player", 2, 2, 2, 5, false, true, 1, 0, 0, Moved::Forage},
        DecisionCase{"type 2 forages next to a dead smaller player", 2, 2, 1, 5, true, true, 1, 0, 0, Moved::Forage},
        DecisionCase{"type 2 forages during the cool-down", 2, 2, 1, 5, false, false, 1, 0, 0, Moved::Forage},
        DecisionCase{"type 2 scan pursues a smaller rival inside 4L+3", 2, 2, 1, 150, false, true, 1, 1, 10.99f,
                     Moved::PursueRival, true},
        DecisionCase{"type 2 scan ignores a rival at exactly 4L+3", 2, 2, 1, 150, false, true, 1, 1, 11.0f, Moved::Forage},
        DecisionCase{"type 2 scan flees a larger rival", 2, 2, 1, 150, false, true, 1, 3, 5, Moved::FleeRival},
        DecisionCase{"type 2 scan forages next to an equal rival", 2, 2, 1, 150, false, true, 1, 2, 5, Moved::Forage},
        DecisionCase{"type 2 scan flees a smaller rival in the cool-down", 2, 2, 1, 150, false, false, 1, 1, 5,
                     Moved::FleeRival},
        DecisionCase{"type 3 pursues inside 6L+3", 3, 2, 1, 14.99f, false, true, 1, 0, 0, Moved::TowardPlayer, true},
        DecisionCase{"type 3 ignores the player at exactly 6L+3", 3, 2, 1, 15.0f, false, true, 1, 0, 0, Moved::Forage},
        DecisionCase{"type 3 scan radius is 3L+3", 3, 2, 1, 150, false, true, 1, 1, 8.99f, Moved::PursueRival, true},
        DecisionCase{"type 4 hunting approaches a smaller player, no counter", 4, 2, 1, 12.99f, false, true, 1, 0, 0,
                     Moved::TowardPlayer},
        DecisionCase{"type 4 ignores the player at exactly 3L+7", 4, 2, 1, 13.0f, false, true, 1, 0, 0, Moved::Forage},
        DecisionCase{"type 4 hunting flees a larger dead player", 4, 1, 2, 5, true, true, 1, 0, 0, Moved::FleePlayer},
        DecisionCase{"type 4 hunting forages next to a dead smaller player", 4, 2, 1, 5, true, true, 1, 0, 0,
                     Moved::Forage},
        DecisionCase{"type 4 avoiding flees a smaller living player", 4, 2, 1, 5, false, true, 2, 0, 0,
                     Moved::FleePlayer},
        DecisionCase{"type 4 avoiding forages next to a dead player", 4, 1, 2, 5, true, true, 2, 0, 0, Moved::Forage},
        DecisionCase{"type 4 avoiding forages next to an equal player", 4, 2, 2, 5, false, true, 2, 0, 0, Moved::Forage},
        DecisionCase{"type 4 scan limit-200 pursuit counts", 4, 2, 1, 150, false, true, 1, 1, 5, Moved::PursueRival,
                     true},
        DecisionCase{"an unknown type stays put", 7, 2, 1, 5, false, true, 1, 0, 0, Moved::None}),
    CaseName);

// The player is 5 units away and one level lower, inside the 11 units of a level 2 hunter, so each
// Decide() continues the chase until a limit or the cool-down ends it.
TEST_F(RivalScene, RivalPursuitLimitsCompareForEqualityAndCoolDownLasts3s) {
    ProbeRival* r = Rival<ProbeRival>("Enemy1", 2, 2, Vector3(0));
    player->windLevel = 1;
    player->transform->SetPosition(Vector3(5, 0, 0));

    // A counter already past the player-chase limit is not stopped by it.
    r->timer = 450;
    r->Decide();
    EXPECT_EQ(r->timer, 451);
    EXPECT_TRUE(r->isPursue);

    // Reaching exactly 400 in a player chase stops it: speed back to 0.16, 3 s cool-down.
    r->timer = 399;
    // Differs from 0.16 so that the reset of the speed can be seen.
    r->moveSpeed = 0.19f;
    r->Decide();
    EXPECT_EQ(r->timer, 0);
    EXPECT_FALSE(r->isPursue);
    EXPECT_FLOAT_EQ(r->moveSpeed, 0.16f);

    // Type 0 makes no move of its own, so no new chase can begin and touch the counter during the
    // wait.
    r->characterNum = 0;  // stand still while the cool-down runs
    const double stoppedAt = Time::time();
    while (!r->isPursue && Time::time() - stoppedAt < 4.0) engine->Frame();
    EXPECT_TRUE(r->isPursue);
    EXPECT_NEAR(Time::time() - stoppedAt, 3.0, 0.02);

    // A rival chase only stops at exactly 500.
    r->characterNum = 2;
    // Out of chase range, which leaves the rival created next, 5 units above, as the only target.
    player->transform->SetPosition(Vector3(150, 0, 0));
    Rival("Enemy2", 0, 1, Vector3(0, 5, 0));
    // Rival() has just run a frame, so the position is set again before the counted steps.
    r->transform->SetPosition(Vector3(0));
    // The first step gives 499 and the chase goes on; the second reaches 500, which clears the
    // counter and starts the cool-down.
    r->timer = 498;
    r->Decide();
    EXPECT_EQ(r->timer, 499);
    r->Decide();
    EXPECT_EQ(r->timer, 0);
    EXPECT_FALSE(r->isPursue);
}

// Type 0 does not move, so in the first half any change of position comes from the clamp alone.
// Height is not clamped: y stays 3.
TEST_F(RivalScene, RivalMapClampAndEdgeSteeringFirstMatchOnly) {
    ProbeRival* r = Rival<ProbeRival>("Enemy1", 0, 1, Vector3(0));
    r->transform->SetPosition(Vector3(250, 3, -300));
    r->Decide();
    EXPECT_TRUE(Near(r->transform->position(), {199, 3, -111.5f}));

    // Near the x edge and the z edge at once: only the x rule turns it.
    r->characterNum = 1;
    // Equal levels keep type 1 from fleeing the player, so the edge rule alone picks the
    // direction.
    player->windLevel = 1;
    r->windLevel = 1;
    r->Rnum = 2;
    r->moveRnum = 2;
    r->transform->SetPosition(Vector3(198.5f, 0, 110.5f));
    r->Decide();
    EXPECT_EQ(r->Rnum, 8);
    EXPECT_EQ(r->moveRnum, 1);
    // The step goes toward -x and z stays at 110.5, which shows that the z rule was not applied as
    // well.
    EXPECT_TRUE(Near(r->transform->position(), {198.5f - 0.16f, 0, 110.5f}));
}

// The rival starts at height 5 to make the pull to the ground visible. Heading from (0, 5, 0) to
// (3, 0, 0), a step of 0.16 is about +0.082 in x and -0.137 in y.
TEST_F(RivalScene, RivalForageTakesTheNearestAndWandersWhenItIsTooLarge) {
    ProbeRival* r = Rival<ProbeRival>("Enemy1", 2, 2, Vector3(0, 5, 0));
    r->Rnum = 1;
    r->moveRnum = 2;
    // Two equally near objects: the first found keeps the place; the forage step heads for
    // height 0 and moves 0.16 whatever the speed.
    Thing(0, Vector3(3, 5, 0));
    Thing(1, Vector3(-3, 5, 0));
    // Faster than the forage step, so a step that used moveSpeed would come out 0.19 long.
    r->moveSpeed = 0.19f;
    r->Decide();
    Vector3 step = r->transform->position() - Vector3(0, 5, 0);
    EXPECT_NEAR(glm::length(step), 0.16f, 1e-5f);
    EXPECT_GT(step.x, 0.0f);
    EXPECT_LT(step.y, 0.0f);

    // The nearest object is too large: wander, though a smaller one is in range.
    r->transform->SetPosition(Vector3(50, 0, 50));
    r->moveSpeed = 0.16f;
    // One unit away and too large for level 2. The smaller object 3 units away is not tried as a
    // second choice, so the rival wanders along +x.
    Thing(2, Vector3(51, 0, 50));
    Thing(0, Vector3(53, 0, 50));
    r->Decide();
    EXPECT_TRUE(Near(r->transform->position(), {50.16f, 0, 50}));
    EXPECT_TRUE(r->isRamRun);

    // Nothing at all found (an empty query): logged, wander.
    r->radius = -1;
    r->Decide();
    EXPECT_TRUE(Logged(Debug::TakeLines(), "随机走"));
}

// Wander goes along +x while the player stands along +z, so the axis that changes tells the two
// apart. At 30 units the player is outside the level 1 chase range of 7.
TEST_F(RivalScene, RivalWanderLockHoldsOffTheApproachFor1point5s) {
    ProbeRival* r = Rival<ProbeRival>("Enemy1", 2, 1, Vector3(0, 0, 50));
    player->windLevel = 1;
    player->transform->SetPosition(Vector3(0, 0, 80));
    r->radius = 0;
    r->Rnum = 1;
    r->moveRnum = 2;
    r->Decide();  // a wander step locks
    EXPECT_TRUE(r->isRamRun);
    r->moveRnum = 1;
    r->Decide();  // locked: wanders again instead of approaching
    // Two wander steps of 0.16 in x and none in z.
    EXPECT_TRUE(Near(r->transform->position(), {0.32f, 0, 50}));

    // Type 0 stands still, so the frames below only let the lock run out. No frame passed between
    // the wander steps and the reading of the clock, so the whole 1.5 s is measured.
    r->characterNum = 0;
    const double lockedAt = Time::time();
    while (r->isRamRun && Time::time() - lockedAt < 3.0) engine->Frame();
    EXPECT_NEAR(Time::time() - lockedAt, 1.5, 0.04);

    r->characterNum = 2;
    r->moveRnum = 1;
    const Vector3 before = r->transform->position();
    r->Decide();  // free again: approaches the player, however far
    EXPECT_GT(r->transform->position().z, before.z + 0.15f);
}

// ---- growth, contacts, defeat and return ---------------------------------------------------------

TEST_F(RivalScene, RivalLevelUpsCompoundAndStopAtFive) {
    Enemy_Control* r = Rival("Enemy1", 0, 1, Vector3(0));
    Transform* label = r->canvas;
    const Vector3 labelWorldScale = label->lossyScale();
    for (int i = 0; i < 4; i++) r->UpgradeFill();
    engine->Frames(2 * 60 + 5);  // the 2 s without culling after each level-up
    EXPECT_TRUE(r->isControlShowTornadoEffect);
    EXPECT_EQ(r->windLevel, 5);
    EXPECT_EQ(r->exp, 450);
    EXPECT_NEAR(r->transform->localScale().x, 1.75f * 1.75f * 1.65f * 1.6f, 1e-3f);
    EXPECT_FLOAT_EQ(r->particlesSize->ScalSize, 1.4f);
    EXPECT_FLOAT_EQ(r->transform->Find("Effect_Tornado3/Mag1")->gameObject->GetComponent<ParticleSystem>()->shape.length,
                    2.0f);
    // The label is a child of the growing rival, so its local scale has to shrink by the same
    // factor for its size in the world to hold.
    EXPECT_TRUE(Near(label->lossyScale(), labelWorldScale));
    EXPECT_TRUE(Near(label->localPosition(), {0, 3.2f, 0}));

    // At the top a full bar changes nothing, and the effect stays shown at any distance.
    r->UpgradeFill();
    EXPECT_EQ(r->windLevel, 5);
    EXPECT_EQ(r->exp, 450);
    // Well past the 35 units at which a level 1 effect is hidden.
    player->transform->SetPosition(Vector3(100, 0, 0));
    engine->Frames(200);
    EXPECT_TRUE(r->TornadoEffect->activeSelf());
}

// The effect shows only below 35 units: 34.9 keeps it and exactly 35 hides it.
TEST_F(RivalScene, RivalEffectIsCulledAt35Units) {
    Enemy_Control* r = Rival("Enemy1", 0, 1, Vector3(0));
    player->transform->SetPosition(Vector3(34.9f, 0, 0));
    engine->Frame();
    EXPECT_TRUE(r->TornadoEffect->activeSelf());
    player->transform->SetPosition(Vector3(35, 0, 0));
    engine->Frame();
    EXPECT_FALSE(r->TornadoEffect->activeSelf());
}

// Follows one defeat from contact through the wait under the map to the return and the end of the
// shield. The two start 30 units apart so that nothing happens until the larger one is moved.
TEST_F(RivalScene, RivalEatenByALargerRivalReturnsShieldedAfter5s) {
    Enemy_Control* small = Rival("Enemy1", 0, 1, Vector3(10, 0, 10), "Pedestal_Effect3");
    Enemy_Control* big = Rival("Enemy2", 0, 2, Vector3(40, 0, 10));
    // The new effect comes with the built-in "pedestal", so the bought one has to replace it on
    // return. The factories make root objects.
    Resources::Register("TornadoModel/Tornado/Effect_Tornado3", [] { return MakeEffect("Effect_Tornado3", nullptr); });
    Resources::Register("TornadoModel/Pedestal/Pedestal_Effect3",
                        [] { return GameObject::Create("Pedestal_Effect3"); });
    // The two counts differ so that the result is clear: the loser drops to 0, and the winner
    // gains 3, not the loser's 7.
    small->minute = 7;
    big->minute = 10;
    small->windLevel = 2;
    // Real growth in scale gives the return something to undo; setting windLevel alone would leave
    // the scale at 1.
    small->UpgradeFill();  // level 3, grown
    small->windLevel = 1;  // ... yet smaller than the rival it meets
    big->windLevel = 2;
    Debug::TakeLines();

    big->transform->SetPosition(Vector3(10, 0, 10));
    engine->Frames(3);
    EXPECT_EQ(small->minute, 0);
    EXPECT_EQ(big->minute, 13);
    EXPECT_TRUE(Near(small->transform->position(), {0, -1000, 0}));
    EXPECT_TRUE(Logged(Debug::TakeLines(), "被撕裂"));

    const double eatenAt = Time::time();
    // Waits for level 1 and a place back on the map together, and gives up after 6 s so that a
    // rival that never returns fails the check instead of hanging the test.
    while (small->windLevel != 1 || small->transform->position().y < -1) {
        if (Time::time() - eatenAt > 6.0) break;
        engine->Frame();
    }
    // The clock is read after the three contact frames, so about one frame of the 5 s has already
    // passed: 5 - 1/60 is roughly 4.98.
    EXPECT_NEAR(Time::time() - eatenAt, 4.98, 0.05);
    engine->Frame();  // the old effect is gone at the end of the frame
    EXPECT_EQ(small->windLevel, 1);
    EXPECT_EQ(small->exp, 10);
    EXPECT_TRUE(Near(small->transform->localScale(), {1, 1, 1}));
    EXPECT_FLOAT_EQ(small->SliderValueImage->fillAmount(), 0.0f);
    EXPECT_EQ(small->enemyName_Text->text, "Enemy1");
    Vector3 back = small->transform->position();
    EXPECT_EQ(back.y, 0.0f);
    EXPECT_EQ(back.x, std::floor(back.x));
    // The return area lies inside the map clamp of 199 and 111.5, and its z range is not
    // symmetric.
    EXPECT_TRUE(back.x >= -197 && back.x <= 197 && back.z >= -109 && back.z <= 108);
    // The same skin and the same bought pedestal.
    ASSERT_TRUE(small->TornadoEffect);
    EXPECT_EQ(small->TornadoEffect->name, "Effect_Tornado3");
    Transform* fx = small->TornadoEffect->transform;
    EXPECT_EQ(fx->GetChild(fx->childCount() - 1)->gameObject->name, "Pedestal_Effect3");
    EXPECT_FALSE(fx->Find("pedestal"));
    // Just the label and the new effect; a third child would mean that the old effect was left
    // behind.
    EXPECT_EQ(small->transform->childCount(), 2);

    // Shielded: a larger rival cannot eat it now.
    EXPECT_TRUE(small->isInvincible);
    EXPECT_TRUE(small->invincible_Panel->activeSelf());
    big->transform->SetPosition(back);
    // Not 0, so a defeat would show, as being eaten clears the count.
    small->minute = 4;
    engine->Frames(3);
    EXPECT_EQ(small->minute, 4);
    EXPECT_TRUE(Near(small->transform->position(), back));
    engine->Frames(5 * 60);
    EXPECT_FALSE(small->isInvincible);
    EXPECT_FALSE(small->invincible_Panel->activeSelf());
}

TEST_F(RivalScene, RivalReturnsWithItsLabelAtItsNormalSizeAndHeight) {
    Resources::Register("TornadoModel/Tornado/Effect_Tornado3", [] { return MakeEffect("Effect_Tornado3", nullptr); });
    Enemy_Control* r = Rival("Enemy1", 0, 1, Vector3(10, 0, 10));
    Transform* label = r->canvas;
    const Vector3 worldScale = label->lossyScale(), height = label->localPosition();
    // Eaten at level 5, twice in a row; once at level 2.
    for (int levels : {4, 4, 1}) {
        SCOPED_TRACE(levels);
        for (int i = 0; i < levels; i++) r->UpgradeFill();
        // Starts the defeat directly, without a winner or a contact.
        r->DelayedCarate();
        engine->Frames(5 * 60 + 2);
        ASSERT_EQ(r->windLevel, 1);
        EXPECT_TRUE(Near(label->lossyScale(), worldScale));
        EXPECT_TRUE(Near(label->localPosition(), height));
        EXPECT_EQ(label->parent(), r->transform);
    }
}

// The levels differ, so an ordinary contact would end with the level 2 rival eating the level 1
// rival; waiting under the map must prevent that.
TEST_F(RivalScene, RivalsParkedTogetherDoNotEatEachOther) {
    Resources::Register("TornadoModel/Tornado/Effect_Tornado3", [] { return MakeEffect("Effect_Tornado3", nullptr); });
    Enemy_Control* a = Rival("Enemy1", 0, 1, Vector3(10, 0, 10));
    Enemy_Control* c = Rival("Enemy2", 0, 2, Vector3(40, 0, 10));
    // Both eaten by the player within a second: parked at the same spot under the map.
    a->transform->SetPosition(Vector3(0, -1000, 0));
    a->DelayedCarate();
    // Half a second at 60 frames per second, so the two waits overlap but end at different times.
    engine->Frames(30);
    c->transform->SetPosition(Vector3(0, -1000, 0));
    c->DelayedCarate();
    engine->Frames(5);
    EXPECT_FALSE(Logged(Debug::TakeLines(), "被撕裂"));

    engine->Frames(5 * 60);  // a is back
    const Vector3 back = a->transform->position();
    ASSERT_GT(back.y, -1.0f);
    // Longer than one 5 s wait, so a second return started by the shared parking would have
    // happened by now. Type 0 does not walk, so any change of position would reveal it.
    engine->Frames(6 * 60);  // and comes back only once
    EXPECT_TRUE(Near(a->transform->position(), back));
}

TEST_F(RivalScene, RivalBuiltInPedestalComesBackBuiltIn) {
    Enemy_Control* r = Rival("Enemy1", 0, 1, Vector3(10, 0, 10));
    Resources::Register("TornadoModel/Tornado/Effect_Tornado3", [] { return MakeEffect("Effect_Tornado3", nullptr); });
    // Brings the rival back at once, without the 5 s wait. No separate pedestal resource is
    // registered, because the effect's own one is expected.
    r->Resurgence();
    // The old effect only goes at the end of a frame; before that the child count would still
    // include it.
    engine->Frame();
    Transform* fx = r->TornadoEffect->transform;
    EXPECT_EQ(fx->GetChild(fx->childCount() - 1)->gameObject->name, "pedestal");
    EXPECT_EQ(r->transform->childCount(), 2);
}

TEST_F(RivalScene, RivalDefeatNoticeNamesWinnerAndLoser) {
    Resources::Register("UI/StruckDown_Panel", [] {
        GameObject* p = GameObject::Create("StruckDown_Panel");
        GameObject::Create("WinText", p->transform)->AddComponent<Text>();
        GameObject::Create("DieText", p->transform)->AddComponent<Text>();
        return p;
    });
    Enemy_Control* small = Rival("Enemy1", 0, 1, Vector3(10, 0, 10));
    Enemy_Control* big = Rival("Enemy2", 0, 3, Vector3(40, 0, 10));
    small->enemyName_Text->text = "小旋风...";
    big->transform->SetPosition(Vector3(10, 0, 10));
    engine->Frames(3);
    // The copy of a resource carries the "(Clone)" suffix in its name.
    Transform* notice = small->easyCanvas->Find("StruckDown_Panel(Clone)");
    ASSERT_TRUE(notice);
    // Compared with the label's text rather than a fixed string, so the check follows whatever
    // name the winner shows.
    EXPECT_EQ(notice->Find("WinText")->gameObject->GetComponent<Text>()->text, big->enemyName_Text->text);
    EXPECT_EQ(notice->Find("DieText")->gameObject->GetComponent<Text>()->text, "小旋风...");
}

// Full overlap for five frames must leave counts and position alone; only a difference in level
// decides a contact.
TEST_F(RivalScene, RivalEqualLevelsPassThrough) {
    Enemy_Control* a = Rival("Enemy1", 0, 2, Vector3(10, 0, 10));
    Enemy_Control* b = Rival("Enemy2", 0, 2, Vector3(40, 0, 10));
    a->minute = 5;
    b->minute = 6;
    b->transform->SetPosition(Vector3(10, 0, 10));
    engine->Frames(5);
    EXPECT_EQ(a->minute, 5);
    EXPECT_EQ(b->minute, 6);
    EXPECT_TRUE(Near(a->transform->position(), {10, 0, 10}));
}

// One contact between a rival and an object: the inputs first, then the expected outcome. Points
// are read from the rival's minute, which starts at 0 here.
struct TouchCase {
    int level, objectType;
    bool alreadyRolling;
    bool swallowed, shakes;
    int points;
};

class RivalTouch : public RivalScene, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(RivalTouch, SwallowShakeAndPoints) {
    const TouchCase c = GetParam();
    Enemy_Control* r = Rival("Enemy1", 0, c.level, Vector3(60, 0, 60));
    Object_Control* o = Thing(c.objectType, Vector3(20, 0, 20));
    // Lets the object start before isRoolUp is set, so its start-up cannot overwrite the value.
    engine->Frame();
    o->isRoolUp = c.alreadyRolling;
    r->transform->SetPosition(Vector3(20, 0, 20));
    engine->Frames(3);
    // Either sign counts, since a swallowed object may already have been moved far below the map
    // when the frames are over.
    EXPECT_EQ(o->isRoolUp || o->transform->position().y < -100, c.swallowed);
    EXPECT_EQ(o->GetComponent<ObjectShake>() != nullptr, c.shakes);
    EXPECT_EQ(r->minute, c.points);
    // Leaving ends the shake.
    r->transform->SetPosition(Vector3(60, 0, 60));
    engine->Frames(3);
    // Holds for every case: where no shake began there is still none.
    EXPECT_EQ(o->GetComponent<ObjectShake>(), nullptr);
}

// In these rows an object type below the rival's level is swallowed, a type equal to it only
// shakes, and one far above it (type 4 at level 2) does nothing. The points go with the type: 1,
// 3, 12 and 30 for types 0, 1, 3 and 4. An object already rolling pays its points even to a rival
// too small to lift it.
INSTANTIATE_TEST_SUITE_P(Rival, RivalTouch,
                         ::testing::Values(TouchCase{1, 0, false, true, false, 1},
                                           TouchCase{1, 1, false, false, true, 0},
                                           TouchCase{1, 1, true, true, true, 3},   // another tornado's swallow
                                           TouchCase{2, 2, false, false, true, 0},
                                           TouchCase{4, 3, false, true, false, 12},
                                           TouchCase{5, 4, false, true, false, 30},
                                           TouchCase{2, 4, false, false, false, 0}));

} // namespace
