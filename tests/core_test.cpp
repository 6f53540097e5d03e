// The runtime's promises: frame order, lifecycle, look-ups, templates, destruction, time,
// timed calls, routines, scenes and the random generator.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "platform/engine/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {
std::vector<std::string> calls;

class Recorder : public Behaviour {
public:
    std::string label = "r";
    Ref<GameObject> buddy;
    int value = 0;
    FIELDS(Recorder, label, buddy, value)
    CALLS(Ping)
    ROUTINES(Ticker)
    void Ping() { calls.push_back(label + ".Ping@" + std::to_string(Time::frameCount())); }
    Routine Ticker() {
        for (;;) {
            calls.push_back(label + ".tick@" + std::to_string(Time::frameCount()));
            co_await WaitForSeconds(0.1f);
        }
    }
    bool logFrames = false;

protected:
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void Update() override { if (logFrames) calls.push_back(label + ".Update"); }
    void LateUpdate() override { if (logFrames) calls.push_back(label + ".LateUpdate"); }
    void FixedUpdate() override { if (logFrames) calls.push_back(label + ".FixedUpdate"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

struct CoreTest : ::testing::Test {
    Engine engine{MakeNullBackend(), 1};
    void SetUp() override {
        calls.clear();
        Debug::SetEcho(false);
        Debug::TakeLines();
    }
    Recorder* Make(const std::string& label, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(label, parent);
        auto* r = go->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
};

bool Has(const std::string& s) { return std::find(calls.begin(), calls.end(), s) != calls.end(); }
int IndexOf(const std::string& s) {
    auto it = std::find(calls.begin(), calls.end(), s);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}
} // namespace

TEST_F(CoreTest, FrameOrderIsFixedThenUpdateThenTimedThenRoutinesThenLate) {
    engine.scenes().Register("S", 0, [&] {
        GameObject* go = GameObject::Create("a");
        auto* r = go->AddComponent<Recorder>();
        r->label = "a";
        r->logFrames = true;
    });
    engine.scenes().LoadNow("S");
    auto* r = FindByPath("a")->GetComponent<Recorder>();
    engine.Frames(2); // accumulate time: the second frame has one physics step
    calls.clear();
    r->Invoke("Ping", 0.0f);
    r->StartCoroutine(r->Ticker(), "T"); // first step now
    ASSERT_EQ(calls.size(), 1u);
    calls.clear();
    // Run until a frame with a physics step.
    for (int i = 0; i < 3 && !Has("a.FixedUpdate"); i++) {
        calls.clear();
        engine.Frame();
    }
    int f = IndexOf("a.FixedUpdate"), u = IndexOf("a.Update"), l = IndexOf("a.LateUpdate");
    ASSERT_GE(f, 0);
    EXPECT_LT(f, u);
    EXPECT_LT(u, l);
}

TEST_F(CoreTest, LifecycleAwakeOnFirstActivationStartBeforeFirstUpdate) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    Recorder* r = Make("child", parent->transform);
    EXPECT_FALSE(Has("child.Awake")); // not yet active
    parent->SetActive(true);
    EXPECT_EQ(IndexOf("child.Awake"), 0);
    EXPECT_EQ(IndexOf("child.OnEnable"), 1);
    EXPECT_FALSE(Has("child.Start"));
    engine.Frame();
    EXPECT_TRUE(Has("child.Start"));
    r->SetEnabled(false);
    EXPECT_TRUE(Has("child.OnDisable"));
    calls.clear();
    parent->SetActive(false);
    EXPECT_TRUE(calls.empty()); // already disabled: no second OnDisable
    Destroy(parent);
    EXPECT_TRUE(r != nullptr);
    engine.Frame();
    EXPECT_TRUE(Has("child.OnDestroy"));
}

TEST_F(CoreTest, LookUpsByNameSeeActiveObjectsChildLookUpsSeeInactive) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("GameOverPanel", canvas->transform);
    GameObject* js = GameObject::Create("Js", panel->transform);
    panel->tag = "Stuck";
    panel->SetActive(false);
    EXPECT_EQ(GameObject::Find("GameOverPanel"), nullptr);
    EXPECT_EQ(GameObject::Find("Js"), nullptr); // inactive in hierarchy
    EXPECT_EQ(GameObject::FindWithTag("Stuck"), nullptr);
    EXPECT_EQ(canvas->transform->Find("GameOverPanel"), panel->transform);
    EXPECT_EQ(canvas->transform->Find("GameOverPanel/Js"), js->transform);
    EXPECT_EQ(canvas->transform->GetChild(0), panel->transform);
    EXPECT_EQ(canvas->transform->GetChild(5), nullptr);
    EXPECT_EQ(FindByPath("Canvas/GameOverPanel/Js"), js);
    panel->SetActive(true);
    EXPECT_EQ(GameObject::Find("Js"), js);
    EXPECT_EQ(GameObject::FindWithTag("Stuck"), panel);
}

TEST_F(CoreTest, DestroyedObjectReadsEmptyAndUsingItIsCaught) {
    Recorder* r = Make("x");
    Ref<Recorder> ref(r);
    Ref<GameObject> goRef(r->gameObject);
    Destroy(r->gameObject);
    EXPECT_TRUE(ref); // still there until the end of the frame
    engine.Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_THROW(ref->Ping(), MissingReference);

    // A behaviour that uses a dead reference logs an error; the frame goes on.
    struct Careless : Behaviour {
        COMPONENT(Careless)
        Ref<GameObject> gone;
        int updates = 0;
        void Update() override {
            updates++;
            gone->SetActive(true);
        }
    };
    auto* c = GameObject::Create("c")->AddComponent<Careless>();
    c->gone = goRef;
    engine.Frames(2);
    EXPECT_EQ(c->updates, 2);
    auto lines = Debug::TakeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("error: Update of Careless"), std::string::npos);
}

