#pragma once
// The trigger physics tests' fixture: a real engine on the null backend, colliders made in one
// line, and each step's enter/leave reports as text.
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

namespace physicstest {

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

}  // namespace physicstest
