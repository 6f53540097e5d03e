#pragma once
// Where the scene graph's own error lines go: a behaviour call that threw, an unknown scene or
// resource, a transform destroyed on its own. Core knows no log of its own; the composition root
// (the engine) points the sink at the game's log. Until it does, the lines go to standard error.
#include <string_view>

namespace Report {
using Sink = void (*)(std::string_view line);
/// Sends error lines to `sink` (nullptr: back to standard error).
void SetSink(Sink sink);
/// Reports one error line.
void Error(std::string_view line);
} // namespace Report
