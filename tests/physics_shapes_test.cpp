// Exact world shapes against each other, broken values, and the broad phase against testing every
// pair.
#include "tests/PhysicsFixture.h"

namespace {
using namespace physicstest;

// Two cubes of size 2 under a turned holder: one turned 45 degrees about x (a ridge along x on
// top), one 45 degrees about z and `height` above it (a ridge along z below).
void CrossedRidges(GameObject* m, GameObject* o, float height) {
    // The loop in the shapes test finds this object by the name "holder" to destroy it, so the
    // name has to stay the same in both places.
    GameObject* holder = GameObject::Create("holder");
    // The extra turn tilts both cubes against the world axes. Their ridges still cross at right
    // angles, and the gap between them lies along the holder's own y axis.
    holder->transform->SetEulerAngles({0, 0, 30});
    m->transform->SetParent(holder->transform, false);
    m->transform->SetLocalEulerAngles({45, 0, 0});
    m->AddComponent<BoxCollider>()->size = Vector3(2.0f);
    o->transform->SetParent(holder->transform, false);
    // Each ridge lies half a diagonal, 1.414, from its cube's centre. At height 3.2 that leaves a
    // gap of 0.37; at 2.7 the cubes overlap by 0.13.
    o->transform->SetLocalPosition({0, height, 0});
    o->transform->SetLocalEulerAngles({0, 0, 45});
    o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
}

// Oriented boxes, scaled spheres and capsules against each other: the exact shapes decide, not
// their bounds (every case but the far ones has overlapping bounds).
TEST_F(PhysicsTest, ShapesOverlapByTheirExactWorldShape) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can capture nothing. They get a
        // mover that already has its MovingBody and add the colliders themselves.
        void (*make)(GameObject* mover, GameObject* other);
        bool overlap;
    };
    const Case cases[] = {
        {"box turned 45 deg, corner gap",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             m->transform->SetEulerAngles({0, 45, 0});
             o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             // The bounds do overlap: the turned box reaches 1.414 on x and z, and this one starts
             // at 1.2.
             o->transform->SetPosition({2.2f, 0, 2.2f}); // the turned box's face is 0.7 short of its corner
         },
         false},
        {"box turned 45 deg, tip reaches",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             m->transform->SetEulerAngles({0, 45, 0});
             o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             // Unturned, the first box would end at x = 1 and miss, so this case fails if the
             // rotation is ignored.
             o->transform->SetPosition({2.3f, 0, 0}); // the corner at x = 1.414 reaches the face at 1.3
         },
         true},
        {"both boxes turned, edge to edge apart",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             m->transform->SetEulerAngles({0, 45, 0});
             o->AddComponent<BoxCollider>()->size = Vector3(2.0f);
             o->transform->SetEulerAngles({0, 45, 0});
             // The centres are 2.12 apart along the shared face normal and each box reaches 1
             // along it, which leaves 0.12 free. The bounds overlap, from 0.086 to 1.414 on both x
             // and z.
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
             // The largest scale counts for the whole sphere: radius 0.5 * 3 = 1.5, plus 0.5 for
             // the other, covers the distance of 1.9. With the x scale of 1 the sum would be 1.0,
             // a miss.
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
             // The stretched box starts at x = 0.4 and the mover's box ends at 0.5. Without the
             // parent's scale it would sit at x = 0.6 with half width 0.5 and start at 0.1, so the
             // scale has to act on position and size alike.
             o->transform->SetLocalPosition({0.6f, 0, 0}); // world x 2.4, half width 2
             o->AddComponent<BoxCollider>();
         },
         true},
        {"capsule lying along x reaches a box",
         [](GameObject* m, GameObject* o) {
             auto* cap = m->AddComponent<CapsuleCollider>();
             cap->direction = 0;
             cap->radius = 0.5f;
             // The height includes the round ends: the inner segment reaches x = 2.5 and the tip x
             // = 3, past the box's near face at 2.7.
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
             // The segment ends at y = 2.5 and the box's nearest corner is (0.4, 2.9), so the
             // distance is 0.57 against a radius of 0.5. The bounds overlap, because they ignore
             // the rounding of the cap.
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
             // Unturned, the box would start at x = 0.6, out of the capsule's reach.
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
             // The first segment ends at x = 1.75, and the nearest point of the other is 0.4 away
             // in both x and y. That makes 0.57, more than the two radii together (0.5).
             o->transform->SetPosition({2.15f, 0.4f, 1.0f}); // 0.57 past the end of the other
         },
         false},
        {"mesh collider by its local bounds",
         [](GameObject* m, GameObject* o) {
             m->AddComponent<BoxCollider>();
             auto* mesh = o->AddComponent<MeshCollider>();
             mesh->boundsMin = {-3, 0, -1};
             mesh->boundsMax = {-1, 2, 1};
             // The box comes from the two corners and is not centred on the object. It shares x
             // -0.5 .. 0.4 and y 0 .. 0.5 with the mover's unit box.
             o->transform->SetPosition({1.4f, 0, 0}); // spans x -1.6 .. 0.4
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* other = GameObject::Create("other");
        GameObject* mover = GameObject::Create("mover");
        // Pairs of static colliders are not reported, so without a body on one side even the
        // overlapping cases would give no event.
        mover->AddComponent<MovingBody>();
        k.make(mover, other);
        EXPECT_EQ(Step().size(), k.overlap ? 1u : 0u);
        DestroyImmediate(mover);
        DestroyImmediate(other);
        // The holder goes last: in some cases it is the parent of the mover or the other object,
        // and destroying it first would take them along and leave the pointers above dangling.
        if (GameObject* holder = GameObject::Find("holder")) DestroyImmediate(holder);
        Step();
    }
}

