#pragma once
// The window the windowed benchmarks draw in: hidden, 1280x720 unless the options say otherwise,
// no vsync, no sound, and Mesa's software renderer with LP_NUM_THREADS=2 unless the environment
// says otherwise. Without a display the benchmark reports an error line and gets nullptr.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include "platform/backend/sdl/SdlBackend.h"

namespace bench {

inline std::unique_ptr<SdlBackend> OpenWindow(benchmark::State& state, SdlBackendOptions options = {}) {
    setenv("LP_NUM_THREADS", "2", 0);
    options.hidden = true;
    options.vsync = false;
    options.audio = false;
    std::string error;
    std::unique_ptr<SdlBackend> backend = MakeSdlBackend(options, &error);
    if (!backend) state.SkipWithError(("no window: " + error).c_str());
    return backend;
}

}  // namespace bench
