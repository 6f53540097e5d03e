// Enter and leave reports: once per change, in creation order, which bodies count, and colliders
// that stop taking part.
#include "tests/PhysicsFixture.h"

namespace {
using namespace physicstest;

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

}  // namespace
