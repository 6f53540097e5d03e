#pragma once
// The nickname check of the start button: five rules in a fixed order, the first that fires
// gives the message shown to the player.
#include <string>
#include <string_view>

namespace namecheck {

/// Length in UTF-16 code units (a character beyond U+FFFF counts 2). Bytes that are not UTF-8
/// count one unit each, so any byte string has a length.
int Utf16Length(std::string_view utf8);

/// The message of the first rule `name` breaks, or nullptr when it passes:
/// 1 longer than 7 units "昵称过长", 2 a rival's nickname "此昵称已被使用", 3 a forbidden word
/// (whole-name equality only) "含有敏感词汇", 4 contains a space "不能含有空格", 5 empty
/// "名字不能为空". The lists are AllManager's.
const char* FirstFailure(std::string_view name);

}  // namespace namecheck
