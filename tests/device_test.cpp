// Device services: the all-or-nothing file write, the date override, the log and vibration.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/device/Device.h"
#include "platform/device/FileSystem.h"
#include "platform/device/Log.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards; the log is quiet and empty at the start.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX inside the buffer it is given, so the pattern has
        // to be a mutable string. The folder is then taken from that same buffer.
        std::string pattern = (fs::temp_directory_path() / "tornado-device-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Debug::SetEcho(false);
        // The log is shared by the whole process. Lines left by an earlier test would upset the
        // tests that compare the complete list.
        Debug::TakeLines();
    }
    void TearDown() override {
        // The error_code overloads don't throw out of TearDown. Permissions come back first
        // because entries can't be deleted from a folder without write permission, and a test may
        // have stopped early.
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
        // These settings are static and outlive the fixture object, so without the resets they
        // would leak into the next test of the same process.
        Device::ClearToday();
        Device::SetPersistentDataPath("");
        Debug::SetEcho(true);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // Bare names in a set make the comparison independent of directory order, and a leftover
    // temporary shows up as an extra name.
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
        return names;
    }

    fs::path folder;
};

// Returns the exact bytes. A file that can't be opened gives an empty string and no error, so only
// a comparison with non-empty text also proves that the file exists.
std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteRaw(const std::string& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the code under test opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// ---- atomic write ------------------------------------------------------------------------------

enum class Failure { None, Simulated, ReadOnlyFolder };

struct WriteCase {
    // Becomes the suffix of the test name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    std::optional<std::string> before;  // the file's content before the write, if it exists
    Failure failure;
};

class AtomicWriteTest : public DeviceTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(AtomicWriteTest, LeavesEitherTheOldFileOrTheNewOneAndNoTemporary) {
    const WriteCase& c = GetParam();
    const std::string target = Path("Json.json");
    if (c.before) WriteRaw(target, *c.before);
    if (c.failure == Failure::ReadOnlyFolder) {
        // Root bypasses the permission check, so the write would succeed and the case would fail
        // for the wrong reason. The skip comes before the permissions are touched.
        if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
        // Without write permission no entry can be created in or renamed into the folder.
        // Json.json itself stays writable, so an implementation that overwrote it in place would
        // succeed here and be caught.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    if (c.failure == Failure::Simulated) FileSystem::FailNextWriteForTest();

    // Much shorter than the 300 bytes of the ReplacesOldFile case, so an overwrite that kept the
    // old length would leave a tail of x's and fail the comparison.
    const std::string text = "{\"Save_playerGold\":1000,\"Save_playerName\":\"小龙卷\"}";
    std::string error;
    const bool written = FileSystem::WriteTextAtomic(target, text, &error);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);

    EXPECT_EQ(written, c.failure == Failure::None);
    // The message and the result must agree: empty after success, filled after a failure.
    EXPECT_EQ(error.empty(), written) << error;
    // After a success the new text is expected, otherwise whatever was there before.
    // FullDiskKeepsOldFile expects "old whole file", while FullDiskCreatesNothing has no earlier
    // content and so expects an empty folder.
    const std::optional<std::string> expected = written ? std::optional(text) : c.before;
    if (expected) {
        EXPECT_EQ(ReadBack(target), *expected);
        EXPECT_EQ(FolderEntries(), std::set<std::string>{"Json.json"});
    } else {
        EXPECT_TRUE(FolderEntries().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicWriteTest,
    ::testing::Values(WriteCase{"NewFile", std::nullopt, Failure::None},
                      WriteCase{"ReplacesOldFile", std::string(300, 'x'), Failure::None},
                      WriteCase{"FullDiskKeepsOldFile", std::string("old whole file"), Failure::Simulated},
                      WriteCase{"FullDiskCreatesNothing", std::nullopt, Failure::Simulated},
                      WriteCase{"ReadOnlyFolderKeepsOldFile", std::string("old whole file"),
                                Failure::ReadOnlyFolder}),
    [](const ::testing::TestParamInfo<WriteCase>& c) { return std::string(c.param.name); });

TEST_F(DeviceTest, SimulatedFailureHitsOnlyTheNextWrite) {
    const std::string target = Path("a.txt");
    // The request is used up by the write that fails, so the second write to the same path goes
    // through without any reset.
    FileSystem::FailNextWriteForTest();
    EXPECT_FALSE(FileSystem::WriteTextAtomic(target, "first"));
    EXPECT_TRUE(FileSystem::WriteTextAtomic(target, "second"));
    EXPECT_EQ(ReadBack(target), "second");
}

TEST_F(DeviceTest, ReadTextTakesBytesAsTheyAreAndRefusesWhatIsNoFile) {
    // The length is given because the embedded zero byte would otherwise end the string: 3 bytes
    // of BOM, 5 of " line", 2 of line ending, the zero and 4 of "tail" make 15.
    const std::string bytes = std::string("\xEF\xBB\xBF line\r\n\0tail", 15);
    WriteRaw(Path("f"), bytes);
    std::string out = "untouched", error;
    ASSERT_TRUE(FileSystem::ReadText(Path("f"), out, &error)) << error;
    EXPECT_EQ(out, bytes);

    // A missing file and a directory are both refused. The output must keep its old content, and
    // the message must name the path.
    for (const std::string& bad : {Path("missing"), folder.string()}) {
        out = "untouched";
        error.clear();
        EXPECT_FALSE(FileSystem::ReadText(bad, out, &error)) << bad;
        EXPECT_EQ(out, "untouched");
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

TEST_F(DeviceTest, RenameExistsAndCreateDirectories) {
    const std::string nested = Path("a/b/c");
    EXPECT_FALSE(FileSystem::Exists(nested));
    EXPECT_TRUE(FileSystem::CreateDirectories(nested));
    EXPECT_TRUE(FileSystem::CreateDirectories(nested));  // already there
    EXPECT_TRUE(FileSystem::Exists(nested));

    WriteRaw(Path("from"), "moved");
    EXPECT_TRUE(FileSystem::Rename(Path("from"), nested + "/to"));
    EXPECT_FALSE(FileSystem::Exists(Path("from")));
    EXPECT_EQ(ReadBack(nested + "/to"), "moved");
    std::string error;
    // The first rename took the source away, so the same source now fails and must leave a
    // message.
    EXPECT_FALSE(FileSystem::Rename(Path("from"), Path("again"), &error));
    EXPECT_FALSE(error.empty());

    // An existing directory counts as success above, but a plain file of that name is in the way
    // and must be refused.
    WriteRaw(Path("plain"), "");
    EXPECT_FALSE(FileSystem::CreateDirectories(Path("plain"), &error));
}

// ---- persistent data folder ---------------------------------------------------------------------

TEST_F(DeviceTest, DataFolderIsTheSettingOrThePerUserFolderAndExistsOnFirstUse) {
    // Pointers from getenv may go stale once setenv runs, so the values are copied now. Later the
    // pointers are only tested for null, which tells an unset variable from an empty one.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    struct Case {
        std::optional<std::string> xdg;
        std::string setting;
        std::string expected;
    };
    const std::string root = folder.string();
    // An explicit setting wins over XDG_DATA_HOME, gets no "tornado" suffix and loses its trailing
    // slash: root/set/ becomes root/set.
    const Case cases[] = {
        {root + "/xdg", "", root + "/xdg/tornado"},
        {std::nullopt, "", root + "/home/.local/share/tornado"},
        {"relative/xdg", "", root + "/home/.local/share/tornado"},  // only absolute paths count
        {root + "/xdg", root + "/set/", root + "/set"},
    };
    for (const Case& c : cases) {
        ::setenv("HOME", (root + "/home").c_str(), 1);
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        Device::SetPersistentDataPath(c.setting);
        EXPECT_EQ(Device::PersistentDataPath(), c.expected);
        // Nothing in the test creates these folders, so asking for the path must have made them,
        // parents included.
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
    }
    // The environment belongs to the process, and later tests would otherwise see a path inside
    // the folder that TearDown removes.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

// ---- dates ---------------------------------------------------------------------------------------

TEST(DateTest, ParseDateTakesOnlyRealCalendarDates) {
    struct Case {
        const char* text;
        bool ok;
        int y, m, d;
    };
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, while 2000 has one.
    // "+024-03-09" has the right length and would pass a parser that accepts signs.
    const Case cases[] = {
        {"2024-03-09", true, 2024, 3, 9},    {"2024-02-29", true, 2024, 2, 29},
        {"2000-02-29", true, 2000, 2, 29},   {"1999-12-31", true, 1999, 12, 31},
        {"2023-02-29", false, 0, 0, 0},      {"1900-02-29", false, 0, 0, 0},
        {"2024-04-31", false, 0, 0, 0},      {"2024-13-01", false, 0, 0, 0},
        {"2024-00-10", false, 0, 0, 0},      {"2024-01-00", false, 0, 0, 0},
        {"0000-01-01", false, 0, 0, 0},      {"2024-1-09", false, 0, 0, 0},
        {"2024-03-09 ", false, 0, 0, 0},     {"2024/03/09", false, 0, 0, 0},
        {"+024-03-09", false, 0, 0, 0},      {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // No accepted date can produce -1, so a value that survives the call shows that nothing
        // was written.
        int y = -1, m = -1, d = -1;
        EXPECT_EQ(Device::ParseDate(c.text, y, m, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(y, c.y);
            EXPECT_EQ(m, c.m);
            EXPECT_EQ(d, c.d);
        } else {
            EXPECT_EQ(y, -1) << c.text;  // outputs untouched
        }
    }
}

TEST_F(DeviceTest, SetDateOverridesTheClockUntilCleared) {
    Device::SetToday(2024, 3, 9);
    EXPECT_EQ(Device::DayOfMonth(), 9);
    Device::SetToday(2023, 2, 30);  // refused, the earlier date stays
    EXPECT_EQ(Device::DayOfMonth(), 9);
    const auto lines = Debug::TakeLines();
    // One line in total means the accepted date logged nothing and the refused one logged once.
    // rfind with position 0 is a starts-with test.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("warning: ", 0), 0u) << lines[0];

    Device::ClearToday();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    EXPECT_EQ(Device::DayOfMonth(), local.tm_mday);
}

// ---- log -----------------------------------------------------------------------------------------

TEST_F(DeviceTest, LogKeepsPrefixedLinesUntilTaken) {
    Debug::Log("读取成功");
    Debug::LogWarning("low disk");
    Debug::LogError("存储失败");
    // The byte FF can't occur in UTF-8. It must come back as U+FFFD, encoded EF BF BD, while the
    // valid Chinese text passes unchanged.
    Debug::Log("bad \xFF byte");
    EXPECT_EQ(Debug::TakeLines(), (std::vector<std::string>{"读取成功", "warning: low disk",
                                                           "error: 存储失败", "bad \xEF\xBF\xBD byte"}));
    EXPECT_TRUE(Debug::TakeLines().empty());
}

TEST_F(DeviceTest, LogKeepsOnlyTheLastTenThousandLines) {
    // Logs 0 to 10004, five more than are kept. The oldest five, 0 to 4, fall out, so the list
    // starts at 5.
    for (int i = 0; i < 10'005; ++i) Debug::Log(std::to_string(i));
    const auto lines = Debug::TakeLines();
    ASSERT_EQ(lines.size(), 10'000u);
    EXPECT_EQ(lines.front(), "5");
    EXPECT_EQ(lines.back(), "10004");
}

TEST_F(DeviceTest, EchoGoesToStandardErrorOnlyAndCanBeSwitchedOff) {
    Debug::SetEcho(true);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Debug::LogError("echoed");
    Debug::SetEcho(false);
    Debug::Log("quiet");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(err, "error: echoed\n");
    EXPECT_EQ(Debug::TakeLines().size(), 2u);  // kept either way
}

// ---- vibration -----------------------------------------------------------------------------------

TEST_F(DeviceTest, VibrateUsesTheHandlerOrReportsTheMissingControllerOnce) {
    Device::SetVibrateHandler({});
    // The count runs on for the whole process, so the test compares with a starting value. All
    // three calls count, the two without a handler included.
    const int before = Device::VibrateCount();
    Device::Vibrate();
    Device::Vibrate();
    EXPECT_EQ(Debug::TakeLines(), std::vector<std::string>{"vibration: no controller"});

    int rumbles = 0;
    Device::SetVibrateHandler([&] { ++rumbles; });
    Device::Vibrate();
    EXPECT_EQ(rumbles, 1);
    EXPECT_TRUE(Debug::TakeLines().empty());
    EXPECT_EQ(Device::VibrateCount(), before + 3);
    // The handler refers to the local variable rumbles and must not stay registered after the test
    // returns.
    Device::SetVibrateHandler({});
}

}  // namespace
