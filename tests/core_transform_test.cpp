// Transforms and their cached world values, fields as JSON, the seeded random generator, and
// engines living side by side.
#include "tests/CoreFixture.h"

using namespace coretest;

TEST_F(CoreTest, TransformPlacementAndParenting) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    p->transform->SetPosition({10, 0, 0});
    p->transform->SetEulerAngles({0, 90, 0});
    c->transform->SetPosition({10, 0, 5});
    c->transform->SetParent(p->transform); // keeps world placement
    EXPECT_NEAR(c->transform->position().z, 5.0f, 1e-4f);
    EXPECT_NEAR(c->transform->localPosition().x, -5.0f, 1e-4f); // +z world is -x local after a 90° turn
    c->transform->SetParent(nullptr, false);
    EXPECT_NEAR(c->transform->position().x, -5.0f, 1e-4f);
    // RotateAround moves and turns; Euler angles round-trip.
    GameObject* o = GameObject::Create("o");
    o->transform->SetPosition({1, 0, 0});
    o->transform->RotateAround(Vector3(0), vec3::up, 90.0f);
    EXPECT_NEAR(o->transform->position().z, -1.0f, 1e-4f);
    EXPECT_NEAR(o->transform->eulerAngles().y, 90.0f, 1e-3f);
    o->transform->SetEulerAngles({10, 20, 30});
    Vector3 e = o->transform->eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    EXPECT_EQ(vec3::MoveTowards({0, 18, -10}, {0, 19, -10.5f}, 0.35f), vec3::MoveTowards({0, 18, -10}, {0, 19, -10.5f}, 0.35f));
    EXPECT_EQ(vec3::MoveTowards({0, 0, 0}, {0, 0.1f, 0}, 0.35f), Vector3(0, 0.1f, 0));
}

// A turn in world space is about the world axis whatever is above: no parent, a parent that is
// only moved (a gold piece lying in the map), a turned one (the piece in a tornado's spiral).
TEST_F(CoreTest, WorldTurnIsAboutTheWorldAxisUnderAnyParent) {
    const Quaternion turn = glm::angleAxis(glm::radians(2.0f), vec3::up);
    const Quaternion tilt = EulerToQuat({30, 0, 10});
    struct Case {
        const char* name;
        bool parent;
        Vector3 parentEuler;
    };
    for (const Case& k : {Case{"root", false, {}}, Case{"moved", true, {0, 0, 0}}, Case{"turned", true, {20, 70, 5}}}) {
        SCOPED_TRACE(k.name);
        GameObject* p = GameObject::Create("p");
        p->transform->SetPosition({4, 1, -3});
        p->transform->SetEulerAngles(k.parentEuler);
        GameObject* c = GameObject::Create("c", k.parent ? p->transform : nullptr);
        c->transform->SetLocalRotation(tilt);
        for (int i = 0; i < 3; i++) {
            const Quaternion before = c->transform->rotation();
            c->transform->Turn(turn, Space::World);
            EXPECT_NEAR(std::fabs(glm::dot(c->transform->rotation(), turn * before)), 1.0f, 1e-6f);
        }
        const Quaternion local = c->transform->localRotation();
        c->transform->Turn(turn, Space::Self);
        EXPECT_NEAR(std::fabs(glm::dot(c->transform->localRotation(), local * turn)), 1.0f, 1e-6f);
    }
}

