// Contacts: which pairs overlap after each step, and the enter and leave reports.
//
// Promises: only pairs with at least one collider of a moving body are tested (a moving one
// against the grid, which holds the static and kinematic ones, and against the other moving ones),
// never two colliders of one body. A static or kinematic collider met in the grid has its shape
// brought up to date first (ColliderStore::Fresh). The pairs are diffed against the last step's: enters and
// leaves come in (earlier serial, later serial) order, one merge of two sorted lists. A collider
// that stops taking part loses its contacts without a report; one that stops during the reports
// gets no further reports in that step.
#include <algorithm>
#include "platform/physics/ColliderStore.h"
#include "platform/physics/PhysicsWorld.h"

using physics::ColliderStore;

namespace {

void AddPair(const ColliderStore& s, std::vector<PhysicsWorld::Impl::Pair>& out, int i, int j) {
    const uint64_t si = s.slots[i].serial, sj = s.slots[j].serial;
    if (si < sj) out.push_back({si, sj, i, j});
    else out.push_back({sj, si, j, i});
}

void TestPair(const ColliderStore& s, std::vector<PhysicsWorld::Impl::Pair>& out, int i, int j) {
    const physics::Slot& a = s.slots[i];
    const physics::Slot& b = s.slots[j];
    if (a.body && a.body == b.body) return; // parts of one body never touch each other
    if (a.box.Intersects(b.box) && geom::Overlap(a.shape, b.shape)) AddPair(s, out, i, j);
}

} // namespace

void PhysicsWorld::Impl::FindPairs(std::vector<Pair>& out) {
    ColliderStore& s = store;
    out.clear();
    validMovers.clear();
    for (int m : s.movers)
        if (s.slots[m].valid) validMovers.push_back(m);
    // moving against what the grid holds
    for (int m : validMovers) {
        const uint32_t st = s.grid.NewStamp();
        s.grid.listing(m).stamp = st;
        const Bounds& mb = s.slots[m].box;
        auto visit = [&](int j) {
            grid::Listing& l = s.grid.listing(j);
            if (l.stamp == st) return; // met in another cell already
            l.stamp = st;
            if (!mb.Intersects(l.fatBox)) return;
            if (s.Fresh(j)) TestPair(s, out, m, j);
        };
        grid::ForEachBucket(grid::RectOf(mb), [&](int b) {
            for (int j : s.grid.bucket(b)) visit(j);
        });
        for (int j : s.grid.large()) visit(j);
    }
    s.FinishWalk();
    // moving against moving: sweep along x
    sortedMovers = validMovers;
    std::sort(sortedMovers.begin(), sortedMovers.end(),
              [&s](int a, int b) { return s.slots[a].box.min.x < s.slots[b].box.min.x; });
    for (size_t i = 0; i < sortedMovers.size(); i++) {
        const float maxX = s.slots[sortedMovers[i]].box.max.x;
        for (size_t k = i + 1; k < sortedMovers.size() && s.slots[sortedMovers[k]].box.min.x <= maxX; k++)
            TestPair(s, out, sortedMovers[i], sortedMovers[k]);
    }
    std::sort(out.begin(), out.end());
}

void PhysicsWorld::Impl::DropContactsOf(int i) {
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(), [i](const Pair& p) { return p.ia == i || p.ib == i; }),
                   contacts.end());
}

void PhysicsWorld::Step(const ContactCallback& report) {
    Impl& w = *impl_;
    if (w.inStep) return; // a handler stepping physics again does nothing
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{w.inStep};
    w.inStep = true;

    ColliderStore& s = w.store;
    s.SyncForStep();
    // Contacts of colliders that stopped taking part go without a report.
    w.contacts.erase(std::remove_if(w.contacts.begin(), w.contacts.end(),
                                    [&s](const Impl::Pair& p) {
                                        return !s.Current(p.ia, p.sa) || !s.Current(p.ib, p.sb) || !s.hot[p.ia].live ||
                                               !s.hot[p.ib].live;
                                    }),
                     w.contacts.end());
    w.FindPairs(w.next);

    // Both lists are sorted: one merge gives the enters and leaves in pair order.
    w.events.clear();
    size_t i = 0, k = 0;
    while (i < w.contacts.size() || k < w.next.size()) {
        if (k == w.next.size() || (i < w.contacts.size() && w.contacts[i] < w.next[k])) {
            w.events.push_back({w.contacts[i++], false});
        } else if (i == w.contacts.size() || w.next[k] < w.contacts[i]) {
            w.events.push_back({w.next[k++], true});
        } else {
            i++;
            k++;
        }
    }
    w.contacts.swap(w.next);
    if (!report) return;

    // Handlers may disable, deactivate, destroy or create colliders: look every slot up again.
    for (size_t e = 0; e < w.events.size(); e++) {
        const Impl::Event ev = w.events[e];
        if (!s.Current(ev.pair.ia, ev.pair.sa) || !s.Current(ev.pair.ib, ev.pair.sb)) continue;
        Collider* a = s.hot[ev.pair.ia].c;
        Collider* b = s.hot[ev.pair.ib].c;
        if (!a->isLive() || !b->isLive()) continue;
        report(*a, *b, ev.enter);
    }
}

size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }
