// Save files that are damaged, writes that fail at each step, a disk that fails to read, a folder
// shared by two games, and saves within a frame written once.
#include "tests/SaveFixture.h"

namespace {
using namespace savetest;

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
