#pragma once
// The ambient world tests' fixture: an engine on the null backend with the audio manager, a
// stand-in player tornado whose level and place the tests set, and creatures made to order.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/Creatures.h"
#include "content/MapLoader.h"
#include "content/Templates.h"
#include "match/hud/LevelBadges.h"
#include "match/rivals/Enemy_Control.h"
#include "match/rivals/GoManage.h"
#include "platform/ui/UI.h"
#include "match/player/Object_Control.h"
#include "match/player/Player_Control.h"
#include "match/world/Chick_Control.h"
#include "match/world/CreatureCrowd.h"
#include "match/world/Destroy.h"
#include "match/world/GoldRot.h"
#include "match/world/ObjectFloat.h"
#include "match/world/ObjectShake.h"
#include "match/world/OrdinaryPerson_Control.h"
#include "match/world/ReactiveSpinner.h"
#include "match/world/Rotate.h"
#include "match/world/SoldierPerson_Control.h"
#include "match/world/WinCanRot.h"
#include "platform/anim/Animator.h"
#include "platform/Runtime.h"
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "tests/TestWindow.h"
#include "platform/render/Components.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/device/Log.h"
#include "platform/motion/PathMover.h"
#include "platform/physics/Collider.h"
#include "services/AudioManager.h"
#include "state/AllManager.h"

namespace worldtest {

inline constexpr float kPi = 3.14159265f;

class WorldScene : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    GameObject* playerGo = nullptr;
    Player_Control* player = nullptr;
    /// Scream cues sounding now.
    int Screams() const { return static_cast<int>(GameObject::FindGameObjectsWithTag("Scream").size()); }

    void SetUp() override {
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        engine = std::make_unique<Engine>(MakeNullBackend(), 3);
        Resources::Register("Audio/ScreanAudio", [] {
            GameObject* cue = GameObject::Create("ScreanAudio");
            cue->tag = "Scream";
            return cue;
        });
        GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        // The player's tornado: only its level and its place matter here.
        playerGo = GameObject::Create("Player");
        playerGo->tag = "Player";
        playerGo->AddComponent<BoxCollider>()->size = Vector3(2.0f);
        playerGo->AddComponent<MovingBody>();
        player = playerGo->AddComponent<Player_Control>();
        player->SetEnabled(false);
        playerGo->transform->SetPosition(Vector3(0.0f, 0.0f, -150.0f));
        engine->Frame();
    }
    void TearDown() override { engine.reset(); }

    /// A creature of `kind` ("chick", "cow", "person", "soldier") at `at`, facing +z, with its
    /// animator and collider, started.
    template <class T>
    T* Creature(const std::string& name, Vector3 at = Vector3(0.0f), int stateNum = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(at);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.7f;
        capsule->center = Vector3(0.0f, 0.85f, 0.0f);
        // Too big to swallow: a touch is only a touch here.
        go->AddComponent<Object_Control>()->ObjectType = GameObjectType::SuperBigBuliding;
        go->AddComponent<Animator>();
        T* c = go->AddComponent<T>();
        if constexpr (std::is_same_v<T, SoldierPerson_Control>) c->StateNum = stateNum;
        return c;
    }
    /// Puts the player `d` units from `c`, `angle` degrees off the creature's forward (+z).
    void PlaceOff(FleeingCreature* c, float d, float angle) {
        const Vector3 at = c->transform->position();
        const float a = angle * kPi / 180.0f;
        playerGo->transform->SetPosition(at + Vector3(std::sin(a), 0.0f, std::cos(a)) * d);
    }
    int Anim(FleeingCreature* c, const char* param) { return c->atr ? c->atr->GetInteger(param) : -1; }
};

}  // namespace worldtest
