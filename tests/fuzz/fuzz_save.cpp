// The save loader on any bytes: it never crashes or throws, and a record it accepts is written
// back as a text it reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/Save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SaveFile::ParseResult parsed = SaveFile::Parse(text);
    if (!parsed.ok) {
        if (parsed.error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    const std::string written = SaveFile::ToJsonText(parsed.save);
    const SaveFile::ParseResult again = SaveFile::Parse(written);
    if (!again.ok || !(again.save == parsed.save)) __builtin_trap();
    if (SaveFile::ToJsonText(again.save) != written) __builtin_trap();
    return 0;
}
