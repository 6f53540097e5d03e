#pragma once
// Spins a gold piece or ornament by 2 degrees a frame about the world up axis, in its update, so
// that a match plays the same headless and in a window.
//
// A map has some 150 of them. With a GoldSpin on the map they turn in one pass over their
// transforms a frame instead of one update call each (platform/core/Pass.h): a piece joins the
// pass in its first update (turning itself that frame) and is left to it from then on. The pass
// turns each piece exactly as its own update would, in the order they joined, and only while it
// is active and enabled; a piece's turn is seen by nothing else during the frame's updates (a
// coin has no collider and no children), so when in the frame it turns does not matter. Without
// a GoldSpin each piece turns itself.
#include "platform/core/GameObject.h"
#include "platform/core/Pass.h"

class GoldRot : public Behaviour {
public:
    COMPONENT(GoldRot)
    static constexpr float kDegreesPerFrame = 2.0f;

    /// This frame's turn (what its update does).
    void Spin();

protected:
    void Update() override;

private:
    PassSeat seat_;  ///< in the gold pass
};

/// What the gold pass keeps per piece: whether its world turn is a local one.
struct GoldTurning {
    const Transform* holder = nullptr;  ///< its transform's parent when `local` was decided ...
    uint32_t holderVersion = 0;         ///< ... and that parent's version then
    bool local = false;                 ///< its world turn is a local one (WorldTurnIsLocal)
    bool decided = false;               ///< `local` was decided (the first pass decides)
};

/// Turns the gold pieces of its world in one pass a frame (see GoldRot).
class GoldSpin final : public Pass<GoldSpin, GoldRot, GoldTurning> {
public:
    COMPONENT(GoldSpin)

protected:
    void Update() override;
};
