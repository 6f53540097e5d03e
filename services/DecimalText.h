#pragma once
// Numbers that arrive as text: prices and rewards kept in UI texts, host message arguments.
#include <charconv>
#include <string>

/// A decimal integer filling the whole text (blanks around it and one leading '+' allowed);
/// false for anything else, an empty text or a number outside the int range.
inline bool ParseDecimal(const std::string& text, int& out) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const size_t e = text.find_last_not_of(" \t\r\n") + 1;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    if (*first == '+') {
        ++first;
        if (first != last && *first == '-') return false;
    }
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && first != last;
}
