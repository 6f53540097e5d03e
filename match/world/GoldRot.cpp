#include "match/world/GoldRot.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {
// Which GoldSpin a world's pieces join.
struct GoldSpinOfWorld {
    Ref<GoldSpin> spin;
};

// One frame's turn, worked out once: 150 gold pieces a frame need no sine and cosine each.
const Quaternion kFrameTurn = glm::angleAxis(glm::radians(GoldRot::kDegreesPerFrame), glm::normalize(Vector3(0, 1, 0)));
}  // namespace

void GoldRot::Spin() { transform->Turn(kFrameTurn, Space::World); }

void GoldRot::Update() {
    Spin();
    if (joined_) return;
    if (GoldSpin* spin = GoldSpin::Of(gameObject->world())) {
        spunFrame_ = Time::frameCount();
        spin->Join(this);
        Behaviour::Update();  // the pass turns it from now on
    }
}

GoldSpin* GoldSpin::Of(World& world) {
    GoldSpin* s = world.Local<GoldSpinOfWorld>().spin.get();
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

void GoldSpin::Awake() { gameObject->world().Local<GoldSpinOfWorld>().spin = this; }

void GoldSpin::OnDestroy() {
    // Its pieces have left their own updates: they stop with it.
    GoldSpinOfWorld& of = gameObject->world().Local<GoldSpinOfWorld>();
    if (of.spin.get() == this) of.spin = nullptr;
}

void GoldSpin::Join(GoldRot* piece) {
    piece->joined_ = true;
    pieces_.push_back({piece->handle(), piece, nullptr, 0, false, false, Quaternion(), Quaternion()});
}

void GoldSpin::Update() {
    // As the world's own call lists do: while nothing was destroyed the pointers stay good;
    // after a removal each piece is looked up by its handle once, and the gone are dropped.
    World& world = gameObject->world();
    if (goodAt_ != world.removals()) {
        size_t out = 0;
        for (Piece& p : pieces_)
            if ((p.rot = static_cast<GoldRot*>(ObjectTable::Get(p.h)))) pieces_[out++] = p;
        pieces_.resize(out);
        goodAt_ = world.removals();
    }
    const long long frame = Time::frameCount();
    for (Piece& p : pieces_) {
        GoldRot* rot = p.rot;
        // What the world checks before an update call; a piece that turned itself this frame
        // (it joined in its own update) is not turned twice.
        if (!rot->Turns() || rot->spunFrame_ == frame) continue;
        // A resting piece's holder stays as it was: whether its world turn is a local one is
        // decided again only when the holder (or its version) changed.
        Transform* t = rot->transform;
        Transform* holder = t->parent();
        if (!p.decided || holder != p.holder || (holder && holder->version() != p.holderVersion)) {
            p.decided = true;
            p.holder = holder;
            p.holderVersion = holder ? holder->version() : 0;
            p.local = t->WorldTurnIsLocal();
            if (!p.local) {
                p.holderTurn = holder->rotation();
                p.holderUnturn = glm::inverse(p.holderTurn);
            }
        }
        // What Turn does: the local rotation turned, or the world rotation (the holder's turn on
        // the local one) turned and taken back under the holder. A piece hidden under the map
        // after a swallow waits under a turned holder for 15 s.
        const Quaternion local = t->localRotation();
        if (p.local) t->SetLocalRotation(kFrameTurn * local);
        else t->SetLocalRotation(p.holderUnturn * (kFrameTurn * (p.holderTurn * local)));
    }
}
