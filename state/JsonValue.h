#pragma once
// Strict readers for the kinds of value the game state holds, shared by the save file and the
// driver's field setter. Each returns false (target untouched) when the value is of another kind.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace JsonValue {

/// A JSON integer within the 32-bit signed range (1.0, 1e3 and "1" are not integers).
inline bool ReadInt(const nlohmann::json& value, int& out) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(highest)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < lowest || v > highest) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

inline bool ReadBool(const nlohmann::json& value, bool& out) {
    if (!value.is_boolean()) return false;
    out = value.get<bool>();
    return true;
}

/// An array whose every element is true or false; any length.
inline bool ReadBoolArray(const nlohmann::json& value, std::vector<bool>& out) {
    if (!value.is_array()) return false;
    std::vector<bool> result;
    result.reserve(value.size());
    for (const auto& element : value) {
        if (!element.is_boolean()) return false;
        result.push_back(element.get<bool>());
    }
    out = std::move(result);
    return true;
}

/// A short description of a value for error messages: its kind and, for scalars, the value.
inline std::string Describe(const nlohmann::json& value) {
    if (value.is_structured()) return std::string(value.type_name());
    return std::string(value.type_name()) + " " +
           value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace JsonValue
