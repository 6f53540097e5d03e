// Trigger physics: enter/leave reports, moving and static bodies, lost contacts, ray casts,
// overlap queries and layers. Each test runs a real engine on the null backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine{MakeNullBackend(), /*seed*/ 1};
    std::vector<std::string> events;

    PhysicsWorld::ContactCallback recorder() {
        return [this](Collider& a, Collider& b, bool enter) {
            events.push_back(std::string(enter ? "enter " : "leave ") + a.gameObject->name + " " + b.gameObject->name);
        };
    }
    /// Runs one physics step and returns what it reported.
    std::vector<std::string> Step() {
        events.clear();
        engine.physics().Step(recorder());
        return events;
    }

    static BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size = Vector3(1.0f), bool moving = false) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(pos);
        if (moving) go->AddComponent<MovingBody>();
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    static SphereCollider* Sphere(const std::string& name, Vector3 pos, float radius, bool moving = false) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(pos);
        if (moving) go->AddComponent<MovingBody>();
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = radius;
        return c;
    }
};

using Events = std::vector<std::string>;

TEST_F(PhysicsTest, EnterAndLeaveOncePerChange) {
    BoxCollider* car = Box("car", {0, 0, 0});
    BoxCollider* mover = Box("T", {10, 0, 0}, Vector3(2.0f), /*moving*/ true);
    struct Move {
        Vector3 to;
        Events expected;
    };
    const std::vector<Move> moves = {
        {{10, 0, 0}, {}},
        {{1.4f, 0, 0}, {"enter car T"}},  // overlapping: the earlier collider comes first
        {{1.0f, 0, 0}, {}},               // still overlapping
        {{-1.0f, 0.5f, 0}, {}},
        {{-1.6f, 0, 0}, {"leave car T"}},
        {{-30, 0, 0}, {}},
        {{-1.5f, 0, 0}, {"enter car T"}}, // exactly touching counts
        {{0, 0, 0}, {}},
        {{0, 5, 0}, {"leave car T"}},
    };
    for (size_t i = 0; i < moves.size(); i++) {
        mover->transform->SetPosition(moves[i].to);
        EXPECT_EQ(Step(), moves[i].expected) << "move " << i;
    }
    EXPECT_EQ(engine.physics().contactCount(), 0u);

    // Switched off and on again between two steps, a collider still loses its contacts.
    mover->transform->SetPosition({0, 0, 0});
    EXPECT_EQ(Step(), Events{"enter car T"});
    EXPECT_EQ(engine.physics().contactCount(), 1u);
    car->SetEnabled(false);
    EXPECT_EQ(engine.physics().contactCount(), 0u);
    car->SetEnabled(true);
    EXPECT_EQ(Step(), Events{"enter car T"});
}

TEST_F(PhysicsTest, ReportsComeInCreationOrderOfBothSides) {
    Box("s1", {0, 0, 0});
    BoxCollider* m1 = Box("m1", {50, 0, 0}, Vector3(1.0f), true);
    Box("s2", {0.5f, 0, 0});
    BoxCollider* m2 = Box("m2", {50, 0, 0}, Vector3(1.0f), true);
    Box("s0", {-0.5f, 0, 0});
    m2->transform->SetPosition({0, 0, 0});
    m1->transform->SetPosition({0, 0, 0});
    EXPECT_EQ(Step(), (Events{"enter s1 m1", "enter s1 m2", "enter m1 s2", "enter m1 m2", "enter m1 s0",
                              "enter s2 m2", "enter m2 s0"}));
    m1->transform->SetPosition({0, 9, 0});
    m2->transform->SetPosition({0, 19, 0});
    EXPECT_EQ(Step(), (Events{"leave s1 m1", "leave s1 m2", "leave m1 s2", "leave m1 m2", "leave m1 s0",
                              "leave s2 m2", "leave m2 s0"}));
}

