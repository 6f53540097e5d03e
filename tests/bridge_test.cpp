// The host connection over a local socket, the desktop advertisement stand-in, the frame-rate
// readout and the letter-spacing effect.
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include "platform/bridge/HostBridge.h"
#include "platform/bridge/HostConnection.h"
#include "platform/engine/Engine.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/device/Log.h"
#include "platform/ui/UI.h"
#include "platform/input/InputState.h"
#include "platform/ui/UISystem.h"
#include "services/AdStandIn.h"
#include "services/FrameRateManager.h"
#include "services/TextSpace.h"

namespace {

// Counts lines, not occurrences: a line holding `part` twice still adds 1.
int CountLines(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

/// A field read through the field list (for private fields).
json FieldOf(Component* c, const std::string& name) {
    // Stays a JSON null when no field has that name, so a later get<float>() or get<std::string>()
    // throws instead of passing with a made-up value.
    json out;
    LambdaFieldVisitor v([&](const char* n, FieldAccess& f) {
        if (name == n) out = f.Get();
    });
    c->VisitFields(v);
    return out;
}

/// A fresh engine and bridge; nothing left behind for the next test.
class BridgeFixture : public ::testing::Test {
protected:
    // The bridge, its transport and the log are shared by the whole process, so they are reset
    // here as well as in the destructor. The log is emptied last, which also drops lines written
    // by the resets.
    BridgeFixture() : engine(MakeNullBackend(), 1) {
        Debug::SetEcho(false);
        HostBridge::Reset();
        HostBridge::SetTransport(nullptr);
        Debug::TakeLines();
    }
    // The engine is a member and is destroyed after this body, so it still exists while the
    // connection is closed. The handler goes too, because the tests' handlers capture local
    // variables by reference.
    ~BridgeFixture() override {
        HostConnection::Disconnect();
        HostConnection::SetMessageHandler(nullptr);
        HostBridge::SetTransport(nullptr);
        HostBridge::Reset();
        Time::SetTimeScale(1);
        Debug::SetEcho(true);
    }
    Engine engine;
};

// ---- the host connection ----------------------------------------------------------------------

/// A host listening on a socket in a temporary folder, with the game connected to it.
class BridgeHost : public BridgeFixture {
protected:
    // Both ends live in one thread. The socket must be listening before Connect, and its backlog
    // lets Connect finish before accept is called.
    void SetUp() override {
        char tmpl[] = "/tmp/tornado-host-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/host.sock";
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds; the rest of `addr` is zero, so the
        // path always ends in a null character.
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        std::string error;
        ASSERT_TRUE(HostConnection::Connect(engine, path, error)) << error;
        peer = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        // Lines about connecting are dropped, so tests count only what happens afterwards.
        Debug::TakeLines();
    }
    // Runs before the fixture's destructor, so Disconnect is called twice and must bear that. A
    // test that closed `peer` itself has set it to -1, which keeps the descriptor from being
    // closed again.
    void TearDown() override {
        HostConnection::Disconnect();
        if (peer >= 0) ::close(peer);
        if (listener >= 0) ::close(listener);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The assertion wants the whole text taken in one send, so a short write shows up as a failure
    // here and not as a puzzling one later.
    void Write(const std::string& bytes) {
        ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    /// Everything the game has sent so far.
    std::string Received() {
        std::string out;
        char buf[4096];
        for (;;) {
            // Does not wait: it returns 0 or less when nothing is queued or the game has closed
            // its end, and either way reading stops.
            ssize_t n = ::recv(peer, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    std::string dir, path;
    int listener = -1, peer = -1;
};

TEST_F(BridgeHost, OutgoingTextsArriveAsLinesAndAreStillRecorded) {
    // The text is "Open" or "Close" followed by the name, chosen by the second argument; a reward
    // request sends "Reward" and its type.
    HostBridge::Notice("VantorLogo");
    HostBridge::Notice("SettingPanelCloseButton", false);
    HostBridge::RequestReward("OnAdRsurgenceButton", [] {});
    // An empty type sends nothing: neither the socket nor the record below shows a fourth text.
    HostBridge::RequestReward("", [] {});
    EXPECT_EQ(Received(), "OpenVantorLogo\nCloseSettingPanelCloseButton\nRewardOnAdRsurgenceButton\n");
    EXPECT_EQ(HostBridge::TakeSentTexts(),
              (std::vector<std::string>{"OpenVantorLogo", "CloseSettingPanelCloseButton", "RewardOnAdRsurgenceButton"}));
}

TEST_F(BridgeHost, GrantRunsTheCallbackOnceAndASecondGrantIsAnError) {
    int granted = 0;
    // The host grants by the sent text, so the key is "Reward" + type and not the bare type.
    HostBridge::RequestReward("OnAdRsurgenceButton", [&] { granted++; });
    Write("grant RewardOnAdRsurgenceButton\n");
    engine.Frame();
    EXPECT_EQ(granted, 1);
    // The callback is gone after its first run, so this grant finds nothing and is logged. The
    // line also ends in \r\n, and the \r must not become part of the key.
    Write("grant RewardOnAdRsurgenceButton\r\n");
    engine.Frames(2);
    EXPECT_EQ(granted, 1);
    auto lines = Debug::TakeLines();
    EXPECT_EQ(CountLines(lines, "error: reward granted for RewardOnAdRsurgenceButton"), 1);
}

TEST_F(BridgeHost, CallsReachTheHandlerByOperationName) {
    std::vector<std::pair<std::string, std::string>> calls;
    HostConnection::SetMessageHandler([&](const std::string& op, const std::string& arg) {
        // An exception from the handler must stay within its own call: it is logged once, the call
        // after it still arrives and the connection stays open.
        if (op == "Boom") throw MissingReference("no start screen");
        calls.emplace_back(op, arg);
    });
    Write("call AddGold500\ncall ReissuePropCall 3\ncall Boom x\ncall SetAdNum two words\r\n");
    engine.Frame();
    // The operation ends at the first space and the rest of the line is its argument, spaces
    // included. Without a space the argument is empty, as for AddGold500.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::string>>{
                         {"AddGold500", ""}, {"ReissuePropCall", "3"}, {"SetAdNum", "two words"}}));
    EXPECT_EQ(CountLines(Debug::TakeLines(), "Boom"), 1);
    EXPECT_TRUE(HostConnection::IsConnected());
}

TEST_F(BridgeHost, GarbageLinesAreLoggedAndIgnored) {
    int granted = 0;
    // A live callback for RewardX makes the near misses below count: any of them taken as a grant
    // would raise `granted`.
    HostBridge::RequestReward("X", [&] { granted++; });
    int calls = 0;
    HostConnection::SetMessageHandler([&](const std::string&, const std::string&) { calls++; });
    // The prefix alone has 14 characters, so the line is over the limit by that much. Cutting it
    // to the limit and reading the start would wrongly grant the reward.
    const std::string longLine = "grant RewardX " + std::string(HostConnection::kMaxLineBytes, 'a');
    const std::vector<std::string> garbage = {
        "hello",             // unknown verb
        "GRANT RewardX",     // verbs are lower case
        "grant",             // no key
        "grant ",            // empty key
        "call",              // no operation
        "call  AddGold500",  // empty operation
        "grant RewardX\xff", // not UTF-8
        "\xc0\xaf",          // overlong form
        longLine,            // too long, even though it starts like a grant
    };
    std::string bytes;
    for (const auto& g : garbage) bytes += g + "\n";
    Write(bytes);
    engine.Frames(2);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(calls, 0);
    // One warning per bad line, neither more nor fewer.
    EXPECT_EQ(CountLines(Debug::TakeLines(), "warning: host:"), static_cast<int>(garbage.size()));

    // A too long line sent in pieces over several frames; the line after it still counts.
    Write(std::string(3000, 'b'));
    engine.Frame();
    Write(std::string(3000, 'b'));
    engine.Frame();
    Write("b\n\ngrant RewardX\n");
    engine.Frame();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(CountLines(Debug::TakeLines(), "longer than 4096"), 1);
    EXPECT_TRUE(HostConnection::IsConnected());
}

TEST_F(BridgeHost, AClosedHostIsLoggedOnceAndTheGameGoesOn) {
    int granted = 0;
    HostBridge::RequestReward("OnBuyGoldButton", [&] { granted++; });
    Write("grant RewardOnBuyGoldButton"); // the last line may lack its line end
    ::close(peer);
    // Marks the descriptor as closed, so TearDown leaves it alone.
    peer = -1;
    // Bytes sent before the close are still waiting in the socket. One frame has to read them,
    // treat the end of the stream as the end of the line, and then disconnect.
    engine.Frame();
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(HostConnection::IsConnected());
    HostBridge::Notice("GameOverPanel");
    HostBridge::RequestReward("OnAdRsurgenceButton", [] {});
    engine.Frames(3);
    // Without a host a request still registers its callback and is recorded. The three texts are
    // the two rewards and the notice.
    EXPECT_TRUE(HostBridge::HasCallback("RewardOnAdRsurgenceButton"));
    EXPECT_EQ(HostBridge::TakeSentTexts().size(), 3u);
    EXPECT_EQ(CountLines(Debug::TakeLines(), "without a host"), 1);
}

TEST_F(BridgeHost, WritingToAClosedHostIsLoggedOnce) {
    ::close(peer);
    peer = -1;
    // Writing to a socket whose other end is closed raises SIGPIPE by default, which would end the
    // process. The game must see a failed write instead and log it once for both notices.
    HostBridge::Notice("VantorLogo"); // no SIGPIPE
    HostBridge::Notice("GameOverClose");
    engine.Frames(2);
    EXPECT_FALSE(HostConnection::IsConnected());
    EXPECT_EQ(CountLines(Debug::TakeLines(), "without a host"), 1);
}

TEST_F(BridgeHost, AHostThatDoesNotReadNeverBlocksTheGame) {
    const std::string name(90, 'n');
    // A line is 4 + 90 + 1 = 95 bytes, and 30000 of them make 2,850,000. Nobody reads meanwhile,
    // so a blocking send would hang the test right here.
    for (int i = 0; i < 30000; i++) HostBridge::Notice(name); // ~2.8 MB, far more than the socket holds
    EXPECT_EQ(CountLines(Debug::TakeLines(), "not reading"), 1);
    std::string got;
    // Reading makes room and the next frame fills it from the game's own queue, so the two take
    // turns. It ends at 1 MiB or after 200 rounds, so a stalled queue fails the check below
    // instead of looping forever.
    for (int i = 0; i < 200 && got.size() < 1024 * 1024; i++) {
        got += Received();
        engine.Frame(); // sends what waits
    }
    got += Received();
    ASSERT_GE(got.size(), 1024u * 1024u);
    const std::string line = "Open" + name + "\n";
    // Texts that found no room may be lost, but only as a whole. A total that is no multiple of 95
    // would mean a line was cut; the loop below also finds cuts that happen to add up.
    ASSERT_EQ(got.size() % line.size(), 0u); // whole lines only
    for (size_t at = 0; at < got.size(); at += line.size()) ASSERT_EQ(got.compare(at, line.size(), line), 0) << at;
    EXPECT_TRUE(HostConnection::IsConnected());
}

TEST_F(BridgeFixture, ConnectRefusesUnusablePaths) {
    char tmpl[] = "/tmp/tornado-host-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    // An empty path, one without a listener, one too long for a Unix socket address, and one with
    // a null character inside. The last is built with its length, 3, as the string would otherwise
    // stop after "a".
    for (const std::string& path : {std::string(), dir + "/nobody-listens.sock", dir + "/" + std::string(200, 'x'),
                                    std::string("a\0b", 3)}) {
        std::string error;
        EXPECT_FALSE(HostConnection::Connect(engine, path, error)) << path;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(HostConnection::IsConnected());
    }
    std::filesystem::remove_all(dir);
}

// ---- the advertisement stand-in ---------------------------------------------------------------

class AdStandInTest : public BridgeFixture {
protected:
    // The base class is built first, so the engine's world exists here. On the way out Uninstall
    // runs before the base destructor takes the bridge down.
    AdStandInTest() { AdStandIn::Install(engine.world()); }
    ~AdStandInTest() override { AdStandIn::Uninstall(); }
    // The callback adds 1 instead of setting a flag, so a reward paid twice is noticed.
    void Request(const std::string& adType) {
        HostBridge::RequestReward(adType, [this] { granted++; });
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        if (AdStandIn::IsShowing())
            for (Text* t : AdStandIn::_instance->gameObject->GetComponentsInChildren<Text>(true)) out.push_back(t->text);
        return out;
    }
    int granted = 0;
};

TEST_F(AdStandInTest, FiveSecondsOfFramesGrantOnceEvenWhileTheMatchIsFrozen) {
    // With the time scale at 0 scaled time stands still; the countdown must run on unscaled time
    // or it would never end.
    Time::SetTimeScale(0);
    Request("OnAdRsurgenceButton");
    ASSERT_TRUE(AdStandIn::IsShowing());
    auto texts = Texts();
    for (const char* t : {"广告播放中…", "5", "关闭"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    EXPECT_EQ(AdStandIn::_instance->gameObject->GetComponent<Canvas>()->sortingOrder, AdStandIn::kSortingOrder);

    // 294 / 60 = 4.9 s. With 0.1 s left the text still reads "1", so the remaining time is rounded
    // up.
    engine.Frames(294); // 4.9 s
    EXPECT_EQ(granted, 0);
    ASSERT_TRUE(AdStandIn::IsShowing());
    EXPECT_EQ(AdStandIn::_instance->countdown_Text->text, "1");
    // 306 frames make 5.1 s, just past the end.
    engine.Frames(12);
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(AdStandIn::IsShowing());
    EXPECT_EQ(GameObject::Find("AdStandIn_Panel"), nullptr);
    // A panel that lived on, or a countdown that began again, would grant a second time in these
    // frames.
    engine.Frames(400);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(HostBridge::TakeSentTexts(), std::vector<std::string>{"RewardOnAdRsurgenceButton"});
}

TEST_F(AdStandInTest, ClosingEarlyGrantsNothingAndTheNextRequestShowsAgain) {
    Request("OnBuyGoldButton");
    engine.Frames(60);
    ASSERT_TRUE(AdStandIn::IsShowing());
    ASSERT_TRUE(AdStandIn::_instance->closeButton->Press());
    // Longer than a full countdown, so a timer still running after the close would show up as a
    // grant.
    engine.Frames(400);
    EXPECT_EQ(granted, 0);
    EXPECT_FALSE(AdStandIn::IsShowing());
    EXPECT_EQ(GameObject::Find("AdStandIn_Panel"), nullptr);

    Request("OnBuyGoldButton");
    EXPECT_TRUE(AdStandIn::IsShowing());
    // A fresh countdown needs 300 frames, and 310 leave a small margin. The total of 1 shows that
    // the closed request was not paid later.
    engine.Frames(310);
    EXPECT_EQ(granted, 1);
}

TEST_F(AdStandInTest, NoticesOpenNothingAndARepeatedRequestKeepsCounting) {
    // This goes out as "OpenRewardLikeName". Only texts that begin with "Reward" may open the
    // panel, not those that merely contain it.
    HostBridge::Notice("RewardLikeName");
    EXPECT_FALSE(AdStandIn::IsShowing());
    Request("OnAdRsurgenceButton");
    engine.Frames(180);
    Request("OnAdRsurgenceButton"); // same key: the countdown goes on
    // 180 + 130 = 310 frames since the first request, but just 130 since the second. Had the
    // repeat restarted the countdown, nothing would be granted yet.
    engine.Frames(130);
    EXPECT_EQ(granted, 1);
}

TEST_F(AdStandInTest, ShowsInEitherSceneAndASceneLoadTakesItAwayUngranted) {
    for (const char* scene : {"StartPanel", "MainScene"})
        engine.scenes().Register(scene, scene[0] == 'S' ? 0 : 1, [] { GameObject::Create("Canvas")->AddComponent<Canvas>(); });
    engine.scenes().LoadNow("StartPanel");
    Request("OnBuyGoldButton");
    engine.Frames(30);
    ASSERT_TRUE(AdStandIn::IsShowing());
    // The scene changes during the frames that follow. The panel goes with the old scene, and 30 +
    // 400 frames exceed the countdown, so a timer that survived the load would have granted.
    SceneManager::LoadScene("MainScene");
    engine.Frames(400);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainScene");
    EXPECT_FALSE(AdStandIn::IsShowing());
    EXPECT_EQ(granted, 0);

    Request("OnAdRsurgenceButton");
    engine.Frames(310);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(GameObject::Find("AdStandIn_Panel"), nullptr);
}

// ---- letter spacing ---------------------------------------------------------------------------

class TextSpaceTest : public BridgeFixture {};

/// A text mesh of `chars` quads, `perLine` to a line (the layout restarts x on each line).
VertexHelper MakeMesh(int chars, int perLine) {
    VertexHelper vh;
    for (int k = 0; k < chars; k++) {
        float x = 20.0f * static_cast<float>(k % perLine), y = -40.0f * static_cast<float>(k / perLine);
        for (Vector2 c : {Vector2{0, 30}, Vector2{16, 30}, Vector2{16, 0}, Vector2{0, 0}}) // TL, TR, BR, BL
            vh.vertices.push_back({{x + c.x, y + c.y}, c / 30.0f, Color(1.0f)});
    }
    return vh;
}

TEST_F(TextSpaceTest, MovesCharacterKByKTimesTheSpacing) {
    struct Case {
        const char* what;
        int chars, perLine;
        float spacing;
    };
    const Case cases[] = {
        {"empty", 0, 1, 1.0f},          {"one character", 1, 1, 5.0f}, {"three characters", 3, 10, 1.0f},
        {"negative spacing", 4, 10, -2.5f}, {"two lines keep counting", 5, 2, 1.0f},
    };
    // One effect serves all cases with just its spacing changed, so it may keep nothing from one
    // mesh to the next.
    TextSpace* effect = GameObject::Create("Label")->AddComponent<TextSpace>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        effect->_textSpacing = c.spacing;
        VertexHelper before = MakeMesh(c.chars, c.perLine), after = before;
        effect->ModifyMesh(after);
        ASSERT_EQ(after.vertices.size(), before.vertices.size());
        for (size_t v = 0; v < after.vertices.size(); v++) {
            // Whole-number division gives the character a vertex belongs to, four to each. The
            // number keeps growing across lines: with two to a line, the first character of the
            // second line moves by 2 x spacing.
            float k = static_cast<float>(v / 4);
            EXPECT_FLOAT_EQ(after.vertices[v].position.x, before.vertices[v].position.x + k * c.spacing) << v;
            EXPECT_EQ(after.vertices[v].position.y, before.vertices[v].position.y);
        }
    }
    // the third character of "abc" moves 2 units with spacing 1
    effect->_textSpacing = 1.0f;
    // Vertex 8 is the first corner of the third character, which starts at 2 x 20 = 40.
    VertexHelper abc = MakeMesh(3, 10);
    effect->ModifyMesh(abc);
    EXPECT_FLOAT_EQ(abc.vertices[8].position.x, 40.0f + 2.0f);
    EXPECT_FLOAT_EQ(abc.vertices[0].position.x, 0.0f);

    // ModifyMesh is called directly here, so the effect itself has to check that it is enabled.
    effect->SetEnabled(false);
    VertexHelper off = MakeMesh(3, 10);
    effect->ModifyMesh(off);
    EXPECT_FLOAT_EQ(off.vertices[8].position.x, 40.0f);
}

TEST_F(TextSpaceTest, WorksInsideTheTextMeshBuild) {
    GameObject* go = GameObject::Create("Label");
    go->AddComponent<RectTransform>()->SetSizeDelta({800.0f, 200.0f});
    Text* text = go->AddComponent<Text>();
    text->text = "ab\ncd";
    text->alignment = TextAnchor::UpperLeft;
    VertexHelper plain;
    // Built before the effect is attached, to have the plain positions to compare with.
    text->BuildMesh(plain);
    TextSpace* effect = go->AddComponent<TextSpace>();
    effect->_textSpacing = 3.0f;
    VertexHelper spaced;
    text->BuildMesh(spaced);
    ASSERT_EQ(spaced.vertices.size(), plain.vertices.size());
    // Four visible characters give at least 16 vertices. Without this check an empty mesh would
    // pass, as the loop would compare nothing.
    ASSERT_GE(plain.vertices.size(), 16u);
    for (size_t v = 0; v < plain.vertices.size(); v++)
        EXPECT_NEAR(spaced.vertices[v].position.x - plain.vertices[v].position.x, 3.0f * static_cast<float>(v / 4), 1e-3f) << v;
}

// ---- frame rate readout -----------------------------------------------------------------------

TEST(FrameRateFormat, TwoDecimalsWithDigitGrouping) {
    // Rounding comes before grouping: 999.995 becomes 1,000.00 and gains a comma. A value that
    // rounds to zero loses its minus sign. 0.125 is exact in binary and must give 0.13, where
    // rounding halves to even would give 0.12.
    const std::pair<double, const char*> cases[] = {
        {59.88, "59.88"},        {60.0, "60.00"},          {0.0, "0.00"},           {1234.5, "1,234.50"},
        {999.995, "1,000.00"},   {0.125, "0.13"},          {1234567.891, "1,234,567.89"}, {100000.0, "100,000.00"},
        {-1234.5, "-1,234.50"},  {-0.001, "0.00"},         {1e21, "1,000,000,000,000,000,000,000.00"},
        // exact halves go away from zero; a decimal half that binary keeps just under or over
        // rounds by its true value
        {0.375, "0.38"},         {-0.625, "-0.63"},        {2.675, "2.67"},         {0.005, "0.01"},
        {5e-324, "0.00"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FrameRateManager::FormatN2(value), text) << value;
}

class FrameRateTest : public BridgeFixture {
protected:
    FrameRateTest() {
        // Starts from another value, so finding 60 later proves that the manager set it.
        Application::SetTargetFrameRate(30);
        fps = GameObject::Create("ManagerClass")->AddComponent<FrameRateManager>();
        fps->isShow = true;  // as F3 or the settings switch would
    }
    // The label is private, so it is read through the field list.
    std::string Label() { return FieldOf(fps, "label").get<std::string>(); }
    FrameRateManager* fps = nullptr;
};

TEST_F(FrameRateTest, SetsTheTargetAndRefreshesEveryFifthOfASecond) {
    EXPECT_EQ(Application::targetFrameRate(), 60);
    engine.Frame();
    EXPECT_EQ(Label(), "60.00");
    // A slightly different frame time every frame: every refresh shows a new value.
    std::vector<long long> changes;
    std::string last = Label();
    for (int i = 1; i <= 120; i++) {
        // The measured rate follows scaled time, so a new scale in each frame makes neighbouring
        // refreshes differ. With a constant rate the label would never change and no refresh could
        // be seen.
        Time::SetTimeScale(1.0f + 0.0005f * static_cast<float>(i));
        engine.Frame();
        if (Label() != last) changes.push_back(i);
        last = Label();
    }
    // 120 frames at one refresh per 12 give about 10 changes; at least 8 are needed so the loop
    // below has gaps to check.
    ASSERT_GE(changes.size(), 8u);
    for (size_t i = 1; i < changes.size(); i++) {
        // 0.2 s is 12 frames at 60 a second; one frame either way is allowed for rounding and for
        // the changing scale.
        EXPECT_GE(changes[i] - changes[i - 1], 11);
        EXPECT_LE(changes[i] - changes[i - 1], 13);
    }
}

/// Keeps what the GUI pass has drawn so far this frame (it runs after the readout's GUI call).
class GuiProbe : public Behaviour {
public:
    std::vector<GUI::QueuedLabel> labels;
    COMPONENT(GuiProbe)

protected:
    // Copies the list while the pass is running, so the test can look at it after the frame is
    // over.
    void OnGUI() override { labels = GUI::LabelsThisFrame(); }
};

TEST_F(FrameRateTest, DrawsTheReadoutWithTheCurrentStyleEachGuiPass) {
    UISystem::Install(engine);
    GuiProbe* probe = fps->gameObject->AddComponent<GuiProbe>();
    engine.Frame();
    // Changed after a first frame has drawn, so a style stored once at the start would fail the
    // checks below.
    fps->guiFontSize = 72;
    fps->textColor = {1.0f, 0.0f, 0.0f, 1.0f};
    engine.Frame();
    const auto& labels = probe->labels;
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "60.00");
    EXPECT_EQ(labels[0].screenRect.x, 300.0f);
    EXPECT_EQ(labels[0].screenRect.y, 200.0f);
    EXPECT_EQ(labels[0].screenRect.width, 500.0f);
    EXPECT_EQ(labels[0].screenRect.height, 300.0f);
    EXPECT_EQ(labels[0].style.fontSize, 72);
    EXPECT_EQ(labels[0].style.textColor, Color(1.0f, 0.0f, 0.0f, 1.0f));
}

// A player sees no debug number unasked: the readout starts switched off; F3 switches it (not
// while a text field has the keyboard).
TEST_F(FrameRateTest, ReadoutIsOffByDefaultAndF3SwitchesIt) {
    UISystem::Install(engine);
    // The fixture's own readout was switched on by hand. It is destroyed at once, so the new one
    // is the sole readout and shows its real starting state.
    DestroyImmediate(fps->gameObject);
    fps = GameObject::Create("ManagerClass")->AddComponent<FrameRateManager>();  // as the game makes it
    GuiProbe* probe = fps->gameObject->AddComponent<GuiProbe>();
    auto pressF3 = [&] {
        // Marks the key as pressed for one frame; steps without a press rely on this being cleared
        // again afterwards.
        engine.input().keyDown[static_cast<size_t>(KeyCode::F3)] = true;
        engine.Frame();
    };
    struct Step {
        const char* what;
        bool typing;
        bool press;
        size_t labels;
    };
    // The steps build on each other. The last begins with the readout off, so an F3 wrongly
    // accepted while typing would turn it on and give one label instead of none.
    const Step steps[] = {{"at start", false, false, 0}, {"F3", false, true, 1},     {"held on", false, false, 1},
                          {"F3 again", false, true, 0},  {"F3 while typing", true, true, 0}};
    GameObject* field = GameObject::Create("NameField");
    field->AddComponent<RectTransform>();
    InputField* input = field->AddComponent<InputField>();
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        // Gives the field the keyboard before F3 is pressed, as the readout must check for that in
        // the same frame.
        if (st.typing) input->ActivateInputField();
        if (st.press) pressF3();
        else engine.Frame();
        engine.Frame();  // the label of a frame after the switch
        EXPECT_EQ(probe->labels.size(), st.labels);
        EXPECT_EQ(fps->isShow, st.labels == 1);
    }
}

TEST_F(FrameRateTest, KeepsItsLastValueWhileTheTimeScaleIsZero) {
    Time::SetTimeScale(0.5f);
    // At half speed a frame counts as 1/120 s, so the readout shows 120. 30 frames are enough for
    // at least one refresh.
    engine.Frames(30);
    EXPECT_EQ(Label(), "120.00");
    Time::SetTimeScale(0);
    // At scale 0 no scaled time passes, and a rate computed from it would divide by zero. Both the
    // label and the stored number must keep their last value.
    engine.Frames(120);
    EXPECT_EQ(Label(), "120.00");
    EXPECT_FLOAT_EQ(FieldOf(fps, "count").get<float>(), 120.0f);
    Time::SetTimeScale(1);
    // One frame more than the 12 of a refresh interval, so the readout must have picked up the
    // normal rate again.
    engine.Frames(13);
    EXPECT_EQ(Label(), "60.00");
}

} // namespace
