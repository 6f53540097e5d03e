// A match in a real window handled roughly: squeezed to one pixel and back, minimised and restored,
// with no sound device, a controller plugged in, steered with and pulled out. The match plays on
// through all of it, nothing the game computes turns into NaN and the renderer reports no error. Needs a display (Xvfb in CI).
#include <gtest/gtest.h>

#if TORNADO_HAVE_SDL
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Content.h"
#include "match/hud/UIManager.h"
#include "platform/Runtime.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/Components.h"
#include "state/AllManager.h"

namespace {

// glm indexes a matrix by column, then row, so m[c][r] visits all 16 elements. A single NaN or
// infinity among them is enough to return false.
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A match on part of a line is enough, so callers need not know the prefix or the rest of a log
// message. An empty list gives false.
bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Reads the match clock off the HUD's fields as total seconds: minute 2 and second 59 give 179.
// Without a HUD it returns -1, which the test's check for more than 0 turns into a failure.
int SecondsLeft() {
    UIManager* hud = UIManager::_instance.get();
    if (!hud) return -1;
    int minutes = 0, seconds = 0;
    // The visitor is handed fields by name and picks out two. Both values start at 0, so if
    // neither name turns up the function returns 0 rather than garbage.
    LambdaFieldVisitor read([&](const char* name, FieldAccess& field) {
        if (std::string(name) == "timeMinute") minutes = field.Get().get<int>();
        if (std::string(name) == "timeSecond") seconds = field.Get().get<int>();
    });
    hud->VisitFields(read);
    return minutes * 60 + seconds;
}

void PushWindowEvent(SDL_Window* window, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // SDL window events carry the id of the window they concern; e{} leaves every field not set
    // here at zero.
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = event;
    // SDL copies the event into its queue, so the local may go out of scope at once.
    SDL_PushEvent(&e);
}

class WindowChaos : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name gives test processes running side by side separate folders.
        folder = std::filesystem::temp_directory_path() / ("tornado-chaos-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Device::SetPersistentDataPath(folder.string());
        // AllManager keeps its state in statics that outlive a test, hence the reset both before
        // and after.
        AllManager::ResetToDefaults();
        Debug::SetEcho(false);
    }
    void TearDown() override {
        Device::SetPersistentDataPath("");
        AllManager::ResetToDefaults();
        Debug::SetEcho(true);
        // With an error_code, remove_all reports failure through it instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

TEST_F(WindowChaos, TheMatchPlaysOnThroughResizesPausesOutOfSightNoSoundAndAController) {
    ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);  // OpenAL finds no sound device
    SdlBackendOptions options;
    options.width = 640;
    options.height = 360;
    options.vsync = false;
    options.audio = true;
    std::string error;
    auto backend = MakeSdlBackend(options, &error);
    if (!backend) GTEST_SKIP() << "no window: " << error;
    // The move leaves the local pointer empty; from here on the backend is reached through
    // engine.backend().
    Engine engine(std::move(backend), 5);
    InstallPresentation(engine);
    RegisterContent(engine);
    // Creating the backend and registering the content must by now have logged that no sound
    // device was found.
    EXPECT_TRUE(Contains(Debug::TakeLines(), "sounds are off"));
    engine.scenes().LoadNow("MainScene");
    // The window is found through the GL context, so the backend must have made its context
    // current on this thread.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);

    GameObject* player = FindByPath("Player");
    ASSERT_NE(player, nullptr);
    int frames = 0;
    // Runs n frames and checks each one, so a failure names the phase and the frame where it first
    // showed. ASSERT macros return from the enclosing function without a value, so this lambda has
    // to return void.
    auto play = [&](int n, const char* phase) {
        for (int i = 0; i < n; ++i, ++frames) {
            engine.Frame();
            ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << phase << ", frame " << frames;
            const Camera* camera = Camera::main();
            ASSERT_NE(camera, nullptr) << phase;
            ASSERT_TRUE(Finite(camera->transform->localToWorldMatrix())) << phase << ", frame " << frames;
            ASSERT_TRUE(Finite(player->transform->position())) << phase << ", frame " << frames;
            const glm::vec2 size = engine.input().windowSize;
            ASSERT_TRUE(std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 1 && size.y >= 1) << phase;
        }
    };

    play(120, "start");
    // The baseline for the last check, taken after the first 120 frames, which is why that check
    // subtracts 120.
    const int secondsAtStart = SecondsLeft();
    ASSERT_GT(secondsAtStart, 0);

    SDL_SetWindowSize(window, 1, 1);
    play(60, "one pixel");
    EXPECT_EQ(engine.input().windowSize, glm::vec2(1, 1));
    SDL_SetWindowSize(window, 640, 360);
    play(60, "back to 640x360");
    EXPECT_EQ(engine.input().windowSize, glm::vec2(640, 360));

    // Out of sight, minimised or hidden, the match stands still and goes on when it is back.
    // Without a window manager Xvfb does not minimise; the window system's messages are sent as well.
    int pausedFrames = 0;
    // Pairs each SDL call with the window event it should cause, for leaving and for coming back.
    struct Away {
        void (*leave)(SDL_Window*);
        Uint8 left;
        void (*back)(SDL_Window*);
        Uint8 returned;
    };
    for (const Away& away : {Away{SDL_MinimizeWindow, SDL_WINDOWEVENT_MINIMIZED, SDL_RestoreWindow, SDL_WINDOWEVENT_RESTORED},
                             Away{SDL_HideWindow, SDL_WINDOWEVENT_HIDDEN, SDL_ShowWindow, SDL_WINDOWEVENT_SHOWN}}) {
        const double time = engine.clock.unscaledTime;
        const int seconds = SecondsLeft();
        AudioDevice& sound = engine.backend().Audio();
        const VoiceId music = sound.Play("audio/Background.wav", true, 1.0f);
        away.leave(window);
        PushWindowEvent(window, away.left);
        play(60, "out of sight");
        // Reaches 120 after both rounds. The test plays 604 frames in all, so the last check
        // expects (604 - 120 - 120) / 60 = 6 whole seconds, give or take one.
        pausedFrames += 60;
        EXPECT_TRUE(engine.backend().Paused());
        // Compared exactly: a paused clock must not move at all, so no tolerance is wanted.
        EXPECT_EQ(engine.clock.unscaledTime, time) << "the match went on out of sight";
        EXPECT_EQ(SecondsLeft(), seconds);
        EXPECT_FALSE(sound.IsPlaying(music)) << "the music went on out of sight";
        away.back(window);
        PushWindowEvent(window, away.returned);
        play(60, "back in sight");
        EXPECT_FALSE(engine.backend().Paused());
        EXPECT_TRUE(sound.IsPlaying(music));
        sound.Stop(music);
        // 60 frames of 1/60 s make 1.0, and the tolerance of 0.02 leaves room for about one frame
        // more or less.
        EXPECT_NEAR(engine.clock.unscaledTime - time, 1.0, 0.02) << "60 frames back in sight are a second of the match";
    }

    const int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(pad, 0) << SDL_GetError();
    // The virtual axis is set through an open joystick handle, so the test opens the device
    // itself.
    SDL_Joystick* stick = SDL_JoystickOpen(pad);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // These frames let the engine notice the new controller before the axis moves.
    play(2, "controller plugged in");
    // Full deflection on the left stick's x axis, which should arrive in the engine's input as
    // nearly 1.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    const glm::vec3 before = player->transform->position();
    play(60, "steered with the controller");
    EXPECT_GT(engine.input().gamepadStick.x, 0.9f);
    EXPECT_GT(glm::distance(before, player->transform->position()), 1.0f);
    // The handle is closed before its device is detached.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(pad);
    play(2, "controller pulled out");
    EXPECT_EQ(engine.input().gamepadStick, glm::vec2(0.0f));  // the stick lets go with the controller
    EXPECT_FALSE(engine.backend().Rumble(200));
    play(60, "after the controller");

    // The clock ran whenever the window was in sight: every frame there is 1/60 s of the match.
    EXPECT_NEAR(secondsAtStart - SecondsLeft(), (frames - 120 - pausedFrames) / 60, 1);
}

}  // namespace
#endif