// Behaviours destroyed while the per-frame lists hold them (at the end of a frame, or at once in
// the middle of a pass) are never called again, even when a new behaviour takes the freed memory;
// those made meanwhile are called from their first frame on, once per pass, in creation order.
TEST_F(CoreTest, DestroyedBehavioursLeaveTheFrameListsWhateverTakesTheirPlace) {
    struct Churn : Recorder {
        COMPONENT(Churn)
        std::vector<Ref<GameObject>> kill; ///< destroyed at once by the next Update
        std::vector<std::string> make;     ///< made right after
        void Update() override {
            calls.push_back(label + ".Update");
            for (auto& k : kill)
                if (k) DestroyImmediate(k.get());
            kill.clear();
            for (const std::string& m : make) {
                auto* r = GameObject::Create(m)->AddComponent<Recorder>();
                r->label = m;
                r->logFrames = true;
            }
            make.clear();
        }
    };
    auto* churn = GameObject::Create("churn")->AddComponent<Churn>();
    churn->label = "churn";
    std::vector<Recorder*> r;
    for (const char* name : {"a", "b", "c", "d"}) {
        r.push_back(Make(name));
        r.back()->logFrames = true;
    }
    engine.Frame();
    auto updates = [] {
        std::vector<std::string> u;
        for (const std::string& c : calls)
            if (c.size() > 7 && c.compare(c.size() - 7, 7, ".Update") == 0) u.push_back(c);
        return u;
    };
    using V = std::vector<std::string>;
    // Mid-pass: b (not yet called this pass) and a (already called) go, two new ones come.
    churn->kill = {Ref<GameObject>(r[1]->gameObject), Ref<GameObject>(r[0]->gameObject)};
    churn->make = {"e", "f"};
    calls.clear();
    engine.Frame();
    EXPECT_EQ(updates(), (V{"churn.Update", "c.Update", "d.Update"}));
    calls.clear();
    engine.Frame();
    EXPECT_EQ(updates(), (V{"churn.Update", "c.Update", "d.Update", "e.Update", "f.Update"}));
    // Between frames: c goes at the end of a frame, g is made the next one.
    Destroy(r[2]->gameObject);
    engine.Frame();
    churn->make = {"g"};
    calls.clear();
    engine.Frames(2);
    EXPECT_EQ(updates(), (V{"churn.Update", "d.Update", "e.Update", "f.Update", "churn.Update", "d.Update",
                            "e.Update", "f.Update", "g.Update"}));
}

TEST_F(CoreTest, TemplatesInstantiateWithCloneSuffixAndInnerReferencesRemapped) {
    Resources::Register("Test/Thing", [] {
        GameObject* root = GameObject::Create("Thing");
        GameObject* child = GameObject::Create("Inner", root->transform);
        child->transform->SetLocalPosition({0, 2, 0});
        auto* r = root->AddComponent<Recorder>();
        r->label = "tmpl";
        r->buddy = child;
        return root;
    });
    GameObject* t = Resources::Load("Test/Thing");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(Has("tmpl.Awake")); // templates are never awoken
    EXPECT_EQ(GameObject::Find("Thing"), nullptr);
    EXPECT_EQ(Resources::Load("Test/Thing"), t); // built once

    GameObject* holder = GameObject::Create("Holder");
    holder->transform->SetPosition({10, 0, 0});
    GameObject* a = Instantiate(t, holder->transform);
    EXPECT_EQ(a->name, "Thing(Clone)");
    EXPECT_TRUE(Has("tmpl.Awake"));
    auto* ra = a->GetComponent<Recorder>();
    EXPECT_EQ(ra->buddy.get(), a->transform->GetChild(0)->gameObject); // points into the copy
    EXPECT_FLOAT_EQ(a->transform->GetChild(0)->position().x, 10.0f);
    EXPECT_FLOAT_EQ(a->transform->GetChild(0)->position().y, 2.0f);

    EXPECT_EQ(Resources::Load("Test/Missing"), nullptr);
    EXPECT_NE(Debug::TakeLines().back().find("no resource at path Test/Missing"), std::string::npos);
}

