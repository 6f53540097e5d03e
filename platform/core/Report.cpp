/*
 * Routes error lines through one replaceable function pointer.
 */
#include "platform/core/Report.h"
#include <cstdio>

namespace Report {
namespace {
Sink sink = nullptr;
} // namespace

void SetSink(Sink s) { sink = s; }

void Error(std::string_view line) {
    if (sink) {
        sink(line);
        return;
    }
    // The precision bounds the read, since a string_view need not end in a null.
    std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
}
} // namespace Report