TEST_F(PhysicsTest, StaticPairsAreNeverReportedButMovingBodiesAnywhereUpTheChainCount) {
    BoxCollider* a = Box("a", {0, 0, 0});
    Box("b", {0.5f, 0, 0});
    EXPECT_EQ(Step(), Events{});
    a->transform->SetPosition({0.2f, 0, 0}); // moving a static collider does not make it a body
    EXPECT_EQ(Step(), Events{});

    // A collider below a moving body moves with it and is a moving collider itself.
    GameObject* tornado = GameObject::Create("tornado");
    tornado->AddComponent<MovingBody>();
    tornado->transform->SetPosition({40, 0, 0});
    GameObject* funnel = GameObject::Create("funnel", tornado->transform);
    funnel->transform->SetLocalPosition({0, 0, 0});
    funnel->AddComponent<SphereCollider>();
    GameObject* debris = GameObject::Create("debris", tornado->transform);
    debris->transform->SetLocalPosition({0, 0, 0});
    debris->AddComponent<SphereCollider>();
    EXPECT_EQ(Step(), Events{});
    tornado->transform->SetPosition({0, 0, 0}); // two parts of one body never report each other
    EXPECT_EQ(Step(), (Events{"enter a funnel", "enter a debris", "enter b funnel", "enter b debris"}));

    // Making a resting static collider a body reports its overlaps at the next step.
    a->gameObject->AddComponent<MovingBody>();
    EXPECT_EQ(Step(), Events{"enter a b"});
    DestroyImmediate(tornado);
    EXPECT_EQ(Step(), Events{});
    // Both sides are still there and live: no longer a body, the pair ends with a leave.
    Time::SetTimeScale(0.0f); // no physics step inside the frame
    Destroy(a->GetComponent<MovingBody>());
    engine.Frame();
    ASSERT_EQ(a->GetComponent<MovingBody>(), nullptr);
    EXPECT_EQ(Step(), Events{"leave a b"});
    EXPECT_EQ(engine.physics().contactCount(), 0u);
}

// A kinematic body (a car on its route) moves but touches only moving bodies: never a static
// collider nor another kinematic body; a MovingBody nearer up the chain makes it a moving body.
TEST_F(PhysicsTest, KinematicBodiesTouchOnlyMovingBodies) {
    Box("bench", {0, 0, 0});
    BoxCollider* car = Box("car", {0.3f, 0, 0});
    car->gameObject->AddComponent<KinematicBody>();
    BoxCollider* bus = Box("bus", {0.6f, 0, 0});
    bus->gameObject->AddComponent<KinematicBody>();
    EXPECT_EQ(Step(), Events{});
    car->transform->SetPosition({0.2f, 0, 0});
    EXPECT_EQ(Step(), Events{});
    BoxCollider* tornado = Box("tornado", {0.4f, 0, 0}, Vector3(1.0f), true);
    EXPECT_EQ(Step(), (Events{"enter bench tornado", "enter car tornado", "enter bus tornado"}));
    tornado->transform->SetPosition({30, 0, 0});
    EXPECT_EQ(Step(), (Events{"leave bench tornado", "leave car tornado", "leave bus tornado"}));
    bus->gameObject->AddComponent<MovingBody>(); // now it touches the others
    EXPECT_EQ(Step(), (Events{"enter bench bus", "enter car bus"}));
}

