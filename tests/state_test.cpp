// The game state holder and its save file, with real files in a fresh folder per test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/backend/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"
#include "state/AllManager.h"
#include "state/Save.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// What the very first start writes on the 9th of a month.
const std::string kFirstFile =
    R"({"Save_playerGold":0,"Save_mapLockList":[false,true,true,true],"Save_signinDayNum":0,)"
    R"("Save_day":9,"Save_isMaySignin":true,"Save_isPlayAudio":true,"Save_isPlayShake":true,)"
    R"("Save_siknLockArr":[true,true,true,true,true,true,true],)"
    R"("Save_pedestalLockArr":[true,true,true,true,true,true,true],"Save_tornadoNum":1,)"
    R"("Save_pedNum":0,"Save_playerName":"游客","Save_isShowImage":true,)"
    R"("Save_addGold500Cuont":0,"Save_addGold1000Count":0})";

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The first start's file with `key` set to `value`, or without `key` when there is no value.
std::string FirstFileWith(const std::string& key, const std::optional<json>& value) {
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(kFirstFile);
    if (value) file[key] = *value;
    else file.erase(key);
    return file.dump(-1, ' ', false);
}

// A new process on 2024-03-09 whose data folder is a fresh temporary folder.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tornado-state-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Device::SetPersistentDataPath(folder.string());
        Device::SetToday(2024, 3, 9);
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
        Debug::TakeLines();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        Device::SetPersistentDataPath("");
        Device::ClearToday();
        AllManager::ResetToDefaults();
        Debug::SetEcho(true);
    }

    std::string SavePath() const { return (folder / "Json.json").string(); }

    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string SavedText() const { return ReadFile(SavePath()); }
    void WriteSave(const std::string& text) const { std::ofstream(SavePath(), std::ios::binary) << text; }

    // What the start screen does each time it loads: read the file (a failed read tried again at
    // the ends of `world`'s frames), then the daily reset.
    void StartUp(World* world = nullptr) {
        SaveFile::Load(world);
        SaveFile::DailyReset();
    }

    // A new process: memory back to the defaults, then the start screen loads.
    void Restart() {
        AllManager::ResetToDefaults();
        StartUp();
    }

    fs::path folder;
};

// ---- the state holder ----------------------------------------------------------------------------

TEST(AllManagerTest, WordListsHoldTheFixedEntries) {
    AllManager::ResetToDefaults();
    const auto& names = AllManager::enemyNameArray;
    ASSERT_EQ(names.size(), 140u);
    EXPECT_EQ(names.front(), "-----");
    EXPECT_EQ(names.back(), "喵喵喵");
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (const char* named : {"大王叫我来巡山", "香肠大熊熊", "小龙卷", "卷走钞票", "Happy", "Tornado", "小布丁"})
        EXPECT_TRUE(distinct.count(named)) << named;
    // The start screen's own names must stay acceptable nicknames.
    EXPECT_FALSE(distinct.count("游客"));
    EXPECT_FALSE(distinct.count("玩家"));

    const auto& words = AllManager::sensitivityArray;
    ASSERT_EQ(words.size(), 10u);
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 10u);
    EXPECT_NE(std::find(words.begin(), words.end(), "公安局"), words.end());
    for (const auto& word : words) EXPECT_FALSE(distinct.count(word)) << word;
}

