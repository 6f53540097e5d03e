// The game state holder and its save file's everyday life: the first start, the days after, what
// the file holds and how it is read back.
#include "tests/SaveFixture.h"

namespace {
using namespace savetest;

// ---- the state holder ----------------------------------------------------------------------------

TEST(AllManagerTest, WordListsHoldTheFixedEntries) {
    // AllManager keeps its values in statics, so a reset comes first to stop state from an earlier
    // test reaching these checks.
    AllManager::ResetToDefaults();
    const auto& names = AllManager::enemyNameArray;
    ASSERT_EQ(names.size(), 140u);
    EXPECT_EQ(names.front(), "-----");
    EXPECT_EQ(names.back(), "喵喵喵");
    // A set drops repeats, so equal sizes below prove that no name occurs twice.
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
    // Members here are keyed by field name, without the Save_ prefix that the save file uses.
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
    // The gold rows sit on the edges of a 32-bit int: 2147483647 passes and one more is refused.
    // 1.0 is refused although it is whole, because it parses as a float. The nickname limit counts
    // characters, not bytes: 32 of these take 96 bytes in UTF-8 and pass, while 33 fail. Both
    // enemyNameArray rows have ten entries, so the repeated "a" is what separates them.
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
        // Each row starts from the defaults, so a value accepted by one row cannot hide what the
        // next one does.
        AllManager::ResetToDefaults();
        const json before = AllManager::ToJson();
        std::string error;
        const json value = json::parse(c.value);
        EXPECT_EQ(AllManager::SetField(c.field, value, error), c.ok) << c.field << " = " << c.value;
        const json after = AllManager::ToJson();
        if (c.ok) {
            // Indexing is left to the accepted rows: a const json must not be indexed with a key
            // it lacks, and a refused row may name an unknown field.
            EXPECT_EQ(after[c.field], value) << c.field;  // arrays replaced whole
        } else {
            // A refusal must leave the whole state untouched, so everything is compared and not
            // just the named field.
            EXPECT_EQ(after, before) << c.field << " = " << c.value;
            EXPECT_NE(error.find(c.field), std::string::npos) << error;
        }
    }
    std::string error;
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue it. The json string is built
    // directly because json::parse would throw on such bytes before SetField saw them.
    EXPECT_FALSE(AllManager::SetField("playerName", json(std::string("\xC3\x28")), error));
    AllManager::ResetToDefaults();
}

// ---- first and later starts ------------------------------------------------------------------

TEST_F(SaveTest, FirstStartWritesTheDefaultsOfThatDay) {
    StartUp();
    const auto lines = Debug::TakeLines();
    EXPECT_TRUE(Contains(lines, "没有存储文件"));
    // The comparison is on the exact text, so member order and spacing count as well as values.
    EXPECT_EQ(SavedText(), kFirstFile);
}

TEST_F(SaveTest, SecondStartOnTheSameDayReadsAndWritesNothing) {
    StartUp();
    AllManager::playerGold = 250;
    SaveFile::Save();
    const json saved = AllManager::ToJson();

    // Wiping the state first means that the values compared at the end must have come from the
    // file.
    AllManager::ResetToDefaults();
    EXPECT_TRUE(SaveFile::Load());
    EXPECT_TRUE(Contains(Debug::TakeLines(), "读取成功"));
    // With the file gone, a save made by DailyReset would show up as a new file.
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
    // On a new day a count of 7 or 8 goes back to 0, while 3 and 6 stay. The step from 31 to 1
    // still counts as a new day, so the test is whether the day number differs, not whether it
    // grew.
    const Case cases[] = {
        {9, 10, 7, true, 0},  {9, 10, 3, true, 3},  {9, 10, 6, true, 6}, {9, 10, 0, true, 0},
        {31, 1, 8, true, 0},  {9, 9, 7, false, 7},  // same day number a month later: not a new day
    };
    for (const Case& c : cases) {
        AllManager::ResetToDefaults();
        AllManager::day = c.savedDay;
        AllManager::signinDayNum = c.signinBefore;
        // False and the nonzero counters below differ from what a new day sets, so a skipped reset
        // cannot pass unnoticed.
        AllManager::isMaySignin = false;
        AllManager::addGold500Cuont = 5;
        AllManager::addGold1000Count = 3;
        SaveFile::Save();

        // The date must change before Restart, since that is where the start compares it with the
        // saved day.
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
        // The key and the closing comma are part of the search, so the whole written value has to
        // match, not just its beginning.
        EXPECT_NE(SavedText().find("\"Save_playerName\":" + c.written + ","), std::string::npos)
            << SavedText();
        AllManager::ResetToDefaults();
        ASSERT_TRUE(SaveFile::Load());
        EXPECT_EQ(AllManager::playerName, c.name);
    }
}

TEST_F(SaveTest, UnknownMembersAreSkippedAndDroppedAtTheNextSave) {
    std::string text = FirstFileWith("Save_playerGold", 120);
    // Position 1 is just after the opening brace, so the extra members come before the real ones.
    // Two of them differ from the gold key only in letter case.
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
    // A missing member does not fall back to the first-start defaults: mapLockList starts as
    // false, true, true, true but reads here as four times false, and playerName becomes empty
    // instead of 游客.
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
        // The reset puts 游客 back as the name, so a Load that skipped the missing member would
        // leave it there and fail.
        AllManager::ResetToDefaults();
        ASSERT_TRUE(SaveFile::Load()) << c.key;
        EXPECT_EQ(AllManager::ToJson()[c.field], c.value) << c.key;
    }
}

TEST_F(SaveTest, LongerArraysAreKeptAndWrittenBack) {
    // ordered_json keeps the members in file order. Plain json would sort the keys, and the final
    // text comparison would fail.
    nlohmann::ordered_json file = nlohmann::ordered_json::parse(kFirstFile);
    // Six entries where the default list has four; the extra two must survive both the load and
    // the save.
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
    // Here the member is present and holds null, unlike the missing one above. Loading accepts it,
    // although SetField refuses null for the same field.
    WriteSave(FirstFileWith("Save_playerName", json(nullptr)));
    ASSERT_TRUE(SaveFile::Load());
    EXPECT_EQ(AllManager::playerName, "");
}

}  // namespace
