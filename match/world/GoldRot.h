#pragma once
// Spins a gold piece or ornament by 2 degrees a frame about the world up axis, in its update, so
// that a match plays the same headless and in a window.
//
// A map has some 150 of them. With a GoldSpin on the map they turn in one pass over their
// transforms a frame instead of one update call each: a piece joins the pass in its first update
// (turning itself that frame) and is left to it from then on. The pass turns each piece exactly
// as its own update would, in the order they joined, and only while it is active and enabled; a
// piece's turn is seen by nothing else during the frame's updates (a coin has no collider and no
// children), so when in the frame it turns does not matter. Without a GoldSpin each piece turns
// itself.
#include <vector>
#include "platform/core/GameObject.h"

class GoldSpin;

class GoldRot : public Behaviour {
public:
    COMPONENT(GoldRot)
    static constexpr float kDegreesPerFrame = 2.0f;

    /// This frame's turn (what its update does).
    void Spin();

protected:
    void Update() override;

private:
    friend class GoldSpin;
    /// What the world checks before it calls an update.
    bool Turns() const { return enabled_ && gameObject->activeInHierarchy(); }
    bool joined_ = false;      ///< turned by the world's GoldSpin from now on
    long long spunFrame_ = -1; ///< the frame it joined the pass (it turned itself then)
};

/// Turns the gold pieces of its world in one pass a frame (see GoldRot).
class GoldSpin final : public Behaviour {
public:
    COMPONENT(GoldSpin)

    /// The live GoldSpin of `world`, or nullptr.
    static GoldSpin* Of(World& world);
    /// Takes over a piece's turns (it has turned this frame already).
    void Join(GoldRot* piece);
    /// Pieces in the pass.
    size_t Count() const { return pieces_.size(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Piece {
        Handle h;
        GoldRot* rot;               ///< good while the world's removal count stands at goodAt_
        const Transform* holder;    ///< its transform's parent when `local` was decided ...
        uint32_t holderVersion;     ///< ... and that parent's version then
        bool local;                 ///< its world turn is a local one (WorldTurnIsLocal)
        bool decided;               ///< `local` was decided (the first pass decides)
        /// Otherwise the holder's world rotation and its inverse, as the world turn reads them:
        /// a piece's turn is unturn * (turn of the frame * (turn * local)).
        Quaternion holderTurn;
        Quaternion holderUnturn;
    };
    std::vector<Piece> pieces_;
    uint64_t goodAt_ = ~0ull;
};