// Every way of leaving the simulation drops the contacts without a leave call; coming back while
// still overlapping reports enter again.
TEST_F(PhysicsTest, CollidersThatStopTakingPartLoseContactsSilently) {
    struct Case {
        const char* name;
        void (*leave)(BoxCollider* car);
        void (*back)(BoxCollider* car); // nullptr: gone for good
    };
    const Case cases[] = {
        {"disable collider", [](BoxCollider* c) { c->SetEnabled(false); }, [](BoxCollider* c) { c->SetEnabled(true); }},
        {"deactivate object", [](BoxCollider* c) { c->gameObject->SetActive(false); },
         [](BoxCollider* c) { c->gameObject->SetActive(true); }},
        {"deactivate parent", [](BoxCollider* c) { c->transform->parent()->gameObject->SetActive(false); },
         [](BoxCollider* c) { c->transform->parent()->gameObject->SetActive(true); }},
        {"destroy object now", [](BoxCollider* c) { DestroyImmediate(c->gameObject); }, nullptr},
        {"destroy parent now", [](BoxCollider* c) { DestroyImmediate(c->transform->parent()->gameObject); }, nullptr},
        {"destroy collider at the end of the frame",
         [](BoxCollider* c) {
             Destroy(c);
             Engine::Get().Frame();
         },
         nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* block = GameObject::Create("block");
        GameObject* carObj = GameObject::Create("car", block->transform);
        auto* car = carObj->AddComponent<BoxCollider>();
        BoxCollider* tornado = Box("T", {0, 0, 0}, Vector3(1.0f), true);
        EXPECT_EQ(Step(), Events{"enter car T"});
        k.leave(car);
        EXPECT_EQ(Step(), Events{});
        EXPECT_EQ(engine.physics().contactCount(), 0u);
        if (k.back) {
            EXPECT_EQ(Step(), Events{});
            k.back(car);
            EXPECT_EQ(Step(), Events{"enter car T"});
            DestroyImmediate(block);
        }
        DestroyImmediate(tornado->gameObject);
        EXPECT_EQ(Step(), Events{});
        EXPECT_EQ(engine.physics().colliderCount(), 0u);
    }
}

// A swallowable object switches its own collider off when a tornado touches it: a second
// tornado touching it in the same step hears nothing, and the first gets no leave later.
class SwitchOffOnTouch : public Behaviour {
public:
    COMPONENT(SwitchOffOnTouch)
    static inline std::vector<std::string> log;

protected:
    void OnTriggerEnter(Collider& other) override {
        log.push_back(gameObject->name + " touched by " + other.gameObject->name);
        GetComponent<BoxCollider>()->SetEnabled(false);
    }
    void OnTriggerExit(Collider& other) override { log.push_back(gameObject->name + " left by " + other.gameObject->name); }
};

class Counter : public Behaviour {
public:
    COMPONENT(Counter)
    static inline std::vector<std::string> log;

protected:
    void OnTriggerEnter(Collider& other) override { log.push_back(gameObject->name + " ate " + other.gameObject->name); }
    void OnTriggerExit(Collider& other) override { log.push_back(gameObject->name + " lost " + other.gameObject->name); }
};

TEST_F(PhysicsTest, ColliderSwitchedOffByAHandlerGetsNoFurtherReportsThatStep) {
    SwitchOffOnTouch::log.clear();
    Counter::log.clear();
    BoxCollider* car = Box("car", {0, 0, 0});
    car->gameObject->AddComponent<SwitchOffOnTouch>();
    BoxCollider* player = Box("player", {0.5f, 0, 0}, Vector3(1.0f), true);
    player->gameObject->AddComponent<Counter>();
    BoxCollider* rival = Box("rival", {-0.5f, 0, 0}, Vector3(1.0f), true);
    rival->gameObject->AddComponent<Counter>();
    engine.Frames(3); // at least one physics step
    EXPECT_EQ(SwitchOffOnTouch::log, (Events{"car touched by player"}));
    EXPECT_EQ(Counter::log, (Events{"player ate car", "player ate rival", "rival ate player"}));
    car->SetEnabled(true);
    engine.Frames(3);
    EXPECT_EQ(SwitchOffOnTouch::log, (Events{"car touched by player", "car touched by player"}));
}

// Two cubes of size 2 under a turned holder: one turned 45 degrees about x (a ridge along x on
// top), one 45 degrees about z and `height` above it (a ridge along z below).
void CrossedRidges(GameObject* m, GameObject* o, float height) {
    GameObject* holder = GameObject::Create("holder");
    holder->transform->SetEulerAngles({0, 0, 30});
    m->transform->SetParent(holder->transform, false);
    m->transform->SetLocalEulerAngles({45, 0, 0});
    m->AddComponent<BoxCollider>()->size = Vector3(2.0f);
    o->transform->SetParent(holder->transform, false);
    o->transform->SetLocalPosition({0, height, 0});
    o->transform->SetLocalEulerAngles({0, 0, 45});
    o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
}

// Oriented boxes, scaled spheres and capsules against each other: the exact shapes decide, not
// their bounds (every case but the far ones has overlapping bounds).
TEST_F(PhysicsTest, ShapesOverlapByTheirExactWorldShape) {
    struct Case {
        const char* name;
        void (*make)(GameObject* mover, GameObject* other);
        bool overlap;
    };
    const Case cases[] = {
        {"box turned 45 deg, corner gap",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             m->transform->SetEulerAngles({0, 45, 0});
             o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             o->transform->SetPosition({2.2f, 0, 2.2f}); // the turned box's face is 0.7 short of its corner
         },
         false},
        {"box turned 45 deg, tip reaches",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             m->transform->SetEulerAngles({0, 45, 0});
             o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             o->transform->SetPosition({2.3f, 0, 0}); // the corner at x = 1.414 reaches the face at 1.3
         },
         true},
        {"both boxes turned, edge to edge apart",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             m->transform->SetEulerAngles({0, 45, 0});
             o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             o->transform->SetEulerAngles({0, 45, 0});
             o->transform->SetPosition({1.5f, 0, 1.5f}); // faces 2.12 apart along the diagonal
         },
         false},
        {"tilted boxes with crossed ridges, apart only along the ridges' cross product",
         [](GameObject* m, GameObject* o) { CrossedRidges(m, o, 3.2f); }, false},
        {"tilted boxes with crossed ridges, touching",
         [](GameObject* m, GameObject* o) { CrossedRidges(m, o, 2.7f); }, true}, // ridges meet at 2.83
        {"sphere off a box corner",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<SphereCollider>()->radius = 1.0f;
             o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             o->transform->SetPosition({1.8f, 1.8f, 0}); // corner 1.13 away
         },
         false},
        {"sphere scaled by its largest axis",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<SphereCollider>()->radius = 0.5f;
             m->transform->SetLocalScale({1, 3, 1});
             o->AddComponent<SphereCollider>()->radius = 0.5f;
             o->transform->SetPosition({1.9f, 0, 0});
         },
         true},
        {"box scaled by its parent",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>();
             GameObject* holder = GameObject::Create("holder");
             holder->transform->SetLocalScale({4, 1, 1});
             o->transform->SetParent(holder->transform, false);
             o->transform->SetLocalPosition({0.6f, 0, 0}); // world x 2.4, half width 2
             o->AddComponent<BoxCollider>();
         },
         true},
        {"capsule lying along x reaches a box",
         [](GameObject* m, GameObject* o) {
             auto* cap = m->AddComponent<CapsuleCollider>();
             cap->direction = 0;
             cap->radius = 0.5f;
             cap->height = 6.0f;
             o->AddComponent<BoxCollider>();
             o->transform->SetPosition({3.2f, 0, 0});
         },
         true},
        {"upright capsule misses the same box",
         [](GameObject* m, GameObject* o) {
             auto* cap = m->AddComponent<CapsuleCollider>();
             cap->radius = 0.5f;
             cap->height = 6.0f;
             o->AddComponent<BoxCollider>();
             o->transform->SetPosition({0.9f, 3.4f, 0}); // its corner 0.57 from the segment's end
         },
         false},
        {"capsule against a turned box edge",
         [](GameObject* m, GameObject* o) {
             auto* cap = m->AddComponent<CapsuleCollider>();
             cap->radius = 0.3f;
             cap->height = 10.0f;
             o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             o->transform->SetEulerAngles({0, 45, 0});
             o->transform->SetPosition({1.6f, 0, 0}); // edge at x = 0.186, capsule reaches 0.3
         },
         true},
        {"capsule against capsule, crossed",
         [](GameObject* m, GameObject* o) {
             auto* a = m->AddComponent<CapsuleCollider>();
             a->direction = 0;
             a->radius = 0.25f;
             a->height = 4.0f;
             auto* b = o->AddComponent<CapsuleCollider>();
             b->direction = 2;
             b->radius = 0.25f;
             b->height = 4.0f;
             o->transform->SetPosition({2.15f, 0.4f, 1.0f}); // 0.57 past the end of the other
         },
         false},
        {"mesh collider by its local bounds",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>();
             auto* mesh = o->AddComponent<MeshCollider>();
             mesh->boundsMin = {-3, 0, -1};
             mesh->boundsMax = {-1, 2, 1};
             o->transform->SetPosition({1.4f, 0, 0}); // spans x -1.6 .. 0.4
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* other = GameObject::Create("other");
        GameObject* mover = GameObject::Create("mover");
        mover->AddComponent<MovingBody>();
        k.make(mover, other);
        EXPECT_EQ(Step().size(), k.overlap ? 1u : 0u);
        DestroyImmediate(mover);
        DestroyImmediate(other);
        if (GameObject* holder = GameObject::Find("holder")) DestroyImmediate(holder);
        Step();
    }
}

