// The nickname check on any bytes: one of its five messages or a pass, and a pass only for a
// name the rules allow.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "frontend/NameCheck.h"
#include "state/AllManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const int length = namecheck::Utf16Length(name);
    if (length < 0 || static_cast<size_t>(length) > size) __builtin_trap();
    const char* failure = namecheck::FirstFailure(name);
    if (!failure) {
        if (name.empty() || length > 7 || name.find(' ') != std::string_view::npos) __builtin_trap();
        for (const auto* list : {&AllManager::enemyNameArray, &AllManager::sensitivityArray})
            for (const std::string& taken : *list)
                if (taken == name) __builtin_trap();
        return 0;
    }
    static const char* const kMessages[] = {"昵称过长", "此昵称已被使用", "含有敏感词汇", "不能含有空格", "名字不能为空"};
    for (const char* message : kMessages)
        if (std::strcmp(failure, message) == 0) return 0;
    __builtin_trap();
}
