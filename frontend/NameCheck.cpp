/*
 * Measures a nickname and returns the message of the first rule it breaks.
 */
#include "frontend/NameCheck.h"

#include "state/AllManager.h"

namespace namecheck {

int Utf16Length(std::string_view s) {
    int units = 0;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length, and 0 marks a byte that cannot start
        // one. So E9 A3 8E is 3 bytes and 1 unit, while a lead byte F0 announces 4 bytes and 2
        // units.
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // This bound must come first, as it keeps the loop below from reading past the end.
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!ok) {
            ++units;  // a stray byte
            ++i;
            continue;
        }
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

namespace {
template <class List>
bool Contains(const List& list, std::string_view name) {
    for (const auto& entry : list)
        if (entry == name) return true;
    return false;
}
}  // namespace

const char* FirstFailure(std::string_view name) {
    // Seven units pass and eight fail, so three emoji of 2 units fit and four don't.
    if (Utf16Length(name) > 7) return "昵称过长";
    if (Contains(AllManager::enemyNameArray, name)) return "此昵称已被使用";
    if (Contains(AllManager::sensitivityArray, name)) return "含有敏感词汇";
    if (name.find(' ') != std::string_view::npos) return "不能含有空格";
    if (name.empty()) return "名字不能为空";
    return nullptr;
}

}  // namespace namecheck