TEST_F(PhysicsTest, StaticCollidersFollowTheirTransforms) {
    BoxCollider* tornado = Box("T", {0, 0, 0}, Vector3(2.0f), true);
    GameObject* block = GameObject::Create("block");
    block->transform->SetPosition({100, 0, 0});
    GameObject* houseObj = GameObject::Create("house", block->transform);
    auto* house = houseObj->AddComponent<BoxCollider>();
    BoxCollider* far = Box("far", {512, 0, 0}); // shares a grid bucket with the origin
    EXPECT_EQ(Step(), Events{});
    block->transform->SetPosition({1.2f, 0, 0}); // a parent move carries the static collider
    EXPECT_EQ(Step(), Events{"enter T house"});
    houseObj->transform->SetPosition({1.2f, -1000, 0}); // hidden under the map
    EXPECT_EQ(Step(), Events{"leave T house"});
    houseObj->transform->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Step(), Events{"enter T house"});
    // A static collider's values are read again with its transform, a moving one's every step.
    house->size = Vector3(0.2f); // spans x 1.1 .. 1.3
    houseObj->transform->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Step(), Events{"leave T house"});
    tornado->size = Vector3(2.4f);
    EXPECT_EQ(Step(), Events{"enter T house"});
    tornado->size = Vector3(2.0f);

    // A huge static collider (the ground) overlaps a tornado anywhere.
    Box("ground", {0, -1, 0}, {4000, 1, 4000});
    tornado->transform->SetPosition({300, 0, -300});
    EXPECT_EQ(Step(), (Events{"leave T house", "enter T ground"}));
    far->transform->SetPosition({300, 0, -300});
    EXPECT_EQ(Step(), Events{"enter T far"});
}

