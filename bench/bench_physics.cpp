// One trigger physics step on a city-sized scene: 10 moving trigger boxes (the tornadoes) among
// 2,000 static trigger boxes and spheres of sizes 0.5 to 20 spread over the 400 x 224 map, the
// movers going 0.16 units per step. Ours (engine objects + PhysicsWorld::Step) against the same
// detection with Bullet's broad and narrow phase (btDbvtBroadphase + btCollisionWorld, static
// objects flagged static, everything without contact response, overlapping pairs read back from
// the contact manifolds and compared with the previous step's). Also the queries: the camera's
// see-through ray, the rivals' forage spheres, and a whole frame's physics work.
//
// Run: build/bin/tornado-bench --benchmark_filter=Physics
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr int kStatics = 2000;
constexpr int kMovers = 10;
constexpr float kMoverSpeed = 0.16f;
constexpr float kHalfX = 200.0f, kHalfZ = 112.0f;

struct StaticItem {
    bool sphere;
    Vector3 pos;
    Vector3 size; ///< box size; sphere: diameter in x
    float yaw;    ///< degrees
};
struct Mover {
    Vector3 pos;
    Vector3 dir;
};
struct City {
    std::vector<StaticItem> statics;
    std::vector<Mover> movers;
};

City MakeCity() {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    City city;
    for (int i = 0; i < kStatics; i++) {
        float s = 0.5f + 19.5f * u(rng) * u(rng); // many small props, a few towers
        StaticItem it;
        it.sphere = i % 2 == 1;
        it.size = it.sphere ? Vector3(s) : Vector3(s, s * (0.5f + u(rng)), s * (0.5f + 0.5f * u(rng)));
        it.pos = Vector3((u(rng) * 2 - 1) * kHalfX, it.size.y * 0.5f, (u(rng) * 2 - 1) * kHalfZ);
        it.yaw = it.sphere ? 0.0f : 360.0f * u(rng);
        city.statics.push_back(it);
    }
    for (int i = 0; i < kMovers; i++) {
        float a = 6.2831853f * u(rng);
        city.movers.push_back({Vector3((u(rng) * 2 - 1) * 180, 3, (u(rng) * 2 - 1) * 100),
                               Vector3(std::cos(a), 0, std::sin(a))});
    }
    return city;
}

/// Straight on, turning back at the map's edges.
void Advance(Mover& m) {
    m.pos += m.dir * kMoverSpeed;
    if (std::fabs(m.pos.x) > kHalfX - 2) m.dir.x = -m.dir.x;
    if (std::fabs(m.pos.z) > kHalfZ - 2) m.dir.z = -m.dir.z;
}

const Vector3 kMoverSize(3, 6, 3);

// ---- ours --------------------------------------------------------------------------------------

struct OurScene {
    Engine engine{MakeNullBackend(), 1};
    City city = MakeCity();
    std::vector<Transform*> movers;
    long long contacts = 0, reports = 0;

    OurScene() {
        for (const StaticItem& it : city.statics) {
            GameObject* go = GameObject::Create("prop");
            go->transform->SetPosition(it.pos);
            go->transform->SetEulerAngles({0, it.yaw, 0});
            if (it.sphere) go->AddComponent<SphereCollider>()->radius = it.size.x * 0.5f;
            else go->AddComponent<BoxCollider>()->size = it.size;
        }
        for (const Mover& m : city.movers) {
            GameObject* go = GameObject::Create("tornado");
            go->AddComponent<MovingBody>();
            go->transform->SetPosition(m.pos);
            go->AddComponent<BoxCollider>()->size = kMoverSize;
            movers.push_back(go->transform);
        }
    }
    void Step() {
        for (size_t i = 0; i < movers.size(); i++) {
            Advance(city.movers[i]);
            movers[i]->SetPosition(city.movers[i].pos);
        }
        engine.physics().Step([this](Collider&, Collider&, bool) { reports++; });
        contacts += static_cast<long long>(engine.physics().contactCount());
    }
};

void BM_PhysicsStep_Ours(benchmark::State& state) {
    OurScene scene;
    scene.Step();
    scene.contacts = scene.reports = 0;
    for (auto _ : state) scene.Step();
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(scene.contacts), benchmark::Counter::kAvgIterations);
    state.counters["reports"] = benchmark::Counter(static_cast<double>(scene.reports), benchmark::Counter::kAvgIterations);
}

// ---- Bullet ------------------------------------------------------------------------------------

struct BulletScene {
    City city = MakeCity();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> movers;
    std::vector<std::pair<int, int>> pairs, previous;
    long long contacts = 0, reports = 0;

