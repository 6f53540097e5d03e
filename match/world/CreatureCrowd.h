#pragma once
// Steps the map's fleeing creatures, so that a city of a thousand people costs only the few near
// the tornado. Every frame it finds the creatures within reach of the player (a sphere query on
// the "Creature" layer), steps them and the ones still awake (running, being swallowed, hidden,
// touched), and lets each sleep again once its step would change nothing: calm, idle, its
// collider on and out of reach. A contact or a re-enable wakes a creature.
//
// The result is the same as every creature stepping itself every frame: a sleeping creature's
// step is a no-op, and the order of the creatures' steps does not matter (each moves only itself).
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

class FleeingCreature;

class CreatureCrowd final : public Behaviour {
public:
    static inline Ref<CreatureCrowd> _instance;
    static constexpr int kLayer = 8;  ///< "Creature"

    /// Takes over a creature's steps (from its first frame; it is stepped at once).
    void Join(FleeingCreature* c);
    /// Steps the creature every frame until it settles.
    void Wake(FleeingCreature* c);
    /// Creatures stepped every frame now.
    size_t AwakeCount() const { return awake_.size(); }

    COMPONENT(CreatureCrowd)

protected:
    void Awake() override;
    void Update() override;

private:
    void Step(FleeingCreature* c, long long frame);

    std::vector<Ref<FleeingCreature>> awake_;
    std::vector<Collider*> hits_;
    float baseReach_ = 7.0f;  ///< the largest reach at level 0 among the members
};