// Queries between steps: static colliders are seen where they are now (moved, moved with a
// parent, deactivated, switched off and on again elsewhere), without waiting for a step.
TEST_F(PhysicsTest, QueriesSeeStaticCollidersWhereTheyAreNow) {
    BoxCollider* car = Box("car", {50, 0, 0});
    GameObject* block = GameObject::Create("block");
    block->transform->SetPosition({-50, 0, 0});
    GameObject::Create("house", block->transform)->AddComponent<BoxCollider>();
    Step();
    auto near = [] {
        Events names;
        for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 2.0f)) names.push_back(c->gameObject->name);
        return names;
    };
    EXPECT_EQ(near(), Events{});
    car->transform->SetPosition({1, 0, 0});
    EXPECT_EQ(near(), Events{"car"});
    block->transform->SetPosition({0, 0, 1});
    EXPECT_EQ(near(), (Events{"car", "house"}));
    block->SetActive(false);
    EXPECT_EQ(near(), Events{"car"});
    car->SetEnabled(false);
    car->transform->SetPosition({60, 0, 0}); // moves while switched off
    EXPECT_EQ(near(), Events{});
    car->SetEnabled(true);
    EXPECT_EQ(near(), Events{});
    car->transform->SetPosition({0, 0, -1});
    block->SetActive(true);
    EXPECT_EQ(near(), (Events{"car", "house"}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider, car);
}

