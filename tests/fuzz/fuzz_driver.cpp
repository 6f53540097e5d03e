// The automation driver's request lines on any bytes, played on a headless game: every line gets
// one answer, an object with "ok", and a refusal says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "content/Content.h"
#include "platform/Runtime.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
// Made once and kept for the life of the process on purpose. The fuzzer ends with exit(), which
// destroys statics in the reverse order of their making: an engine held by a static would go after
// the registries its world deregisters from (the world list, the UI's canvases, the renderer's
// lists), all made later, on first use. The game's own engines live in main or in a test and are
// gone before exit() runs.
Engine* engine = nullptr;
Driver* driver = nullptr;

// Requests that only take long (many frames) or leave the process are not played.
bool Slow(const std::string& line) {
    const auto request = nlohmann::json::parse(line, nullptr, false);
    if (!request.is_object() || !request.contains("op") || !request["op"].is_string()) return false;
    const std::string op = request["op"].get<std::string>();
    const auto number = [&](const char* key) {
        return request.contains(key) && request[key].is_number() ? request[key].get<double>() : 0.0;
    };
    return op == "quit" || op == "screenshot" || (op == "frames" && !(number("n") <= 3)) ||
           (op == "seconds" && !(number("s") <= 0.05));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseScratchDataFolder();
    engine = new Engine(MakeNullBackend(), 1);
    InstallPresentation(*engine);
    RegisterContent(*engine);
    engine->scenes().LoadNow("MainScene");
    driver = new Driver(*engine);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        if (Slow(line)) continue;
        bool quit = false;
        const nlohmann::json answer = driver->Handle(line, quit);
        if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) __builtin_trap();
        if (!answer["ok"].get<bool>() && !(answer.contains("error") && answer["error"].is_string())) __builtin_trap();
        (void)answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    Debug::TakeLines();
    return 0;
}
