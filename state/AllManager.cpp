/*
 * Gives the static fields of AllManager their storage and their starting values, and opens them to
 * access by name. A table pairs each field's name with its address; ToJson walks the table to
 * write the values out, and SetField searches it to find the one to replace. The kind of pointer
 * in an entry picks the Assign and ToJsonValue overloads, so conversion and checking follow from
 * the field's type. SetField adds the rules a type can't express: minimum array lengths and enough
 * distinct rival names. The fields are shared process-wide and are changed here without any
 * locking or saving.
 */
#include "state/AllManager.h"

#include <set>
#include <string_view>
#include <variant>

#include "platform/device/Utf8.h"
#include "state/JsonValue.h"

namespace {

// Rival nicknames. The last entry is never drawn for a rival, but no player may take any of them. Keep "游客" and "玩家" out: those are the names the start screen itself gives.
const std::vector<std::string> kEnemyNames = {
    "-----", "大王叫我来巡山", "香肠大熊熊", "小龙卷", "卷走钞票", "Happy",
    "Tornado", "小布丁", "小旋风", "大风车", "呼啦啦", "风一样的男子",
    "吃货小分队", "棉花糖", "奶茶不加糖", "冰淇淋", "草莓味", "小橘子",
    "芒果布丁", "椰子树", "快乐星球", "月亮船", "星星点灯", "彩虹糖",
    "小蘑菇", "胖胖兔", "跳跳虎", "萌萌哒", "团子", "汤圆", "小笼包",
    "煎饼果子", "豆浆油条", "麻辣小龙虾", "可乐加冰", "小熊软糖", "甜甜圈",
    "蛋挞", "芝士蛋糕", "巧克力", "小饼干", "爆米花", "棒棒糖", "云朵朵",
    "小雨点", "阳光男孩", "追风少年", "旋转木马", "小陀螺", "不倒翁",
    "大白鹅", "小黄鸭", "企鹅宝宝", "熊猫滚滚", "考拉抱抱", "树懒慢慢来",
    "小海豚", "卷卷毛", "风之子", "风暴眼", "龙卷风来啦", "一阵风",
    "刮大风", "呼呼呼", "转圈圈", "晕乎乎", "小迷糊", "开心果", "花生米",
    "小核桃", "小松鼠", "刺猬球", "仓鼠快跑", "旺财", "大黄", "咕噜咕噜",
    "吹泡泡", "小火车", "嘟嘟车", "挖掘机", "纸飞机", "竹蜻蜓", "大西瓜",
    "小土豆", "番茄炒蛋", "红烧肉", "饺子", "包子铺", "麻薯", "糖葫芦",
    "烤红薯", "玉米棒", "胡萝卜", "卷心菜", "花卷", "蛋卷", "春卷",
    "全部卷走", "一口一栋楼", "吃掉整座城", "城市清洁工", "风里来雨里去",
    "今天也要加油", "早睡早起", "周末快乐", "干饭人", "睡不醒",
    "起床困难户", "Twister", "Whirly", "Breeze", "Cyclone", "Gusty", "Spinny", "Windy",
    "Sunny", "Lucky", "Bubble", "Cookie", "Mochi", "Pudding", "Maple", "Noodle", "Dumpling",
    "Panda", "Kiwi", "Mango", "Peachy", "Ziggy", "Zoom", "Dash", "Turbo", "Pixel", "Coco", "Momo",
    "Swirl", "Vortex", "TinyTwister", "Stormy", "喵喵喵"
};

// Whole-name matches are refused as nicknames.
const std::vector<std::string> kSensitiveWords = {
    "习近平", "毛泽东", "邓小平", "周恩来", "江泽民",
    "共产党", "国务院", "公安局", "中央军委", "文化大革命",
};

// The match gives its nine rivals distinct names drawn from every entry but the last.
constexpr std::size_t kRivalCount = 9;

using FieldRef = std::variant<int*, bool*, std::string*, std::vector<bool>*, std::vector<std::string>*>;

// One row of the name table. The fields are static members, so a plain pointer reaches them and no
// object is needed.
struct Field {
    std::string_view name;
    FieldRef ref;
    std::size_t minLength = 0;  // arrays: the fewest entries the game can work with
};

// A field left out here still works in game code, but ToJson omits it and SetField reports its
// name as unknown. The lock arrays carry a minimum length; the other rows keep 0, which no array
// can fall short of.
const Field kFields[] = {
    {"mapId", &AllManager::mapId},
    {"enemyNameArray", &AllManager::enemyNameArray},
    {"sensitivityArray", &AllManager::sensitivityArray},
    {"adNum", &AllManager::adNum},
    {"playerGold", &AllManager::playerGold},
    {"mapLockList", &AllManager::mapLockList, AllManager::kMapCount},
    {"signinDayNum", &AllManager::signinDayNum},
    {"day", &AllManager::day},
    {"isMaySignin", &AllManager::isMaySignin},
    {"isPlayAudio", &AllManager::isPlayAudio},
    {"isPlayShake", &AllManager::isPlayShake},
    {"siknLockArr", &AllManager::siknLockArr, AllManager::kSkinLockCount},
    {"pedestalLockArr", &AllManager::pedestalLockArr, AllManager::kPedestalLockCount},
    {"isShowImage", &AllManager::isShowImage},
    {"tornadoNum", &AllManager::tornadoNum},
    {"pedNum", &AllManager::pedNum},
    {"playerName", &AllManager::playerName},
    {"addGold500Cuont", &AllManager::addGold500Cuont},
    {"addGold1000Count", &AllManager::addGold1000Count},
};

// Collects into a local list and moves it to `out` after the last element has passed, so one bad
// element leaves the old list whole. An empty array is accepted.
bool ReadStringArray(const nlohmann::json& value, std::vector<std::string>& out) {
    if (!value.is_array()) return false;
    std::vector<std::string> result;
    for (const auto& element : value) {
        if (!element.is_string() || !Utf8::IsValid(element.get_ref<const std::string&>())) return false;
        result.push_back(element.get<std::string>());
    }
    out = std::move(result);
    return true;
}

// Reads `value` into `target` when it has the target's kind; otherwise names the kind expected.
bool Assign(int* target, const nlohmann::json& value, std::string& expected) {
    // Filled in before the value is tried, so it is set on success too; SetField reads it only
    // after a refusal.
    expected = "a whole number in the 32-bit range";
    return JsonValue::ReadInt(value, *target);
}
bool Assign(bool* target, const nlohmann::json& value, std::string& expected) {
    expected = "true or false";
    return JsonValue::ReadBool(value, *target);
}
bool Assign(std::string* target, const nlohmann::json& value, std::string& expected) {
    expected = "a UTF-8 string of at most " + std::to_string(AllManager::kMaxNameLength) + " characters";
    if (!value.is_string() || !Utf8::IsValid(value.get_ref<const std::string&>())) return false;
    const std::string& text = value.get_ref<const std::string&>();
    // Truncating shortens the text only when it has more than 32 characters, so a changed byte
    // count means too long. Comparing size() with the limit would be wrong: 32 Chinese characters
    // of three bytes each take 96 bytes and are allowed.
    if (Utf8::Truncate(text, AllManager::kMaxNameLength).size() != text.size()) return false;
    *target = value.get<std::string>();
    return true;
}
bool Assign(std::vector<bool>* target, const nlohmann::json& value, std::string& expected) {
    expected = "an array of true and false";
    return JsonValue::ReadBoolArray(value, *target);
}
bool Assign(std::vector<std::string>* target, const nlohmann::json& value, std::string& expected) {
    expected = "an array of UTF-8 strings";
    return ReadStringArray(value, *target);
}

// Game code can write the field directly, past SetField's UTF-8 check, and the JSON library by
// default throws when it dumps ill-formed text.
nlohmann::json ToJsonValue(const std::string* value) { return Utf8::Sanitize(*value); }
nlohmann::json ToJsonValue(const std::vector<std::string>* value) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& entry : *value) array.push_back(Utf8::Sanitize(entry));
    return array;
}
// Serves int, bool and the lock arrays. For strings and string lists the plain overloads above win
// over this template.
template <typename T>
nlohmann::json ToJsonValue(const T* value) {
    return *value;
}

