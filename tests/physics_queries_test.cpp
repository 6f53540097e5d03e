// Where colliders are found: static colliders following their transforms, drifting ones, ray casts
// on layers, overlap spheres and layer names.
#include <functional>
#include "tests/PhysicsFixture.h"

namespace {
using namespace physicstest;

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

// A drifting collider that stops taking part is unseen even when it only slid a hair since (a
// move that the quiet look of a slide must not take for one), and is seen where it is when it
// comes back; a tornado drifting between queries is seen at its reach of now after a turn and a
// growth too.
TEST_F(PhysicsTest, DriftersThatStopTakingPartAreUnseenAndTornadoesAreSeenWhereTheyAre) {
    GameObject* holder = GameObject::Create("holder");
    BoxCollider* car = Box("car", {0, 0, 0});
    car->gameObject->AddComponent<KinematicBody>();
    car->transform->SetParent(holder->transform);
    auto names = [](Vector3 at, float r) {
        Events out;
        for (Collider* c : Physics::OverlapSphere(at, r)) out.push_back(c->gameObject->name);
        return out;
    };
    struct Way {
        const char* name;
        std::function<void(bool)> set;
    };
    const Way ways[] = {
        {"switched off", [car](bool on) { car->SetEnabled(on); }},
        {"deactivated", [car](bool on) { car->gameObject->SetActive(on); }},
        {"holder deactivated", [holder](bool on) { holder->SetActive(on); }},
    };
    Vector3 at(0, 0, 0);
    for (const Way& way : ways) {
        for (int k = 0; k < 3; k++) { // drifting: listed with room, its moves only marked
            at += Vector3(0.05f, 0, 0);
            car->transform->SetPosition(at);
            EXPECT_EQ(names(at, 0.1f), Events{"car"}) << way.name;
        }
        way.set(false);
        at += Vector3(0.05f, 0, 0);
        car->transform->SetPosition(at);
        EXPECT_EQ(names(at, 0.1f), Events{}) << way.name;
        at += Vector3(0, 0, 30);
        car->transform->SetPosition(at);
        way.set(true);
        EXPECT_EQ(names(at, 0.1f), Events{"car"}) << way.name;
        EXPECT_EQ(names(at - Vector3(0, 0, 30), 0.6f), Events{}) << way.name;
    }

    BoxCollider* tornado = Box("T", {-50, 0, 0}, Vector3(2.0f), true);
    Step();
    for (int k = 1; k <= 5; k++) {
        tornado->transform->SetPosition({-50 + 0.5f * k, 0, 0});
        EXPECT_EQ(names({-51 + 0.5f * k, 0, 0}, 0.05f), Events{"T"});
        EXPECT_EQ(names({-51.2f + 0.5f * k, 0, 0}, 0.05f), Events{});
    }
    tornado->transform->SetLocalScale(Vector3(3.0f)); // now 6 across, centred on x -47.5
    tornado->transform->SetPosition({-47.5f, 0, 0});
    EXPECT_EQ(names({-50.4f, 0, 0}, 0.05f), Events{"T"});
    tornado->transform->SetEulerAngles({0, 45, 0}); // its corner reaches 3 * sqrt(2) along x
    tornado->transform->SetPosition({-47.4f, 0, 0});
    EXPECT_EQ(names({-51.5f, 0, 0}, 0.05f), Events{"T"});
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

}  // namespace
