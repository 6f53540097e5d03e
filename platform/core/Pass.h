#pragma once
// Passes: one behaviour that steps every member of a kind in one loop a frame, in the order they
// joined, instead of one update call each (the spinning gold pieces, the route movers, the
// bobbing boats). A member does its own first step in its own update and joins the live pass of
// its world there (TakeOver); the pass steps it from the next frame on, with the checks the world
// makes before an update call (TakesPart).
//
//   PassSeat        the member's side: whether it joined. A copy of a member (Instantiate) has
//                   not joined anything, so the seat is not copied.
//   PassMembers     the pass's side: the members in join order, by handle and pointer, with the
//                   frame each joined in. While the world destroyed nothing the pointers stay
//                   good; after a removal each member is looked up by its handle once and the gone
//                   are dropped (as the world's own call lists do).
//   Pass<P, T, X>   the base of a pass P over members of type T (X: what it keeps per member):
//                   the live pass of a world (Of), registered while it lives; a copy of a pass
//                   has no members (they joined the original).
#include <variant>
#include <vector>
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

struct PassSeat {
    bool joined = false;

    PassSeat() = default;
    PassSeat(const PassSeat&) {}
    PassSeat& operator=(const PassSeat&) { return *this; }
};

/// What the world checks before it calls a member's update: enabled, its object active.
inline bool TakesPart(const Behaviour& member) { return member.isEnabled() && member.gameObject->activeInHierarchy(); }

template <class T, class Extra>
class PassMembers {
public:
    struct Member {
        Handle h;
        T* live;             ///< good while the world's removal count stands where the list says
        long long joinedAt;  ///< the frame it joined in (and stepped itself)
        Extra extra;         ///< what the pass keeps per member
    };

    PassMembers() = default;
    PassMembers(const PassMembers&) {}
    PassMembers& operator=(const PassMembers&) = delete;

    void Add(T* m, long long frame) { members_.push_back({m->handle(), m, frame, Extra{}}); }
    size_t size() const { return members_.size(); }
    /// The members still alive, in join order.
    std::vector<Member>& Live(const World& world) {
        if (goodAt_ != world.removals()) {
            size_t out = 0;
            for (Member& m : members_)
                if ((m.live = static_cast<T*>(ObjectTable::Get(m.h)))) members_[out++] = m;
            members_.resize(out);
            goodAt_ = world.removals();
        }
        return members_;
    }

private:
    std::vector<Member> members_;
    uint64_t goodAt_ = ~0ull;
};

namespace passes {
template <class P> struct Registered {
    Ref<P> pass;
};
}  // namespace passes

template <class P, class T, class Extra>
class Pass : public Behaviour {
public:
    /// The live pass of type P of `world` (switched on, its object active), or nullptr.
    static P* Of(World& world) {
        P* p = world.Local<passes::Registered<P>>().pass.get();
        return p && p->isActiveAndEnabled() ? p : nullptr;
    }
    /// Members in the pass.
    size_t Count() const { return members_.size(); }
    /// Called in a member's own update after its own step: hands the member over to the live
    /// pass of its world, if there is one. True when it did: the update has nothing more to do
    /// then and leaves the world's calls (Behaviour::Update).
    static bool TakeOver(T* member, PassSeat& seat) {
        if (seat.joined) return false;
        World& world = member->gameObject->world();
        P* pass = Of(world);
        if (!pass) return false;
        seat.joined = true;
        pass->members_.Add(member, world.clock.frameCount);
        return true;
    }

protected:
    /// Calls step(member, what the pass keeps for it) for each member to step this frame: alive,
    /// taking part, and not one that joined this very frame (it stepped itself then).
    template <class F> void StepMembers(F&& step) {
        World& world = gameObject->world();
        const long long frame = world.clock.frameCount;
        for (auto& m : members_.Live(world))
            if (TakesPart(*m.live) && m.joinedAt != frame) step(*m.live, m.extra);
    }

    void Awake() override { Registration() = static_cast<P*>(this); }
    // Its members have left their own updates: they stop with it.
    void OnDestroy() override {
        if (Registration().get() == this) Registration() = nullptr;
    }
    PassMembers<T, Extra> members_;

private:
    Ref<P>& Registration() { return gameObject->world().template Local<passes::Registered<P>>().pass; }
};