// Colliders that keep drifting, a kinematic body (a car on its route) and a static one (a shaking
// prop), are listed in the grid with room to move; queries must still find them wherever they
// drifted to, and nowhere else, also past that room, after a turn, a new parent anywhere, and a
// change of values made known by ValuesChanged().
TEST_F(PhysicsTest, DriftingCollidersAreFoundWhereTheyAre) {
    GameObject* holder = GameObject::Create("holder"); // an identity holder, like a map variant
    BoxCollider* car = Box("car", {6, 0, 0});
    car->gameObject->AddComponent<KinematicBody>();
    car->transform->SetParent(holder->transform);
    BoxCollider* boat = Box("boat", {-40, 0, 20});
    auto names = [](Vector3 at, float r) {
        Events out;
        for (Collider* c : Physics::OverlapSphere(at, r)) out.push_back(c->gameObject->name);
        return out;
    };
    const Vector3 away(150, 0, 150);
    Step();
    for (int round = 0; round < 4; round++) {
        const Vector3 carFrom = car->transform->position(), boatFrom = boat->transform->position();
        for (int k = 0; k < 25; k++) {
            car->transform->SetPosition(car->transform->position() + Vector3(0.1f, 0, 0.02f));
            boat->transform->SetPosition(boat->transform->position() + Vector3(0, round % 2 ? 0.1f : -0.1f, 0));
            EXPECT_EQ(names(away, 1.0f), Events{}); // looks elsewhere between the moves
        }
        EXPECT_EQ(names(car->transform->position(), 0.1f), Events{"car"}) << "round " << round;
        EXPECT_EQ(names(carFrom + Vector3(0, 0, 0.02f), 0.3f), Events{}) << "round " << round;
        EXPECT_EQ(names(boat->transform->position(), 0.1f), Events{"boat"}) << "round " << round;
        EXPECT_EQ(names(boatFrom, 0.3f), Events{}) << "round " << round;
    }
    // A long box turned a quarter round while it sits still, then drifting a little.
    car->size = Vector3(1, 1, 1);
    car->transform->SetPosition({0, 0, 60});
    EXPECT_EQ(names({0, 0, 60}, 0.1f), Events{"car"});
    car->size = Vector3(9, 1, 1);
    car->ValuesChanged();
    car->transform->SetPosition({0.1f, 0, 60});
    EXPECT_EQ(names(away, 1.0f), Events{});
    EXPECT_EQ(names({4.2f, 0, 60}, 0.3f), Events{"car"});
    car->transform->SetEulerAngles({0, 90, 0});
    car->transform->SetPosition({0.2f, 0, 60});
    EXPECT_EQ(names(away, 1.0f), Events{});
    EXPECT_EQ(names({0.2f, 0, 64.2f}, 0.3f), Events{"car"});
    EXPECT_EQ(names({4.3f, 0, 60}, 0.3f), Events{});
    // Grown while drifting: seen at its new reach once told.
    car->transform->SetPosition({0.3f, 0, 60});
    EXPECT_EQ(names(away, 1.0f), Events{});
    car->size = Vector3(30, 1, 1);
    car->ValuesChanged();
    car->transform->SetPosition({0.4f, 0, 60});
    EXPECT_EQ(names(away, 1.0f), Events{});
    EXPECT_EQ(names({0.4f, 0, 74}, 0.3f), Events{"car"});
    // Its holder moved away from the origin: the world position moves with it.
    car->transform->SetPosition({0.45f, 0, 60});
    EXPECT_EQ(names(away, 1.0f), Events{});
    holder->transform->SetPosition({0, 0, 5});
    car->transform->SetLocalPosition({0.5f, 0, 60});
    EXPECT_EQ(names(away, 1.0f), Events{});
    EXPECT_EQ(names({0.5f, 0, 79}, 0.3f), Events{"car"});
    EXPECT_EQ(names({0.5f, 0, 74}, 0.3f), Events{"car"});
    EXPECT_EQ(names({0.5f, 0, 48}, 0.3f), Events{});
    // Somewhere else something gets a new parent; the boat drifts on.
    boat->transform->SetPosition({-40, 1, 20});
    EXPECT_EQ(names(away, 1.0f), Events{});
    GameObject::Create("other")->transform->SetParent(holder->transform);
    for (int k = 0; k < 30; k++) boat->transform->SetPosition(boat->transform->position() + Vector3(0.1f, 0, 0));
    EXPECT_EQ(names(away, 1.0f), Events{});
    EXPECT_EQ(names({-37, 1, 20}, 0.1f), Events{"boat"});
    // Grown without a word while it slid: where a query meets it, it is seen grown, and from
    // then on at its whole new reach too.
    boat->size = Vector3(1, 1, 1);
    boat->ValuesChanged();
    EXPECT_EQ(names({-37, 1, 20}, 0.1f), Events{"boat"});
    boat->transform->SetPosition({-36.9f, 1, 20});
    EXPECT_EQ(names(away, 1.0f), Events{});
    boat->size = Vector3(40, 1, 1);
    boat->transform->SetPosition({-36.8f, 1, 20});
    EXPECT_EQ(names(away, 1.0f), Events{});
    EXPECT_EQ(names({-36.5f, 1, 20}, 0.1f), Events{"boat"});
    EXPECT_EQ(names({-18, 1, 20}, 0.3f), Events{"boat"});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-70, 1, 20}, {1, 0, 0}, hit, 20));
    EXPECT_EQ(hit.collider, boat);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitOnTheMasksLayers) {
    LayerMask::DefineLayer(8, "Buildings");
    BoxCollider* ignored = Box("ignored", {0, 0, 3});
    ignored->gameObject->layer = LayerMask::NameToLayer("Ignore Raycast");
    BoxCollider* near = Box("near", {0, 0, 6});
    BoxCollider* tower = Box("tower", {0, 0, 12}, {2, 20, 2});
    tower->gameObject->layer = 8;
    Sphere("ball", {0.5f, 0, 20}, 1.0f);
    auto* capObj = GameObject::Create("pole");
    capObj->transform->SetPosition({0, 0, 30});
    capObj->AddComponent<CapsuleCollider>()->radius = 0.5f;
    Box("tie-first", {10, 0, 5});
    Box("tie-second", {10, 0, 5});
    GameObject* turned = GameObject::Create("turned");
    turned->transform->SetPosition({-10, 0, 10});
    turned->transform->SetEulerAngles({0, 45, 0});
    turned->AddComponent<BoxCollider>()->size = Vector3(2.0f);

    struct Case {
        const char* name;
        Vector3 origin, dir;
        float maxDistance;
        int mask;
        const char* hit; // nullptr: no hit
        float distance;
    };
    const int buildings = 1 << LayerMask::NameToLayer("Buildings");
    const Case cases[] = {
        {"default mask skips Ignore Raycast", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::DefaultRaycastLayers, "near", 5.5f},
        {"every layer", {0, 0, 0}, {0, 0, 2}, 100, LayerMask::AllLayers, "ignored", 2.5f},
        {"one layer", {0, 0, 0}, {0, 0, 1}, 100, buildings, "tower", 11.0f},
        {"too short", {0, 0, 0}, {0, 0, 1}, 5.4f, LayerMask::DefaultRaycastLayers, nullptr, 0},
        {"just long enough", {0, 0, 0}, {0, 0, 1}, 5.5f, LayerMask::DefaultRaycastLayers, "near", 5.5f},
        {"starting inside skips that collider", {0, 0, 6}, {0, 0, 1}, 100, LayerMask::DefaultRaycastLayers, "tower", 5.0f},
        {"sphere", {0.5f, 0, 15}, {0, 0, 1}, 100, LayerMask::AllLayers, "ball", 4.0f},
        {"grazing the sphere's side", {1.5f, 0, 15}, {0, 0, 1}, 100, LayerMask::AllLayers, "ball", 5.0f},
        {"along a box's face", {0.5f, 0, 0}, {0, 0, 1}, 100, LayerMask::DefaultRaycastLayers, "near", 5.5f},
        {"capsule from above", {0, 50, 30}, {0, -1, 0}, 100, LayerMask::AllLayers, "pole", 49.0f},
        {"capsule side", {-5, 0.3f, 30}, {1, 0, 0}, 100, LayerMask::AllLayers, "pole", 4.5f},
        {"equal distance: the earlier collider", {10, 0, -5}, {0, 0, 1}, 100, LayerMask::AllLayers, "tie-first", 9.5f},
        {"turned box hit on its corner", {-10, 0, 0}, {0, 0, 1}, 100, LayerMask::AllLayers, "turned", 10.0f - 1.41421356f},
        {"straight down, across cells", {-10, 40, 10}, {0, -1, 0}, 100, LayerMask::AllLayers, "turned", 39.0f},
        {"long diagonal crossing many cells", {-200, 0, -188}, {200, 0, 200}, 1000, buildings, "tower", 0},
        {"nothing there", {0, 0, 0}, {0, 0, -1}, 100, LayerMask::AllLayers, nullptr, 0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, LayerMask::AllLayers, nullptr, 0},
        {"NaN distance", {0, 0, 0}, {0, 0, 1}, std::nanf(""), LayerMask::AllLayers, nullptr, 0},
        {"infinite distance", {0, 0, -1e6f}, {0, 0, 1}, INFINITY, LayerMask::AllLayers, "ignored", 1e6f + 2.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RaycastHit hit;
        bool got = Physics::Raycast(k.origin, k.dir, hit, k.maxDistance, k.mask);
        if (!k.hit) {
            EXPECT_FALSE(got);
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(hit.collider->gameObject->name, k.hit);
        EXPECT_EQ(hit.transform, hit.collider->transform);
        if (k.distance > 0) {
            EXPECT_NEAR(hit.distance, k.distance, 1e-3f * std::max(1.0f, k.distance));
            EXPECT_NEAR(glm::length(hit.point - (k.origin + glm::normalize(k.dir) * hit.distance)), 0.0f, 1e-2f);
        }
    }
    // A disabled collider is not hit.
    ignored->SetEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::AllLayers));
    EXPECT_EQ(hit.collider->gameObject->name, "near");

    // Between steps a query sees a static collider moved out of its way at once, and one moved
    // into it from the next frame on.
    near->transform->SetPosition({0, 50, 6});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::AllLayers));
    EXPECT_EQ(hit.collider, tower);
    near->transform->SetPosition({0, 0, 6});
    engine.Frame();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::AllLayers));
    EXPECT_EQ(hit.collider, near);
    LayerMask::DefineLayer(8, "");
}