// Counts what the rival draw can use: the last entry is left out and duplicates count once. Ten
// entries with one repeat among the first nine give 8, one too few. The empty case returns early
// because end() - 1 would not exist.
std::size_t DistinctDrawableNames(const std::vector<std::string>& names) {
    if (names.empty()) return 0;
    return std::set<std::string>(names.begin(), names.end() - 1).size();
}

}  // namespace

// These definitions must stay above defaultsApplied. Initialization within a file runs from top to
// bottom, so a vector or string defined below it would be constructed after the defaults were
// assigned.
int AllManager::mapId;
std::vector<std::string> AllManager::enemyNameArray;
std::vector<std::string> AllManager::sensitivityArray;
int AllManager::adNum;
int AllManager::playerGold;
std::vector<bool> AllManager::mapLockList;
int AllManager::signinDayNum;
int AllManager::day;
bool AllManager::isMaySignin;
bool AllManager::isPlayAudio;
bool AllManager::isPlayShake;
std::vector<bool> AllManager::siknLockArr;
std::vector<bool> AllManager::pedestalLockArr;
bool AllManager::isShowImage;
int AllManager::tornadoNum;
int AllManager::pedNum;
std::string AllManager::playerName;
int AllManager::addGold500Cuont;
int AllManager::addGold1000Count;

