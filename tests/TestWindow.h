#pragma once
// The small hidden window the tests that need a real renderer open: 320 x 180 (unless they ask
// for another size), no vsync, no sound.
#include <memory>
#include <string>
#include "platform/backend/sdl/SdlBackend.h"

/// The window, or nullptr with `error` saying why there is none (no display, no GL).
inline auto MakeTestWindow(std::string& error, int width = 320, int height = 180) {
    SdlBackendOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    options.audio = false;
    return MakeSdlBackend(options, &error);
}
