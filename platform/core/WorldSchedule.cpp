// A world's timed calls (Invoke, InvokeRepeating) and routines (StartCoroutine). Timed calls due
// in a frame run in (due time, order of scheduling); those scheduled meanwhile wait for the next
// frame. Calls with the same delay keep their order in a lane of their own, the rest go on one
// heap. A routine's first step runs at once; later steps run once a frame while what it waits
// for has come. A call or routine whose behaviour is gone is dropped.
#include <algorithm>
#include "platform/core/Report.h"
#include "platform/core/WorldGuard.h"

// ---- timed calls --------------------------------------------------------------------------------

namespace {
// The heap keeps the earliest (due time, order of scheduling) on top.
template <class T> bool LaterCall(const T& a, const T& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
} // namespace

void World::AddTimedCall(Behaviour* owner, std::string name, float delay, float repeat) {
    uint32_t slot;
    if (!timedFree_.empty()) {
        slot = timedFree_.back();
        timedFree_.pop_back();
    } else {
        slot = static_cast<uint32_t>(timedPool_.size());
        timedPool_.emplace_back();
    }
    TimedCall& t = timedPool_[slot];
    t.owner = owner->handle();
    t.name = std::move(name);
    t.repeat = repeat;
    t.cancelled = false;
    t.used = true;
    const float wait = std::max(0.0f, delay);
    PushTimed({clock.time + wait, seq_++, slot}, wait);
}

void World::PushTimed(const TimedKey& key, float delay) {
    auto lane = std::find_if(lanes_.begin(), lanes_.end(), [delay](const TimedLane& l) { return l.delay == delay; });
    if (lane != lanes_.end() && (lane->head == lane->keys.size() || !LaterCall(lane->keys.back(), key))) {
        lane->keys.push_back(key);
        return;
    }
    if (lane == lanes_.end() && lanes_.size() < kMaxTimedLanes) {
        lanes_.push_back(TimedLane{delay, {key}, 0});
        return;
    }
    timed_.push_back(key);
    std::push_heap(timed_.begin(), timed_.end(), LaterCall<TimedKey>);
}

bool World::PopTimedDue(double limit, TimedKey& out) {
    const TimedKey* best = timed_.empty() ? nullptr : &timed_.front();
    TimedLane* from = nullptr;
    for (TimedLane& lane : lanes_) {
        if (lane.head == lane.keys.size()) continue;
        const TimedKey& k = lane.keys[lane.head];
        if (!best || LaterCall(*best, k)) {
            best = &k;
            from = &lane;
        }
    }
    if (!best || best->due > limit) return false;
    out = *best;
    if (!from) {
        std::pop_heap(timed_.begin(), timed_.end(), LaterCall<TimedKey>);
        timed_.pop_back();
    } else if (++from->head == from->keys.size()) {
        from->keys.clear();
        from->head = 0;
    } else if (from->head >= 256 && from->head * 2 > from->keys.size()) {
        from->keys.erase(from->keys.begin(), from->keys.begin() + static_cast<std::ptrdiff_t>(from->head));
        from->head = 0;
    }
    return true;
}

size_t World::scheduledTimed() const {
    size_t n = timed_.size();
    for (const TimedLane& lane : lanes_) n += lane.keys.size() - lane.head;
    return n;
}

void World::FreeTimedSlot(uint32_t slot) {
    timedPool_[slot].used = false;
    timedFree_.push_back(slot);
}

void World::CancelTimedCalls(Behaviour* owner, std::string_view name, bool all) {
    // Scheduled and running calls alike; a cancelled slot stays taken until its heap entry
    // comes up (or is swept), so an entry never points at a reused slot.
    for (TimedCall& t : timedPool_) {
        if (!t.used || t.cancelled || t.owner != owner->handle() || !(all || t.name == name)) continue;
        t.cancelled = true;
        cancelledTimed_++;
    }
}

bool World::HasTimedCall(const Behaviour* owner, std::string_view name) const {
    return std::any_of(timedPool_.begin(), timedPool_.end(), [&](const TimedCall& t) {
        return t.used && !t.cancelled && t.owner == owner->handle() && t.name == name;
    });
}

size_t World::timedCallCount() const {
    return static_cast<size_t>(
        std::count_if(timedPool_.begin(), timedPool_.end(), [](const TimedCall& t) { return t.used && !t.cancelled; }));
}

void World::RunTimedCalls() {
    const double now = clock.time;
    if (!dueNow_.empty()) return; // called again from inside a timed call: the batch runs once
    // Those due now, in (due time, order of scheduling). Calls scheduled meanwhile wait for the
    // next frame, even when due at once.
    for (TimedKey key; PopTimedDue(now + 1e-6, key);) dueNow_.push_back(key);
    for (size_t i = 0; i < dueNow_.size(); i++) {
        const TimedKey key = dueNow_[i];
        // No reference into the pool is held across the call: the call may schedule more.
        TimedCall& t = timedPool_[key.slot];
        if (t.cancelled) {
            cancelledTimed_--;
            FreeTimedSlot(key.slot);
            continue;
        }
        auto* b = static_cast<Behaviour*>(ObjectTable::Get(t.owner));
        if (!b) {
            FreeTimedSlot(key.slot);
            continue;
        }
        const std::string name = t.name;
        if (t.repeat > 0.0f) {
            // Back on the heap before the call, where CancelInvoke in the call can find it.
            timed_.push_back({key.due + t.repeat, key.seq, key.slot});
            std::push_heap(timed_.begin(), timed_.end(), LaterCall<TimedKey>);
        } else {
            FreeTimedSlot(key.slot);
        }
        Guard("a timed call", b, [&] {
            if (!b->CallByName(name)) Report::Error("no method named " + name + " on " + b->TypeName());
        });
    }
    dueNow_.clear();
    // Cancelled calls wait in the heap until their time; sweep them out if they pile up.
    if (cancelledTimed_ > 64 && cancelledTimed_ * 2 > scheduledTimed()) {
        auto sweep = [this](const TimedKey& k) {
            if (!timedPool_[k.slot].cancelled) return false;
            FreeTimedSlot(k.slot);
            return true;
        };
        timed_.erase(std::remove_if(timed_.begin(), timed_.end(), sweep), timed_.end());
        std::make_heap(timed_.begin(), timed_.end(), LaterCall<TimedKey>);
        for (TimedLane& lane : lanes_) { // order kept: what stays is still sorted
            lane.keys.erase(lane.keys.begin(), lane.keys.begin() + static_cast<std::ptrdiff_t>(lane.head));
            lane.head = 0;
            lane.keys.erase(std::remove_if(lane.keys.begin(), lane.keys.end(), sweep), lane.keys.end());
        }
        cancelledTimed_ = 0;
    }
}

// ---- routines ---------------------------------------------------------------------------------

void World::AddRoutine(Behaviour* owner, std::string name, Routine routine) {
    // The first step runs at once, outside the list: it may start other routines.
    uint64_t seq = seq_++;
    routines_.push_back({owner->handle(), std::move(name), Routine(), seq});
    Guard("a routine", owner, [&] { routine.Resume(); });
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineEntry& e) { return e.seq == seq; });
    if (it == routines_.end()) return;
    if (routine.done()) it->stopped = true;
    it->routine = std::move(routine);
}