    explicit BulletScene(bool freezeStatics) {
        world.setForceUpdateAllAabbs(!freezeStatics);
        int index = 0;
        for (const StaticItem& it : city.statics) {
            if (it.sphere) shapes.push_back(std::make_unique<btSphereShape>(it.size.x * 0.5f));
            else shapes.push_back(std::make_unique<btBoxShape>(btVector3(it.size.x, it.size.y, it.size.z) * 0.5f));
            auto obj = std::make_unique<btCollisionObject>();
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(it.pos.x, it.pos.y, it.pos.z));
            t.setRotation(btQuaternion(btVector3(0, 1, 0), it.yaw * 0.017453292f));
            obj->setWorldTransform(t);
            obj->setCollisionShape(shapes.back().get());
            obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            obj->setUserIndex(index++);
            if (freezeStatics) obj->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(obj));
        }
        for (const Mover& m : city.movers) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(kMoverSize.x, kMoverSize.y, kMoverSize.z) * 0.5f));
            auto obj = std::make_unique<btCollisionObject>();
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(m.pos.x, m.pos.y, m.pos.z));
            obj->setWorldTransform(t);
            obj->setCollisionShape(shapes.back().get());
            obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            obj->setActivationState(DISABLE_DEACTIVATION);
            obj->setUserIndex(index++);
            world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            movers.push_back(obj.get());
            objects.push_back(std::move(obj));
        }
    }
    ~BulletScene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Step() {
        for (size_t i = 0; i < movers.size(); i++) {
            Advance(city.movers[i]);
            btTransform t = movers[i]->getWorldTransform();
            t.setOrigin(btVector3(city.movers[i].pos.x, city.movers[i].pos.y, city.movers[i].pos.z));
            movers[i]->setWorldTransform(t);
        }
        world.performDiscreteCollisionDetection();
        // The pairs whose shapes really overlap, sorted, then compared with the last step's.
        pairs.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; i++) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; k++) touching = m->getContactPoint(k).getDistance() <= 0.0f;
            if (!touching) continue;
            int a = m->getBody0()->getUserIndex(), b = m->getBody1()->getUserIndex();
            pairs.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(pairs.begin(), pairs.end());
        size_t i = 0, k = 0;
        while (i < previous.size() || k < pairs.size()) {
            if (k == pairs.size() || (i < previous.size() && previous[i] < pairs[k])) i++, reports++;
            else if (i == previous.size() || pairs[k] < previous[i]) k++, reports++;
            else i++, k++;
        }
        previous.swap(pairs);
        contacts += static_cast<long long>(previous.size());
    }
};

void RunBullet(benchmark::State& state, bool freezeStatics) {
    BulletScene scene(freezeStatics);
    scene.Step();
    scene.contacts = scene.reports = 0;
    for (auto _ : state) scene.Step();
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(scene.contacts), benchmark::Counter::kAvgIterations);
    state.counters["reports"] = benchmark::Counter(static_cast<double>(scene.reports), benchmark::Counter::kAvgIterations);
}

/// Bullet as a trigger world that notices moved static objects, like ours.
void BM_PhysicsStep_Bullet(benchmark::State& state) { RunBullet(state, false); }
/// Bullet's best case: static bounds never updated (it would miss a moved static object).
void BM_PhysicsStep_BulletFrozenStatics(benchmark::State& state) { RunBullet(state, true); }

// ---- queries -------------------------------------------------------------------------------------

/// The follow camera's see-through ray: 100 units from behind the camera towards the tornado.
void BM_PhysicsRaycast_Camera(benchmark::State& state) {
    OurScene scene;
    scene.Step();
    int hits = 0;
    for (auto _ : state) {
        Vector3 p = scene.movers[0]->position();
        Vector3 c = p + Vector3(0, 18, -10);
        RaycastHit hit;
        hits += Physics::Raycast(c + (c - p), p - c, hit, 100.0f) ? 1 : 0;
        Advance(scene.city.movers[0]);
        scene.movers[0]->SetPosition(scene.city.movers[0].pos);
    }
    benchmark::DoNotOptimize(hits);
}

/// Nine rivals' forage queries of one physics step.
void BM_PhysicsOverlapSphere_NineRivals(benchmark::State& state) {
    OurScene scene;
    scene.Step();
    size_t found = 0;
    for (auto _ : state)
        for (int r = 0; r < 9; r++)
            found += Physics::OverlapSphere(scene.movers[r]->position(), 7.0f + r, LayerMask::NameToLayer("layername")).size();
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / 9, benchmark::Counter::kAvgIterations);
}

/// The physics work of one frame of a match: the nine rivals' forage queries (the first query
/// of a frame brings every collider up to date), the step, and the camera's ray.
void BM_PhysicsFrame_Ours(benchmark::State& state) {
    OurScene scene;
    scene.Step();
    size_t found = 0;
    for (auto _ : state) {
        scene.engine.clock.frameCount++;
        for (int r = 0; r < 9; r++)
            found += Physics::OverlapSphere(scene.movers[r]->position(), 7.0f + r, LayerMask::NameToLayer("layername")).size();
        scene.Step();
        Vector3 p = scene.movers[0]->position();
        Vector3 c = p + Vector3(0, 18, -10);
        RaycastHit hit;
        found += Physics::Raycast(c + (c - p), p - c, hit, 100.0f) ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
}

BENCHMARK(BM_PhysicsStep_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStep_Bullet)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStep_BulletFrozenStatics)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsRaycast_Camera)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsOverlapSphere_NineRivals)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsFrame_Ours)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// The bench target's one entry point (move it to a bench_main.cpp when a second bench file lands).
BENCHMARK_MAIN();