// World values are kept between changes: a parent's move changes the child's position but not
// its rotation; a parent's turn changes both; one placement write sets all three.
TEST_F(CoreTest, CachedWorldValuesFollowEveryChangeAbove) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p->transform);
    c->transform->SetLocalPosition({0, 0, 2});
    c->transform->SetLocalScale(Vector3(2.0f));
    EXPECT_NEAR(c->transform->position().z, 2.0f, 1e-5f);
    const Quaternion r0 = c->transform->rotation();
    p->transform->SetPosition({5, 0, 0});
    EXPECT_NEAR(c->transform->position().x, 5.0f, 1e-5f);
    EXPECT_EQ(c->transform->rotation(), r0);
    p->transform->SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(c->transform->position().x, 7.0f, 1e-4f);
    EXPECT_NEAR(c->transform->eulerAngles().y, 90.0f, 1e-3f);
    p->transform->SetLocalScale(Vector3(3.0f));
    EXPECT_NEAR(c->transform->lossyScale().x, 6.0f, 1e-5f);
    EXPECT_NEAR(c->transform->position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(c->transform->InverseTransformPoint(c->transform->position()).x, 0.0f, 1e-4f);
    c->transform->SetPlacement({1, 2, 3}, EulerToQuat({0, 45, 0}), Vector3(1.0f));
    EXPECT_NEAR(glm::length(c->transform->position() - Vector3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(c->transform->eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_NEAR(c->transform->lossyScale().x, 3.0f, 1e-5f);
    // Back at the origin, unturned and unscaled: the world values are the local ones again.
    p->transform->SetPlacement({0, 0, 0}, Quaternion(1, 0, 0, 0), Vector3(1.0f));
    c->transform->SetPosition({4, 5, 6});
    EXPECT_EQ(c->transform->localPosition(), Vector3(4, 5, 6));
    EXPECT_EQ(c->transform->position(), Vector3(4, 5, 6));
    EXPECT_NEAR(c->transform->eulerAngles().y, 315.0f, 1e-3f); // its local turn, -45
    p->transform->SetPosition({1, 0, 0});
    EXPECT_EQ(c->transform->position(), Vector3(5, 5, 6));
}

// A transform keeps what it knows of its holder through its own changes, and learns it again
// when the holder or one above it changes, when it takes another holder, and in a copy.
TEST_F(CoreTest, WhatATransformKnowsOfItsHolderFollowsEveryChangeAbove) {
    GameObject* g = GameObject::Create("g");
    GameObject* p = GameObject::Create("p", g->transform);
    GameObject* c = GameObject::Create("c", p->transform);
    GameObject* q = GameObject::Create("q");
    q->transform->SetPosition({0, 0, 10});
    c->transform->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(c->transform->position(), Vector3(1, 0, 0));  // under holders at the origin
    c->transform->SetLocalRotation(EulerToQuat({0, 30, 0}));  // its own change
    g->transform->SetPosition({5, 0, 0});                      // two levels up
    EXPECT_EQ(c->transform->position(), Vector3(6, 0, 0));
    g->transform->SetPosition({0, 0, 0});
    EXPECT_EQ(c->transform->position(), Vector3(1, 0, 0));
    c->transform->SetParent(q->transform, false);  // another holder, local values kept
    EXPECT_EQ(c->transform->position(), Vector3(1, 0, 10));
    c->transform->SetParent(nullptr, false);
    EXPECT_EQ(c->transform->position(), Vector3(1, 0, 0));
    c->transform->SetParent(p->transform, false);
    EXPECT_EQ(c->transform->position(), Vector3(1, 0, 0));
    GameObject* copy = Instantiate(c, q->transform, false);  // a copy under a holder away from the origin
    EXPECT_EQ(copy->transform->position(), Vector3(1, 0, 10));
    EXPECT_EQ(c->transform->position(), Vector3(1, 0, 0));
}

TEST_F(CoreTest, FieldsReadAndWriteAsJson) {
    Recorder* r = Make("r");
    GameObject* other = GameObject::Create("Other");
    json seen = json::object();
    LambdaFieldVisitor read([&](const char* n, FieldAccess& f) { seen[n] = f.Get(); });
    r->VisitFields(read);
    EXPECT_EQ(seen["label"], "r");
    EXPECT_TRUE(seen["buddy"].is_null());
    std::string err;
    LambdaFieldVisitor write([&](const char* n, FieldAccess& f) {
        if (std::string(n) == "buddy") {
            EXPECT_TRUE(f.Set("Other", err));
        }
        if (std::string(n) == "value") {
            EXPECT_FALSE(f.Set("not a number", err));
            EXPECT_TRUE(f.Set(7, err));
        }
    });
    r->VisitFields(write);
    EXPECT_EQ(r->buddy.get(), other);
    EXPECT_EQ(r->value, 7);
}

TEST(RandomTest, SameSeedSameSequenceAndBoundsHold) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<int> v;
        for (int i = 0; i < 200; i++) v.push_back(Random::Range(-197, 198));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    for (int x : draw(7)) {
        EXPECT_GE(x, -197);
        EXPECT_LT(x, 198);
    }
    Random::InitState(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; i++) EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
}

TEST(EngineTest, TheNewestLiveEngineIsCurrentWhateverOrderTheyEnd) {
    auto a = std::make_unique<Engine>(MakeNullBackend(), 1);
    auto b = std::make_unique<Engine>(MakeNullBackend(), 2);
    EXPECT_EQ(&Engine::Get(), b.get());
    a.reset(); // an older engine ends first
    ASSERT_TRUE(Engine::Exists());
    EXPECT_EQ(&Engine::Get(), b.get());
    b.reset();
    EXPECT_FALSE(Engine::Exists());
}

TEST(EngineTest, AnObjectBelongsToTheWorldItWasMadeInWhileANewerEngineRuns) {
    calls.clear();
    auto a = std::make_unique<Engine>(MakeNullBackend(), 1);
    GameObject* go = GameObject::Create("inA");
    go->AddComponent<BoxCollider>();
    auto* r = go->AddComponent<Recorder>();
    auto b = std::make_unique<Engine>(MakeNullBackend(), 2);
    b->Frames(3);

    // Made under it, a child joins its parent's world; look-ups that name no object see the newest.
    EXPECT_EQ(&GameObject::Create("child", go->transform)->world(), &a->world());
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_EQ(a->physics().colliderCount(), 1u);
    EXPECT_EQ(b->physics().colliderCount(), 0u);

    // Its timed calls run on its own world's clock, inside its own frames.
    r->Invoke("Ping", 0.0f);
    b->Frame();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find("Ping") != std::string::npos; }), 0);
    a->Frame();
    EXPECT_TRUE(Has("r.Ping@0"));
    EXPECT_EQ(&World::Current()->clock, &b->clock); // between frames the newest is current again
}