void World::StopRoutines(Behaviour* owner, std::string_view name, bool all) {
    for (auto& r : routines_)
        if (r.owner == owner->handle() && (all || r.name == name)) r.stopped = true;
}

size_t World::routineCount() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (!r.stopped && !r.routine.done()) n++;
    return n;
}

void World::RunRoutines() {
    double now = clock.time;
    long long frame = clock.frameCount;
    std::vector<uint64_t> ready;
    for (auto& r : routines_) {
        if (r.stopped || r.routine.done()) continue;
        auto& p = r.routine.promise();
        bool ok = p.wait == Routine::Wait::None || (p.wait == Routine::Wait::Frame && frame >= p.resumeFrame) ||
                  (p.wait == Routine::Wait::Seconds && now >= p.resumeAt - 1e-6);
        if (ok) ready.push_back(r.seq);
    }
    for (uint64_t seq : ready) {
        auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineEntry& e) { return e.seq == seq; });
        if (it == routines_.end() || it->stopped) continue;
        auto* b = static_cast<Behaviour*>(ObjectTable::Get(it->owner));
        if (!b) {
            it->stopped = true;
            continue;
        }
        // Move the routine out while it runs so that routines started inside it can't move it.
        Routine running = std::move(it->routine);
        Guard("a routine", b, [&] { running.Resume(); });
        it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineEntry& e) { return e.seq == seq; });
        if (it == routines_.end()) continue;
        if (running.done()) it->stopped = true;
        it->routine = std::move(running);
    }
}
