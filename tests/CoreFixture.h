/*
 * Gives the runtime tests a text log of lifecycle calls, so that order can be checked by comparing
 * strings. A test makes objects with Make, runs the engine, then looks in `calls` with Has or
 * IndexOf. The list is shared by all recorders, so entries of several objects stand in the order
 * they happened, and SetUp empties it before each test.
 */
#pragma once
// The runtime tests' fixture: an engine on the null backend and a behaviour that records every
// call the runtime makes on it, in order.
#include <algorithm>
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

namespace coretest {

inline std::vector<std::string> calls;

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
        // Has no end of its own. The entry comes before the wait, so the first tick is recorded
        // without the 0.1 s delay.
        for (;;) {
            calls.push_back(label + ".tick@" + std::to_string(Time::frameCount()));
            co_await WaitForSeconds(0.1f);
        }
    }
    // While false, the three per-frame callbacks record nothing.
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
        // Set after AddComponent returns, so a callback run inside AddComponent records under the
        // default "r".
        r->label = label;
        return r;
    }
};

inline bool Has(const std::string& s) { return std::find(calls.begin(), calls.end(), s) != calls.end(); }
// Gives the first match. A missing entry gives -1, which compares as earlier than any real one.
inline int IndexOf(const std::string& s) {
    auto it = std::find(calls.begin(), calls.end(), s);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

}  // namespace coretest
