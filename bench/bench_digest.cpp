// Not a timing: the proof that a speed change left the game as it was. MatchTransformDigest/map
// plays the autopilot's match on that map (seed 7, as FullMatchHeadless does) and hashes, every
// second, the bits of every object's transforms (local and world position and rotation, local
// scale, name, active flag, in hierarchy order, inactive ones too). It prints one line per map,
//   DIGEST map 1 6dd18674f4c2f708
// which must come out the same before and after a change that means to keep behaviour. With
// TORNADO_DIGEST_OUT=prefix each second's hash goes to prefix.<map> too, to find where two runs
// part:
//   build/bin/tornado-bench --benchmark_filter=MatchTransformDigest
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include "bench/Autopilot.h"
#include "content/Content.h"
#include "platform/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/engine/Engine.h"
#include "state/AllManager.h"

namespace {

uint64_t Mix(uint64_t h, const void* p, size_t n) {  // FNV-1a
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

uint64_t HashObjects(World& world) {
    uint64_t h = 1469598103934665603ull;
    world.ForEachObject(
        [&h](GameObject* go) {
            const Transform* t = go->transform;
            const Vector3 p = t->localPosition(), s = t->localScale(), wp = t->position();
            const Quaternion q = t->localRotation(), wq = t->rotation();
            const bool active = go->activeSelf();
            h = Mix(h, go->name.data(), go->name.size());
            h = Mix(h, &p, sizeof p);
            h = Mix(h, &q, sizeof q);
            h = Mix(h, &s, sizeof s);
            h = Mix(h, &wp, sizeof wp);
            h = Mix(h, &wq, sizeof wq);
            h = Mix(h, &active, sizeof active);
            return true;
        },
        true);
    return h;
}

void BM_MatchTransformDigest(benchmark::State& state) {
    const int mapId = static_cast<int>(state.range(0));
    const char* prefix = std::getenv("TORNADO_DIGEST_OUT");
    FILE* out = prefix ? std::fopen((std::string(prefix) + "." + std::to_string(mapId)).c_str(), "w") : nullptr;
    uint64_t digest = 1469598103934665603ull;
    for (auto _ : state) {
        Debug::SetEcho(false);
        Device::SetPersistentDataPath("/tmp/tornado-bench-digest");
        AllManager::ResetToDefaults();
        AllManager::mapId = mapId;
        auto engine = std::make_unique<Engine>(MakeNullBackend(), 7);
        InstallPresentation(*engine);
        RegisterContent(*engine);
        engine->scenes().LoadNow("MainScene");
        bench::Autopilot pilot(*engine);
        for (int f = 0; f < 181 * 60; ++f) {
            pilot.Steer();
            engine->Frame();
            if (f % 60 != 59) continue;
            const uint64_t second = HashObjects(engine->world());
            digest = Mix(digest, &second, sizeof second);
            if (out) std::fprintf(out, "%d %016llx\n", f, static_cast<unsigned long long>(second));
        }
        Debug::TakeLines();
    }
    if (out) std::fclose(out);
    std::printf("DIGEST map %d %016llx\n", mapId, static_cast<unsigned long long>(digest));
}
BENCHMARK(BM_MatchTransformDigest)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