TEST_F(PhysicsTest, OverlapSphereListsLiveCollidersInCreationOrder) {
    BoxCollider* b = Box("b", {3, 0, 0});
    Sphere("s", {-3, 0, 0}, 0.5f);
    BoxCollider* m = Box("m", {0, 3.1f, 0}, Vector3(1.0f), true);
    auto* capObj = GameObject::Create("c");
    capObj->transform->SetPosition({0, 0, -3.5f});
    capObj->AddComponent<CapsuleCollider>()->direction = 2; // reaches z = -2.5
    Box("outside", {3, 3, 0}); // its corner is 3.54 from the centre
    BoxCollider* hidden = Box("hidden", {0, 0, 0});
    hidden->gameObject->SetActive(false);

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject->name);
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.7f, -1)), (Events{"b", "s", "m", "c"}));

    // The forage query passes the layer of "layername" as the mask: unknown means every layer.
    EXPECT_EQ(LayerMask::NameToLayer("layername"), -1);
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.7f, LayerMask::NameToLayer("layername"))),
              (Events{"b", "s", "m", "c"}));
    b->gameObject->layer = 9;
    m->gameObject->layer = 9;
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.7f, 1 << 9)), (Events{"b", "m"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.7f, 1 << 0)), (Events{"s", "c"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, -1)), Events{});
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, -1.0f, -1)), Events{});
    EXPECT_EQ(names(Physics::OverlapSphere({NAN, 0, 0}, 5.0f, -1)), Events{});
}

TEST(LayerMaskTest, NamesAndNumbers) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::NameToLayer("default"), -1);
    LayerMask::DefineLayer(12, "Props");
    LayerMask::DefineLayer(40, "Nowhere");
    EXPECT_EQ(LayerMask::NameToLayer("Props"), 12);
    EXPECT_EQ(LayerMask::LayerToName(12), "Props");
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    LayerMask::DefineLayer(12, "");
    EXPECT_EQ(LayerMask::NameToLayer("Props"), -1);
}

// Broken values never crash and touch nothing.
TEST_F(PhysicsTest, NonFiniteShapesTouchNothing) {
    Box("house", {0, 0, 0});
    BoxCollider* t = Box("T", {0, 0, 0}, Vector3(1.0f), true);
    EXPECT_EQ(Step(), Events{"enter house T"});
    t->transform->SetPosition({NAN, 0, 0});
    EXPECT_EQ(Step(), Events{"leave house T"});
    t->transform->SetPosition({0, 0, 0});
    t->size = {INFINITY, 1, 1};
    EXPECT_EQ(Step(), Events{});
    t->size = Vector3(1.0f);
    EXPECT_EQ(Step(), Events{"enter house T"});
    auto* cap = t->gameObject->AddComponent<CapsuleCollider>();
    cap->direction = 7; // treated as upright
    cap->radius = -1;
    EXPECT_EQ(Step(), Events{"enter house T"});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, INFINITY).size(), 3u);
}