// Broken values never crash and touch nothing.
TEST_F(PhysicsTest, NonFiniteShapesTouchNothing) {
    Box("house", {0, 0, 0});
    BoxCollider* t = Box("T", {0, 0, 0}, Vector3(1.0f), true);
    EXPECT_EQ(Step(), Events{"enter house T"});
    t->transform->SetPosition({NAN, 0, 0});
    // Both colliders are still live, so a position that is no longer finite ends the contact with
    // a normal leave.
    EXPECT_EQ(Step(), Events{"leave house T"});
    t->transform->SetPosition({0, 0, 0});
    // The position is good again, so only the infinite size keeps the contact from coming back.
    t->size = {INFINITY, 1, 1};
    EXPECT_EQ(Step(), Events{});
    t->size = Vector3(1.0f);
    EXPECT_EQ(Step(), Events{"enter house T"});
    // A second collider on the same object reports under the same name. The enter below is the
    // capsule's; the box is still in contact and is not reported again.
    auto* cap = t->gameObject->AddComponent<CapsuleCollider>();
    cap->direction = 7; // treated as upright
    cap->radius = -1;
    EXPECT_EQ(Step(), Events{"enter house T"});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}, hit, 10));
    // An infinite query radius is accepted, unlike an infinite collider size, and finds all three:
    // the house, T's box and T's capsule.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, INFINITY).size(), 3u);
}

