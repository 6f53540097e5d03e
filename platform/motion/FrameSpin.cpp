#include "platform/motion/FrameSpin.h"

#include <algorithm>
#include <vector>
#include "platform/engine/Engine.h"

namespace FrameSpin {
namespace {

struct Entry {
    const Engine* engine;
    Handle transform;
    float degreesPerFrame;
    long long appliedFrame; ///< the frame whose turn is the last one on the transform
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> list;
    return list;
}

/// The last frame whose behaviour calls have run (or are running).
long long LastFrame() {
    const auto& clock = Engine::Get().clock;
    return clock.inFrame ? clock.frameCount : clock.frameCount - 1;
}

/// Turns t by the frames since the entry's last application, up to the last frame.
void Catch(Entry& e, Transform* t) {
    const long long now = LastFrame();
    if (now > e.appliedFrame) {
        t->Rotate(vec3::up, e.degreesPerFrame * static_cast<float>(now - e.appliedFrame), Space::World);
        e.appliedFrame = now;
    }
}

} // namespace

void Add(Transform* t, float degreesPerFrame) {
    if (!t || !Engine::Exists()) return;
    const Engine* engine = &Engine::Get();
    auto& list = Entries();
    for (Entry& e : list)
        if (e.transform == t->handle()) {
            Catch(e, t);
            e.degreesPerFrame = degreesPerFrame;
            return;
        }
    // Engines that end take their objects with them: drop what is gone now and then (a
    // headless run never applies, so nothing else would).
    static size_t sweepAt = 1024;
    if (list.size() >= sweepAt) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !ObjectTable::Get(e.transform); }),
                   list.end());
        sweepAt = std::max<size_t>(1024, 2 * list.size());
    }
    // The first turn is the frame under way, or the next one between frames.
    list.push_back({engine, t->handle(), degreesPerFrame, Engine::Get().clock.frameCount - 1});
}

void Remove(Transform* t) {
    if (!t) return;
    auto& list = Entries();
    for (size_t i = 0; i < list.size(); i++)
        if (list[i].transform == t->handle()) {
            if (Engine::Exists() && list[i].engine == &Engine::Get()) Catch(list[i], t);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void Apply() {
    if (!Engine::Exists()) return;
    const Engine* engine = &Engine::Get();
    auto& list = Entries();
    size_t out = 0;
    for (size_t i = 0; i < list.size(); i++) {
        Entry e = list[i];
        auto* t = static_cast<Transform*>(ObjectTable::Get(e.transform));
        if (!t) continue; // gone
        if (e.engine == engine) Catch(e, t);
        list[out++] = e;
    }
    list.resize(out);
}

size_t Count() {
    if (!Engine::Exists()) return 0;
    const Engine* engine = &Engine::Get();
    return static_cast<size_t>(std::count_if(Entries().begin(), Entries().end(), [engine](const Entry& e) {
        return e.engine == engine && ObjectTable::Get(e.transform);
    }));
}

} // namespace FrameSpin
