/*
 * Walks text one sequence at a time, with SequenceLength as the single judge of what is
 * well-formed. A length of 0 means the bytes at that position are ill-formed, and each caller
 * decides what to do: reject the text, replace the byte, or count it as one character. No locale
 * or other state is involved.
 */
#include "platform/device/Utf8.h"

#include <algorithm>

namespace Utf8 {
namespace {

// Length of the well-formed sequence that starts at text[i], or 0 when the bytes there are not one.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    // Plain char may be signed, so bytes from 0x80 up would compare as negative without the cast.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        // A lone continuation byte (0x80 to 0xBF), the overlong leads 0xC0 and 0xC1, or anything
        // above 0xF4.
        return 0;
    }
    // A sequence cut off by the end of the text; this must come before the reads below.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

bool IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a good character after a broken sequence survives: E2
            // 82 41 becomes two U+FFFD and "A".
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string Truncate(std::string_view text, std::size_t maxCharacters) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < maxCharacters; ++count)
        i += std::max<std::size_t>(1, SequenceLength(text, i));
    return std::string(text.substr(0, i));
}

}  // namespace Utf8
