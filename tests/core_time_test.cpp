// The runtime's clock: routines and their waits, timed calls and their order, sleeping behaviours
// and fixed physics steps.
#include "tests/CoreFixture.h"

using namespace coretest;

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