// The grid, its cell walk and the pair bookkeeping against plain all-pairs tests on a random
// city: same contacts every step, same ray hits, same overlap lists.
TEST_F(PhysicsTest, BroadPhaseAgreesWithTestingEveryPair) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-220, 220), z(-130, 130), size(0.5f, 20.0f), unit(0, 1);
    std::vector<Collider*> all;
    for (int i = 0; i < 400; i++) {
        GameObject* go = GameObject::Create("s" + std::to_string(i));
        float s = size(rng);
        go->transform->SetPosition({x(rng), s * 0.5f, z(rng)});
        go->transform->SetEulerAngles({0, 360 * unit(rng), 0});
        go->layer = i % 3;
        Collider* c;
        switch (i % 4) {
        case 0: c = go->AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = s * 0.5f; break;
        case 1: {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->radius = s * 0.2f;
            cap->height = s;
            cap->direction = i % 3;
            c = cap;
            break;
        }
        default: c = go->AddComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = {s, s * unit(rng) + 0.5f, s * 0.5f};
        }
        all.push_back(c);
    }
    std::vector<Transform*> movers;
    for (int i = 0; i < 12; i++) {
        BoxCollider* m = Box("m" + std::to_string(i), {x(rng), 1, z(rng)}, {3, 6, 3}, true);
        m->transform->SetEulerAngles({0, 360 * unit(rng), 0});
        movers.push_back(m->transform);
        all.push_back(m);
    }
    auto shapeOf = [](Collider* c) {
        geom::Shape s;
        EXPECT_TRUE(geom::BuildWorldShape(*c, s));
        return s;
    };
    PhysicsWorld& physics = engine.physics();
    // Ray casts and sphere queries against testing every collider.
    auto checkQueries = [&](int count, int step) {
        for (int q = 0; q < count; q++) {
            Vector3 o(x(rng), 30 * unit(rng), z(rng));
            Vector3 d = Vector3(x(rng), 10 * (unit(rng) - 0.5f), z(rng));
            float maxDistance = 300 * unit(rng);
            int mask = q % 2 ? -1 : 0b101;
            RaycastHit hit;
            bool got = physics.Raycast(o, d, hit, maxDistance, mask);
            Collider* best = nullptr;
            float bestT = INFINITY;
            for (Collider* c : all) {
                float t;
                if (((mask >> c->gameObject->layer) & 1) &&
                    geom::RayHit(shapeOf(c), o, d / glm::length(d), maxDistance, t) && t < bestT) {
                    bestT = t;
                    best = c;
                }
            }
            ASSERT_EQ(got, best != nullptr) << "ray " << q << " after step " << step;
            if (best) {
                EXPECT_EQ(hit.collider, best) << "ray " << q << " after step " << step;
                EXPECT_FLOAT_EQ(hit.distance, bestT);
            }

            float r = 30 * unit(rng);
            std::vector<Collider*> expectedList;
            geom::Shape probe;
            probe.kind = geom::Kind::Sphere;
            probe.center = o;
            probe.radius = r;
            for (Collider* c : all)
                if (((mask >> c->gameObject->layer) & 1) && geom::Overlap(probe, shapeOf(c))) expectedList.push_back(c);
            EXPECT_EQ(physics.OverlapSphere(o, r, mask), expectedList) << "sphere " << q << " after step " << step;
        }
    };
    std::set<std::pair<Collider*, Collider*>> current;
    for (int step = 0; step < 60; step++) {
        for (Transform* t : movers) t->SetPosition(t->position() + Vector3(x(rng), 0, z(rng)) * 0.05f);
        if (step == 30) all[5]->transform->SetPosition({0, 0, 0}); // a static one moves too
        // Static ones drift like cars on their routes: by little steps that add up to crossing
        // grid cells now and then, some of them right under the moving ones.
        for (int k = 0; k < 40; k++) {
            Transform* t = all[static_cast<size_t>(k * 10)]->transform;
            const Vector3 toMover = movers[static_cast<size_t>(k) % movers.size()]->position() - t->position();
            const Vector3 drift = k % 2 ? Vector3(x(rng), 0, z(rng)) * 0.002f : glm::normalize(toMover) * 0.6f;
            t->SetPosition(t->position() + drift);
        }
        if (step % 10 == 5) checkQueries(5, step);
        std::set<std::pair<Collider*, Collider*>> expected;
        for (size_t i = 0; i < all.size(); i++)
            for (size_t j = i + 1; j < all.size(); j++) {
                bool moving = i >= 400 || j >= 400;
                if (moving && geom::Overlap(shapeOf(all[i]), shapeOf(all[j]))) expected.insert({all[i], all[j]});
            }
        physics.Step([&](Collider& a, Collider& b, bool enter) {
            if (enter) EXPECT_TRUE(current.insert({&a, &b}).second);
            else EXPECT_EQ(current.erase({&a, &b}), 1u);
        });
        ASSERT_EQ(current, expected) << "step " << step;
    }
    checkQueries(300, 60);
}

} // namespace