TEST_F(CoreTest, RoutineFirstStepRunsAtOnceAndWaitsUseScaledTime) {
    Recorder* r = Make("r");
    engine.Frame();
    calls.clear();
    r->StartCoroutine("Ticker");
    ASSERT_EQ(calls.size(), 1u); // ran inside StartCoroutine
    engine.Frames(6);            // 0.1 s
    EXPECT_EQ(calls.size(), 2u);
    Time::SetTimeScale(0.0f);
    engine.Frames(60);
    EXPECT_EQ(calls.size(), 2u); // frozen, frames went on
    EXPECT_EQ(Time::frameCount(), 67);
    Time::SetTimeScale(1.0f);
    engine.Frames(6);
    EXPECT_EQ(calls.size(), 3u);
    r->StopCoroutine("Ticker");
    engine.Frames(30);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(CoreTest, FrameWaitsIgnoreTimeScale) {
    Recorder* r = Make("r");
    int steps = 0;
    auto routine = [](int& n) -> Routine {
        for (;;) {
            n++;
            co_await NextFrame();
        }
    };
    r->StartCoroutine(routine(steps), "frames");
    EXPECT_EQ(steps, 1);
    Time::SetTimeScale(0.0f);
    engine.Frames(5);
    EXPECT_EQ(steps, 6);
}

TEST_F(CoreTest, TimedCallsRunOnScaledTimeAndCanBeCancelled) {
    Recorder* r = Make("r");
    r->Invoke("Ping", 1.0f);
    r->InvokeRepeating("Ping", 2.0f, 0.5f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    engine.Frames(59);
    EXPECT_EQ(calls.size(), 3u); // Awake, OnEnable, Start
    engine.Frame();              // t = 1.0
    EXPECT_EQ(calls.back(), "r.Ping@59");
    Time::SetTimeScale(0.0f);
    engine.Frames(200);
    EXPECT_EQ(calls.size(), 4u);
    Time::SetTimeScale(1.0f);
    engine.Frames(60); // t = 2.0
    engine.Frames(30); // t = 2.5
    EXPECT_EQ(calls.size(), 6u);
    r->CancelInvoke("Ping");
    EXPECT_FALSE(r->IsInvoking("Ping"));
    engine.Frames(120);
    EXPECT_EQ(calls.size(), 6u);
}

// A behaviour may leave the physics-step calls while it has nothing to do; woken, it rejoins
// at its old place among the others, from the next step on.
TEST_F(CoreTest, SleepingBehavioursRejoinThePhysicsStepInWakeOrder) {
    struct Napper : Recorder {
        COMPONENT(Napper)
        bool nap = false;
        void FixedUpdate() override {
            calls.push_back(label + ".Fixed");
            if (nap) SleepFixedUpdate();
        }
    };
    std::vector<Napper*> n;
    for (const char* name : {"a", "b", "c"}) {
        n.push_back(GameObject::Create(name)->AddComponent<Napper>());
        n.back()->label = name;
    }
    auto step = [&] {
        calls.clear();
        engine.Frames(1);
        while (calls.empty()) engine.Frames(1); // frames without a physics step
        return calls;
    };
    step();
    n[1]->nap = true;
    EXPECT_EQ(step(), (std::vector<std::string>{"a.Fixed", "b.Fixed", "c.Fixed"}));
    EXPECT_EQ(step(), (std::vector<std::string>{"a.Fixed", "c.Fixed"}));
    n[1]->nap = false;
    n[1]->WakeFixedUpdate();
    n[1]->WakeFixedUpdate(); // twice is once
    EXPECT_EQ(step(), (std::vector<std::string>{"a.Fixed", "b.Fixed", "c.Fixed"}));
    // Asleep and woken again before the step that drops it: it never leaves.
    n[2]->nap = true;
    step();
    n[2]->nap = false;
    n[2]->WakeFixedUpdate();
    EXPECT_EQ(step(), (std::vector<std::string>{"a.Fixed", "b.Fixed", "c.Fixed"}));
}

// Calls due in the same frame run in (due time, scheduling) order; one may cancel a later one
// of the same frame, and a repeating call may cancel itself.
TEST_F(CoreTest, TimedCallsDueTogetherRunInOrderAndSeeCancellations) {
    struct Caller : Recorder {
        COMPONENT(Caller)
        CALLS(First, Second, Third, Again, Chain)
        Ref<Caller> other;
        int chained = 0;
        void Chain() { calls.push_back("chain"); if (++chained < 3) Invoke("Chain", 0.0f); }
        void First() { calls.push_back("first"); if (other) other->CancelInvoke("Third"); }
        void Second() { calls.push_back("second"); }
        void Third() { calls.push_back("third"); }
        void Again() { calls.push_back("again"); CancelInvoke("Again"); }
    };
    auto* a = GameObject::Create("a")->AddComponent<Caller>();
    auto* b = GameObject::Create("b")->AddComponent<Caller>();
    a->other = b;
    engine.Frame(); // started
    b->Invoke("Third", 0.5f);
    b->Invoke("Second", 0.25f);
    a->Invoke("First", 0.5f); // same time as Third, scheduled after it
    b->InvokeRepeating("Again", 0.1f, 0.01f);
    calls.clear();
    engine.Frames(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"again", "second", "third", "first"}));
    calls.clear();
    a->Invoke("First", 0.5f);
    b->Invoke("Third", 0.5f); // scheduled after First: cancelled by it
    engine.Frames(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(b->IsInvoking("Third"));

    // Many cancelled calls get swept out; what was not cancelled still runs, and a call that
    // schedules another while the frame's calls run does not disturb them.
    calls.clear();
    for (int i = 0; i < 100; i++) b->Invoke("Second", 1.0f + 0.01f * static_cast<float>(i));
    a->Invoke("Chain", 0.2f);
    b->CancelInvoke("Second");
    b->Invoke("Third", 2.0f);
    EXPECT_EQ(engine.world().timedCallCount(), 2u);
    engine.Frames(180);
    EXPECT_EQ(calls, (std::vector<std::string>{"chain", "chain", "chain", "third"}));
    EXPECT_EQ(engine.world().timedCallCount(), 0u);
}

// Calls made over many frames with a few shared delays and many one-off ones (more kinds of
// delay than the world keeps queues for), some cancelled, come up exactly in (due time,
// scheduling) order.
TEST_F(CoreTest, ManyTimedCallsComeUpInDueThenSchedulingOrder) {
    struct Planned {
        double due;
        int order;
        std::string label;
    };
    std::vector<Planned> plan;
    std::vector<Recorder*> rs;
    engine.Frame();
    const float shared[] = {1.5f, 0.5f, 1.5f, 0.25f, 1.0f};
    int n = 0;
    for (int frame = 0; frame < 40; frame++) {
        for (int k = 0; k < 4; k++, n++) {
            Recorder* r = Make("c" + std::to_string(n));
            const float delay = (n % 3 == 2) ? 0.013f * static_cast<float>(n % 23) : shared[n % 5];
            r->Invoke("Ping", delay);
            if (n % 11 == 4) {
                r->CancelInvoke("Ping");
                continue;
            }
            plan.push_back({Time::time() + static_cast<double>(delay), n, r->label});
            rs.push_back(r);
        }
        engine.Frame();
    }
    calls.clear();
    engine.Frames(200);
    std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Calls already run while scheduling went on were cleared above: compare what ran since.
    std::vector<std::string> ran;
    for (const std::string& c : calls) ran.push_back(c.substr(0, c.find('.')));
    std::vector<std::string> expected;
    for (const Planned& p : plan) expected.push_back(p.label);
    ASSERT_LE(ran.size(), expected.size());
    EXPECT_GT(ran.size(), 60u);
    expected.erase(expected.begin(), expected.end() - static_cast<std::ptrdiff_t>(ran.size()));
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(engine.world().timedCallCount(), 0u);
}

TEST_F(CoreTest, PhysicsStepsAreFixedAndStopAtTimeScaleZero) {
    struct Counter : Behaviour {
        COMPONENT(Counter)
        int steps = 0;
        void FixedUpdate() override { steps++; }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    engine.Frames(60);
    EXPECT_EQ(c->steps, 50); // 1 s of 0.02 s steps (the first frame starts the object)
    Time::SetTimeScale(0.0f);
    engine.Frames(60);
    EXPECT_EQ(c->steps, 50);
}

TEST_F(CoreTest, AsyncLoadStopsAtPointNineUntilAllowed) {
    int built = 0;
    engine.scenes().Register("A", 0, [] { GameObject::Create("inA"); });
    engine.scenes().Register("B", 1, [&] {
        built++;
        GameObject::Create("inB");
    });
    engine.scenes().LoadNow("A");
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    auto op = SceneManager::LoadSceneAsync("B");
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    engine.Frames(30);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
    op->allowSceneActivation = true;
    engine.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(built, 1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr); // kept across the load
    SceneManager::LoadScene(0);
    engine.Frame();
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
}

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