// The defaults are written once, in ResetToDefaults; the process starts from them too, before main()
// (code running earlier than that must not read these fields).
[[maybe_unused]] static const bool defaultsApplied = (AllManager::ResetToDefaults(), true);

void AllManager::ResetSavedFieldsToDefaults() {
    playerGold = 0;
    mapLockList = {false, true, true, true};
    signinDayNum = 0;
    // Matches no day of the month, so the first DailyReset sees a new day and opens the sign-in.
    day = 0;
    isMaySignin = false;
    isPlayAudio = true;
    isPlayShake = true;
    // The parentheses ask for seven entries of true; braces would be read as a list of elements.
    siknLockArr = std::vector<bool>(kSkinLockCount, true);
    pedestalLockArr = std::vector<bool>(kPedestalLockCount, true);
    isShowImage = true;
    tornadoNum = 1;
    pedNum = 0;
    playerName = "游客";
    addGold500Cuont = 0;
    addGold1000Count = 0;
}

// The word lists are copied from the constants, so a list replaced through SetField comes back in
// full here.
void AllManager::ResetToDefaults() {
    mapId = 1;
    enemyNameArray = kEnemyNames;
    sensitivityArray = kSensitiveWords;
    adNum = 0;
    ResetSavedFieldsToDefaults();
}

nlohmann::json AllManager::ToJson() {
    nlohmann::json fields = nlohmann::json::object();
    for (const Field& field : kFields)
        fields[std::string(field.name)] = std::visit([](auto* p) { return ToJsonValue(p); }, field.ref);
    return fields;
}

bool AllManager::SetField(const std::string& name, const nlohmann::json& value, std::string& error) {
    for (const Field& field : kFields) {
        if (field.name != name) continue;
        // A value that is no array passes by, and Assign then refuses it by kind. Three entries
        // for mapLockList stop here, since it needs four; extra entries are accepted.
        if (value.is_array() && value.size() < field.minLength) {
            error = name + " needs at least " + std::to_string(field.minLength) + " entries, got " +
                    std::to_string(value.size());
            return false;
        }
        if (name == "enemyNameArray") {
            std::vector<std::string> names;
            // A list that can't be read as strings skips this check and gets its message from
            // Assign below. The shortest list that passes has ten entries, the first nine all
            // different.
            if (ReadStringArray(value, names) && DistinctDrawableNames(names) < kRivalCount) {
                error = "enemyNameArray needs at least " + std::to_string(kRivalCount) +
                        " distinct names before its last entry";
                return false;
            }
        }
        std::string expected;
        // Assign leaves the field untouched when it refuses, so a failed call changes nothing but
        // `error`.
        if (!std::visit([&](auto* p) { return Assign(p, value, expected); }, field.ref)) {
            error = name + " takes " + expected + ", got " + JsonValue::Describe(value);
            return false;
        }
        return true;
    }
    // Only here can the name hold arbitrary bytes; the messages above use a name that matched the
    // table.
    error = "AllManager has no field named \"" + Utf8::Sanitize(name) + "\"";
    return false;
}