// The grid, its cell walk and the pair bookkeeping against plain all-pairs tests on a random
// city: same contacts every step, same ray hits, same overlap lists.
TEST_F(PhysicsTest, BroadPhaseAgreesWithTestingEveryPair) {
    // The fixed seed makes a failure repeatable with the same build. Another standard library may
    // turn the same seed into another city, since it is free in how it computes the distributions.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-220, 220), z(-130, 130), size(0.5f, 20.0f), unit(0, 1);
    std::vector<Collider*> all;
    for (int i = 0; i < 400; i++) {
        GameObject* go = GameObject::Create("s" + std::to_string(i));
        float s = size(rng);
        go->transform->SetPosition({x(rng), s * 0.5f, z(rng)});
        go->transform->SetEulerAngles({0, 360 * unit(rng), 0});
        // Layers 0, 1 and 2 in turn, so the mask 0b101 used by the queries leaves out about a
        // third of the static colliders.
        go->layer = i % 3;
        Collider* c;
        switch (i % 4) {
        case 0: c = go->AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = s * 0.5f; break;
        case 1: {
            auto* cap = go->AddComponent<CapsuleCollider>();
            // The diameter is 0.4 of the height, so a straight part remains: s = 10 gives radius 2
            // and a segment 6 long.
            cap->radius = s * 0.2f;
            cap->height = s;
            cap->direction = i % 3;
            c = cap;
            break;
        }
        default: c = go->AddComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = {s, s * unit(rng) + 0.5f, s * 0.5f};
        }
        // The list stays in creation order: static colliders at 0 to 399, movers from 400 on. The
        // expected pairs, the sphere lists and the test for moving pairs below rely on this.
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
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a lambda that returns a shape.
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
                // The order of the conditions matters: t is read only after RayHit has reported a
                // hit. The strict comparison keeps the earlier collider when two are equally far,
                // as Raycast does.
                if (((mask >> c->gameObject->layer) & 1) &&
                    geom::RayHit(shapeOf(c), o, d / glm::length(d), maxDistance, t) && t < bestT) {
                    bestT = t;
                    best = c;
                }
            }
            // A failure here leaves only this lambda, not the test, so the steps that follow still
            // run.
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
            // Comparing vectors checks the order as well as the content: the result must come in
            // creation order.
            EXPECT_EQ(physics.OverlapSphere(o, r, mask), expectedList) << "sphere " << q << " after step " << step;
        }
    };
    // Built from the enter and leave reports alone and kept over all steps, so one lost or doubled
    // report shows up as a difference from the expected set.
    std::set<std::pair<Collider*, Collider*>> current;
    for (int step = 0; step < 60; step++) {
        for (Transform* t : movers) t->SetPosition(t->position() + Vector3(x(rng), 0, z(rng)) * 0.05f);
        // Index 5 is not a multiple of 10, so this capsule is not among the drifting ones below
        // and makes one big jump.
        if (step == 30) all[5]->transform->SetPosition({0, 0, 0}); // a static one moves too
        // Static ones drift like cars on their routes: by little steps that add up to crossing
        // grid cells now and then, some of them right under the moving ones.
        for (int k = 0; k < 40; k++) {
            Transform* t = all[static_cast<size_t>(k * 10)]->transform;
            const Vector3 toMover = movers[static_cast<size_t>(k) % movers.size()]->position() - t->position();
            // Odd ones move at random by at most 0.44 in x and 0.26 in z; even ones go 0.6
            // straight towards their mover.
            const Vector3 drift = k % 2 ? Vector3(x(rng), 0, z(rng)) * 0.002f : glm::normalize(toMover) * 0.6f;
            t->SetPosition(t->position() + drift);
        }
        // Runs after the moves but before the physics step, so the queries have to find colliders
        // that moved since the last step.
        if (step % 10 == 5) checkQueries(5, step);
        std::set<std::pair<Collider*, Collider*>> expected;
        for (size_t i = 0; i < all.size(); i++)
            for (size_t j = i + 1; j < all.size(); j++) {
                bool moving = i >= 400 || j >= 400;
                if (moving && geom::Overlap(shapeOf(all[i]), shapeOf(all[j]))) expected.insert({all[i], all[j]});
            }
        // The earlier collider must come first in each report, or the pair would not match the
        // ones built with i < j. An enter for a known pair or a leave for an unknown one fails at
        // once.
        physics.Step([&](Collider& a, Collider& b, bool enter) {
            if (enter) EXPECT_TRUE(current.insert({&a, &b}).second);
            else EXPECT_EQ(current.erase({&a, &b}), 1u);
        });
        ASSERT_EQ(current, expected) << "step " << step;
    }
    checkQueries(300, 60);
}

} // namespace