TEST(AllManagerTest, ToJsonListsEveryFieldAndSetFieldChecksKinds) {
    AllManager::ResetToDefaults();
    const json all = AllManager::ToJson();
    EXPECT_EQ(all.size(), 19u);
    EXPECT_EQ(all["mapId"], 1);
    EXPECT_EQ(all["playerName"], "游客");
    EXPECT_EQ(all["mapLockList"], json::parse("[false,true,true,true]"));

    struct Case {
        const char* field;
        const char* value;  // JSON text
        bool ok;
    };
    const Case cases[] = {
        {"playerGold", "2147483647", true},
        {"playerGold", "-2147483648", true},
        {"playerGold", "2147483648", false},
        {"playerGold", "1.0", false},
        {"playerGold", "\"5\"", false},
        {"isPlayShake", "false", true},
        {"isPlayShake", "0", false},
        {"playerName", "\"小龙卷\\\"\"", true},
        {"playerName", "null", false},
        {"playerName", "\"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二\"", true},   // 32
        {"playerName", "\"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三\"", false}, // 33
        {"mapLockList", "[true,false,false,false,true]", true},
        {"mapLockList", "[true,false,false]", false},
        {"siknLockArr", "[true,true,true,true,true,true,1]", false},
        {"pedestalLockArr", "{}", false},
        {"enemyNameArray", R"(["a","b","c","d","e","f","g","h","i","j"])", true},
        {"enemyNameArray", R"(["a","a","b","c","d","e","f","g","h","i"])", false},  // 8 drawable names
        {"sensitivityArray", "[]", true},
        {"noSuchField", "1", false},
        {"", "1", false},
    };
    for (const Case& c : cases) {
        AllManager::ResetToDefaults();
        const json before = AllManager::ToJson();
        std::string error;
        const json value = json::parse(c.value);
        EXPECT_EQ(AllManager::SetField(c.field, value, error), c.ok) << c.field << " = " << c.value;
        const json after = AllManager::ToJson();
        if (c.ok) {
            EXPECT_EQ(after[c.field], value) << c.field;  // arrays replaced whole
        } else {
            EXPECT_EQ(after, before) << c.field << " = " << c.value;
            EXPECT_NE(error.find(c.field), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(AllManager::SetField("playerName", json(std::string("\xC3\x28")), error));
    AllManager::ResetToDefaults();
}

// ---- first and later starts ------------------------------------------------------------------

TEST_F(SaveTest, FirstStartWritesTheDefaultsOfThatDay) {
    StartUp();
    const auto lines = Debug::TakeLines();
    EXPECT_TRUE(Contains(lines, "没有存储文件"));
    EXPECT_EQ(SavedText(), kFirstFile);
}

TEST_F(SaveTest, SecondStartOnTheSameDayReadsAndWritesNothing) {
    StartUp();
    AllManager::playerGold = 250;
    SaveFile::Save();
    const json saved = AllManager::ToJson();

    AllManager::ResetToDefaults();
    EXPECT_TRUE(SaveFile::Load());
    EXPECT_TRUE(Contains(Debug::TakeLines(), "读取成功"));
    fs::remove(SavePath());
    SaveFile::DailyReset();
    EXPECT_FALSE(fs::exists(SavePath()));  // nothing written
    EXPECT_EQ(AllManager::ToJson(), saved);
}

TEST_F(SaveTest, NewDayReopensTheSignInAndEndsOnlyAFullCycle) {
    struct Case {
        int savedDay;
        int today;  // in April 2024
        int signinBefore;
        bool newDay;
        int signinAfter;
    };
    const Case cases[] = {
        {9, 10, 7, true, 0},  {9, 10, 3, true, 3},  {9, 10, 6, true, 6}, {9, 10, 0, true, 0},
        {31, 1, 8, true, 0},  {9, 9, 7, false, 7},  // same day number a month later: not a new day
    };
    for (const Case& c : cases) {
        AllManager::ResetToDefaults();
        AllManager::day = c.savedDay;
        AllManager::signinDayNum = c.signinBefore;
        AllManager::isMaySignin = false;
        AllManager::addGold500Cuont = 5;
        AllManager::addGold1000Count = 3;
        SaveFile::Save();

        Device::SetToday(2024, 4, c.today);
        Restart();
        SCOPED_TRACE("day " + std::to_string(c.savedDay) + " -> " + std::to_string(c.today) +
                     ", signed in " + std::to_string(c.signinBefore));
        EXPECT_EQ(AllManager::signinDayNum, c.signinAfter);
        EXPECT_EQ(AllManager::isMaySignin, c.newDay);
        EXPECT_EQ(AllManager::day, c.newDay ? c.today : c.savedDay);
        EXPECT_EQ(AllManager::addGold500Cuont, c.newDay ? 0 : 5);
        EXPECT_EQ(AllManager::addGold1000Count, c.newDay ? 0 : 3);
        EXPECT_EQ(json::parse(SavedText())["Save_signinDayNum"], c.signinAfter);  // saved at once
    }
}

// ---- what the file holds -------------------------------------------------------------------------

TEST_F(SaveTest, NicknamesRoundTripAsRawUtf8WithJsonEscapes) {
    struct Case {
        std::string name;
        std::string written;  // as it appears in the file
    };
    const Case cases[] = {
        {"香肠大熊熊", R"("香肠大熊熊")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"tab\tline\n\x01", R"("tab\tline\n\u0001")"},
        {"", R"("")"},
        {"😀 é/", R"("😀 é/")"},
    };
    for (const Case& c : cases) {
        AllManager::playerName = c.name;
        SaveFile::Save();
        EXPECT_NE(SavedText().find("\"Save_playerName\":" + c.written + ","), std::string::npos)
            << SavedText();
        AllManager::ResetToDefaults();
        ASSERT_TRUE(SaveFile::Load());
        EXPECT_EQ(AllManager::playerName, c.name);
    }
}

TEST_F(SaveTest, UnknownMembersAreSkippedAndDroppedAtTheNextSave) {
    std::string text = FirstFileWith("Save_playerGold", 120);
    text.insert(1, R"("Save_extra":{"deep":[1,2]},"save_playerGold":999,"Save_PlayerGold":5,)");
    WriteSave(text);
    ASSERT_TRUE(SaveFile::Load());
    EXPECT_EQ(AllManager::playerGold, 120);  // keys match exactly
    SaveFile::Save();
    EXPECT_EQ(SavedText(), FirstFileWith("Save_playerGold", 120));
}

TEST_F(SaveTest, MissingMembersTakeTheNewRecordValue) {
    struct Case {
        const char* key;
        const char* field;
        json value;
    };
    const Case cases[] = {
        {"Save_isPlayShake", "isPlayShake", false},   // vibration off
        {"Save_isPlayAudio", "isPlayAudio", false},   // sound off
        {"Save_tornadoNum", "tornadoNum", 0},
        {"Save_mapLockList", "mapLockList", json::parse("[false,false,false,false]")},
        {"Save_siknLockArr", "siknLockArr", json(std::vector<bool>(7, false))},
        {"Save_playerName", "playerName", ""},
    };
    for (const Case& c : cases) {
        WriteSave(FirstFileWith(c.key, std::nullopt));
        AllManager::ResetToDefaults();
        ASSERT_TRUE(SaveFile::Load()) << c.key;
        EXPECT_EQ(AllManager::ToJson()[c.field], c.value) << c.key;
    }
}

TEST_F(SaveTest, LongerArraysAreKeptAndWrittenBack) {
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(kFirstFile);
    file["Save_mapLockList"] = {false, false, true, true, true, false};
    file["Save_siknLockArr"] = {true, true, true, true, true, true, true, false, true};
    const std::string text = file.dump();
    WriteSave(text);
    ASSERT_TRUE(SaveFile::Load());
    EXPECT_EQ(AllManager::mapLockList.size(), 6u);
    EXPECT_EQ(AllManager::siknLockArr.size(), 9u);
    SaveFile::Save();
    EXPECT_EQ(SavedText(), text);
}

TEST_F(SaveTest, NullNicknameIsReadAsNoName) {
    WriteSave(FirstFileWith("Save_playerName", json(nullptr)));
    ASSERT_TRUE(SaveFile::Load());
    EXPECT_EQ(AllManager::playerName, "");
}

// ---- damaged files and failed writes --------------------------------------------------------------

struct DamagedCase {
    const char* name;
    std::string text;
};

class DamagedSaveTest : public SaveTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSaveTest, StartsFromTheDefaultsAndKeepsTheFileAside) {
    const std::string bad = GetParam().text;
    const SaveFile::ParseResult parsed = SaveFile::Parse(bad);
    EXPECT_FALSE(parsed.ok);
    EXPECT_FALSE(parsed.error.empty());

    AllManager::ResetToDefaults();
    const Save firstStart = SaveFile::FromAllManager();

    // An earlier damaged copy is never overwritten.
    std::ofstream(SavePath() + ".damaged-1") << "earlier";
    WriteSave(bad);
    AllManager::playerGold = 777;  // memory of an earlier visit to the start screen
    AllManager::playerName = "小布丁";
    AllManager::mapId = 3;

    EXPECT_FALSE(SaveFile::Load());
    EXPECT_EQ(SaveFile::FromAllManager(), firstStart);
    EXPECT_EQ(AllManager::mapId, 3);  // not a saved field

    const std::string kept = SavePath() + ".damaged-2";
    EXPECT_EQ(ReadFile(kept), bad);
    EXPECT_EQ(ReadFile(SavePath() + ".damaged-1"), "earlier");
    EXPECT_FALSE(fs::exists(SavePath()));
    const auto lines = Debug::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error: ", 0), 0u);
    EXPECT_NE(lines[0].find(SavePath() + " "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(kept), std::string::npos) << lines[0];

    SaveFile::DailyReset();  // the next save writes a fresh file
    EXPECT_EQ(SavedText(), kFirstFile);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSaveTest,
    ::testing::Values(
        DamagedCase{"Empty", ""},
        DamagedCase{"NotJson", "Save_playerGold=5"},
        DamagedCase{"Truncated", kFirstFile.substr(0, kFirstFile.size() / 2)},
        DamagedCase{"TrailingGarbage", kFirstFile + "}"},
        DamagedCase{"NotAnObject", "[1,2,3]"},
        DamagedCase{"JustNull", "null"},
        DamagedCase{"IntAsString", FirstFileWith("Save_playerGold", "100")},
        DamagedCase{"IntAsFraction", FirstFileWith("Save_playerGold", 1.5)},
        DamagedCase{"IntAsWholeFloat", R"({"Save_playerGold":1.0})"},
        DamagedCase{"IntWithExponent", R"({"Save_playerGold":1e3})"},
        DamagedCase{"IntAsNull", FirstFileWith("Save_pedNum", json(nullptr))},
        DamagedCase{"IntTooLarge", R"({"Save_playerGold":2147483648})"},
        DamagedCase{"IntTooSmall", R"({"Save_playerGold":-2147483649})"},
        DamagedCase{"IntHuge", R"({"Save_playerGold":123456789012345678901234567890})"},
        DamagedCase{"BoolAsNumber", FirstFileWith("Save_isPlayAudio", 1)},
        DamagedCase{"ArrayOfNumbers", FirstFileWith("Save_mapLockList", json::parse("[0,1,1,1]"))},
        DamagedCase{"ArrayWithNull", FirstFileWith("Save_pedestalLockArr",
                                                             json::parse("[true,true,true,true,true,true,null]"))},
        DamagedCase{"ArrayAsBool", FirstFileWith("Save_siknLockArr", true)},
        DamagedCase{"ShortMapLocks", FirstFileWith("Save_mapLockList", json::parse("[false,true,true]"))},
        DamagedCase{"ShortSkinLocks", FirstFileWith("Save_siknLockArr", std::vector<bool>(6, true))},
        DamagedCase{"ShortPedestalLocks", FirstFileWith("Save_pedestalLockArr", json::array())},
        DamagedCase{"NameAsNumber", FirstFileWith("Save_playerName", 12)},
        DamagedCase{"NameInvalidUtf8", "{\"Save_playerName\":\"\xE6\xB8\"}"},
        DamagedCase{"NameLoneSurrogate", R"({"Save_playerName":"\ud800"})"},
        DamagedCase{"BinaryGarbage", std::string("\0\xFF\xFE{", 4)},
        DamagedCase{"WholeFileThenNulAndGarbage", kFirstFile + std::string("\0garbage", 8)}),
    [](const ::testing::TestParamInfo<DamagedCase>& c) { return std::string(c.param.name); });

TEST_F(SaveTest, FailedWriteKeepsMemoryAndTheOldFileAndIsLogged) {
    StartUp();
    Debug::TakeLines();
    AllManager::playerGold = 500;
    FileSystem::FailNextWriteForTest();
    SaveFile::Save();
    EXPECT_EQ(AllManager::playerGold, 500);
    EXPECT_EQ(SavedText(), kFirstFile);
    const auto lines = Debug::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error: ", 0), 0u) << lines[0];

    SaveFile::Save();  // the next change is saved as usual
    EXPECT_EQ(json::parse(SavedText())["Save_playerGold"], 500);
}

TEST(SaveTextTest, InvalidUtf8InMemoryIsWrittenWithReplacementCharacters) {
    Save record;
    record.Save_playerName = std::string("a\xFF" "b");
    std::string text;
    EXPECT_NO_THROW(text = SaveFile::ToJsonText(record));
    EXPECT_NE(text.find("\"Save_playerName\":\"a\xEF\xBF\xBD" "b\""), std::string::npos) << text;
    const auto parsed = SaveFile::Parse(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
}

// ---- a disk that fails, a folder shared by two games ---------------------------------------------

struct ReadFailureCase {
    const char* name;
    FileSystem::Step step;
    int code;
    int times;  // how many reads in a row fail; the start-up tries three times
};

class ReadFailureTest : public SaveTest, public ::testing::WithParamInterface<ReadFailureCase> {
protected:
    void TearDown() override {
        FileSystem::ClearInjectedFailuresForTest();
        SaveFile::SetLateReadHandler(nullptr);
        SaveTest::TearDown();
    }
};

TEST_P(ReadFailureTest, AFileThatCannotBeReadIsNeverMovedNorWrittenOver) {
    const ReadFailureCase& c = GetParam();
    const std::string good = FirstFileWith("Save_playerGold", 4321);
    WriteSave(good);
    Engine engine(MakeNullBackend(), 1);
    Engine newer(MakeNullBackend(), 2);  // made later, never run: the retries stay with the world that read
    int lateReads = 0;
    SaveFile::SetLateReadHandler([&] { ++lateReads; });
    FileSystem::InjectFailureForTest(c.step, c.code, c.times);
    Device::TakePlayerMessages();

    AllManager::ResetToDefaults();
    StartUp(&engine.world());  // read, then the daily reset (a new day: it would save)
    // The start-up does not wait for the disk: the game plays from the defaults and writes nothing,
    // though it saves in every frame meanwhile (one more gold each time).
    EXPECT_EQ(AllManager::playerGold, 0);
    EXPECT_EQ(SavedText(), good);
    engine.AddInputHook([] {
        AllManager::playerGold += 1;
        SaveFile::Save();
    });
    const bool recovered = c.times < 3;
    for (int frame = 1; frame <= 5; ++frame) {  // the file is tried again at the ends of these frames
        engine.Frame();
        // Never a record made from the defaults: the file's own until it is read, then what follows it.
        ASSERT_GE(json::parse(SavedText())["Save_playerGold"].get<int>(), 4321) << "frame " << frame;
        if (!recovered) {
            ASSERT_EQ(SavedText(), good) << "frame " << frame;
        }
    }
    EXPECT_FALSE(fs::exists(SavePath() + ".damaged-1"));
    EXPECT_EQ(Device::TakePlayerMessages().size(), recovered ? 0u : 1u);
    EXPECT_EQ(lateReads, recovered ? 1 : 0);
    if (recovered) {  // saving goes on as usual
        EXPECT_GT(AllManager::playerGold, 4321);
        EXPECT_EQ(json::parse(SavedText())["Save_playerGold"], AllManager::playerGold);
        return;
    }
    EXPECT_EQ(AllManager::playerGold, 5);
    // Played on from the defaults, and the next start screen reads the file once it can.
    SaveFile::Load();
    EXPECT_EQ(AllManager::playerGold, 4321);
    EXPECT_TRUE(Device::TakePlayerMessages().empty());  // told once
    SaveFile::Save();
    EXPECT_EQ(json::parse(SavedText())["Save_playerGold"], 4321);
}

// Without an engine no frame comes to try again on: the player is told at once, and the next
// read tries again.
TEST_F(SaveTest, AFailedReadWithoutFramesTellsAtOnce) {
    WriteSave(FirstFileWith("Save_playerGold", 4321));
    FileSystem::InjectFailureForTest(FileSystem::Step::Read, EIO, 1);
    Device::TakePlayerMessages();
    EXPECT_FALSE(SaveFile::Load());
    EXPECT_EQ(Device::TakePlayerMessages().size(), 1u);
    EXPECT_TRUE(SaveFile::Load());
    EXPECT_EQ(AllManager::playerGold, 4321);
}

INSTANTIATE_TEST_SUITE_P(
    Disk, ReadFailureTest,
    ::testing::Values(ReadFailureCase{"StatIO", FileSystem::Step::Stat, EIO, 3},
                      ReadFailureCase{"OpenIO", FileSystem::Step::Open, EIO, 3},
                      ReadFailureCase{"OpenNoHandles", FileSystem::Step::Open, EMFILE, 3},
                      ReadFailureCase{"OpenNoMemory", FileSystem::Step::Open, ENOMEM, 3},
                      ReadFailureCase{"ReadIO", FileSystem::Step::Read, EIO, 3},
                      ReadFailureCase{"OpenInterruptedOnce", FileSystem::Step::Open, EINTR, 1},
                      ReadFailureCase{"ReadIOTwice", FileSystem::Step::Read, EIO, 2}),
    [](const ::testing::TestParamInfo<ReadFailureCase>& c) { return std::string(c.param.name); });

TEST_F(SaveTest, FailedWritesAtEachStepKeepTheGoodFileAndLeaveNoTemporary) {
    const struct {
        FileSystem::Step step;
        int code;
    } cases[] = {{FileSystem::Step::Create, EROFS}, {FileSystem::Step::Create, ENOSPC},
                 {FileSystem::Step::Write, ENOSPC}, {FileSystem::Step::Write, EROFS},
                 {FileSystem::Step::Sync, EIO},     {FileSystem::Step::Rename, EIO}};
    StartUp();
    for (const auto& c : cases) {
        const std::string before = SavedText();
        FileSystem::InjectFailureForTest(c.step, c.code);
        AllManager::playerGold += 10;
        SaveFile::Save();
        EXPECT_EQ(SavedText(), before) << static_cast<int>(c.step);
        std::set<std::string> entries;
        for (const auto& entry : fs::directory_iterator(folder)) entries.insert(entry.path().filename().string());
        EXPECT_EQ(entries, (std::set<std::string>{"Json.json", "Json.json.lock"}));
    }
    SaveFile::Save();
    EXPECT_EQ(json::parse(SavedText())["Save_playerGold"], AllManager::playerGold);
}

TEST_F(SaveTest, AFolderInThePlaceOfTheFileIsLeftAlone) {
    fs::create_directory(SavePath());
    Device::TakePlayerMessages();
    StartUp();
    EXPECT_TRUE(fs::is_directory(SavePath()));
    EXPECT_FALSE(fs::exists(SavePath() + ".damaged-1"));
    EXPECT_EQ(Device::TakePlayerMessages().size(), 1u);
}

TEST_F(SaveTest, LeftoverTemporariesNeitherBlockNorRedirectTheSave) {
    const std::string victim = (folder / "victim").string();
    std::ofstream(victim) << "someone else's file";
    fs::create_symlink(victim, SavePath() + ".tmp");
    fs::create_directory(SavePath() + ".tmp-1-1");
    std::ofstream(SavePath() + ".tmp-77-3") << "{\"Save_playerGold\":";  // a save cut short by a crash
    fs::create_symlink(victim, SavePath() + ".tmp-" + std::to_string(::getpid()) + "-1");

    StartUp();  // takes the folder, clears the leftovers, and the daily reset saves
    EXPECT_EQ(ReadFile(victim), "someone else's file");
    EXPECT_EQ(SavedText(), kFirstFile);
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"Json.json", "Json.json.lock", "Json.json.tmp-1-1", "victim"}));
    for (int i = 0; i < 3; ++i) SaveFile::Save();  // later temporaries get names of their own
    EXPECT_EQ(ReadFile(victim), "someone else's file");
}

TEST_F(SaveTest, ASecondGameOnTheFolderReadsButNeverWrites) {
    WriteSave(FirstFileWith("Save_playerGold", 250));
    FileSystem::FolderLock firstGame;
    ASSERT_EQ(firstGame.Acquire(SavePath() + ".lock"), FileSystem::FolderLock::Outcome::Held);
    Device::TakePlayerMessages();

    StartUp();
    EXPECT_EQ(AllManager::playerGold, 250);
    AllManager::playerGold = 1;
    SaveFile::Save();
    EXPECT_EQ(SavedText(), FirstFileWith("Save_playerGold", 250));
    const auto told = Device::TakePlayerMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(folder.string()), std::string::npos) << told[0];

    // Nor does it move a damaged file that belongs to the other game.
    WriteSave("{");
    SaveFile::Load();
    EXPECT_EQ(SavedText(), "{");
    EXPECT_FALSE(fs::exists(SavePath() + ".damaged-1"));
}

TEST_F(SaveTest, AnOverlongNicknameIsCutOnLoad) {
    std::string name;
    for (int i = 0; i < 100000; ++i) name += "风";
    WriteSave(FirstFileWith("Save_playerName", name));
    ASSERT_TRUE(SaveFile::Load());
    std::string expected;
    for (std::size_t i = 0; i < AllManager::kMaxNameLength; ++i) expected += "风";
    EXPECT_EQ(AllManager::playerName, expected);
    SaveFile::Save();
    EXPECT_EQ(json::parse(SavedText())["Save_playerName"], expected);
}

TEST_F(SaveTest, SavesWithinAFrameAreWrittenOnceAtItsEnd) {
    StartUp();
    Engine engine(MakeNullBackend(), 1);
    int frame = 0;
    std::string midFrame;
    engine.AddInputHook([&] {
        if (frame == 0) {
            for (int i = 0; i < 1000; ++i) {  // a host flood
                AllManager::playerGold += 500;
                SaveFile::Save();
            }
            AllManager::isPlayAudio = false;  // changed without a save: not written
            midFrame = SavedText();
        } else {
            AllManager::playerGold = 7;
            SaveFile::Save();
            SaveFile::Load();  // the start screen loading in the frame of a save reads that save
        }
    });
    engine.Frame();
    EXPECT_EQ(midFrame, kFirstFile);
    EXPECT_EQ(SavedText(), FirstFileWith("Save_playerGold", 500000));

    frame = 1;
    engine.Frame();
    EXPECT_EQ(AllManager::playerGold, 7);
    EXPECT_EQ(json::parse(SavedText())["Save_playerGold"], 7);
}

}  // namespace
