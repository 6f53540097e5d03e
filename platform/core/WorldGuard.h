#pragma once
// What World.cpp and WorldSchedule.cpp share: a behaviour's callback run so that a throw is
// reported (with the behaviour and its object) and stops nothing else.
#include <exception>
#include "platform/core/World.h"

namespace worldcalls {
[[gnu::cold, gnu::noinline]] void LogCallError(const char* what, Behaviour* b, const std::exception& e);
} // namespace worldcalls

// Inlined into the per-frame passes: the call itself is all that runs when nothing throws.
template <class F>
[[gnu::always_inline]] inline void World::Guard(const char* what, Behaviour* b, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        worldcalls::LogCallError(what, b, e);
    }
}
