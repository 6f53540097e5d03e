#pragma once
// UTF-8 checks for text that leaves the game (log lines, the save file, the driver's replies).
#include <string>
#include <string_view>

namespace Utf8 {

/// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValid(std::string_view text);

/// `text` with every ill-formed byte sequence replaced by U+FFFD; valid text comes back unchanged.
std::string Sanitize(std::string_view text);

/// The first `maxCharacters` code points of `text` (all of it when shorter). Ill-formed bytes count
/// as one character each and are kept as they are.
std::string Truncate(std::string_view text, std::size_t maxCharacters);

}  // namespace Utf8
