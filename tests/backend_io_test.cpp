// The backends' input and output below the game: the silent audio device and null backend, OpenAL
// on its silent output, and SDL's events translated into the game's input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/backend/Backend.h"
#ifdef TORNADO_HAVE_SDL
#include <chrono>
#include <thread>
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/backend/sdl/SdlInput.h"
#endif

namespace {

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("tornado_backend_io_test_" + name)).string();
}

// ---- silent audio and backend -----------------------------------------------------------------

TEST(NullAudio, VoicesLiveAsLongAsTheirClips) {
    // Time passes for this device by calls to Update, one per frame at 60 a second, so the exact
    // frame in which a voice ends can be tested.
    auto audio = MakeNullAudioDevice();
    // RoolAudio.wav lasts 0.35 s: 21 frames. An unknown clip counts as 1 s: 60 frames.
    const VoiceId roll = audio->Play("audio/RoolAudio.wav", false, 1.0f);
    const VoiceId unknown = audio->Play("audio/NoSuchClip.wav", false, 1.0f);
    const VoiceId music = audio->Play("audio/Background.wav", true, 0.5f);
    // The same clip as `roll`, yet a voice of its own: pausing this one must not stop the other.
    const VoiceId paused = audio->Play("audio/RoolAudio.wav", false, 1.0f);
    ASSERT_NE(roll, 0u);
    EXPECT_NE(roll, paused);
    audio->Pause(paused);
    EXPECT_FALSE(audio->IsPlaying(paused));
    // 0.35 s x 60 = 21 frames: after 20 updates the voice still plays, and the next one ends it.
    for (int i = 0; i < 20; ++i) audio->Update();
    EXPECT_TRUE(audio->IsPlaying(roll));
    audio->Update();
    EXPECT_FALSE(audio->IsPlaying(roll));
    // 21 + 38 = 59 updates so far, one short of the 60 that an unknown clip lasts.
    for (int i = 0; i < 38; ++i) audio->Update();
    EXPECT_TRUE(audio->IsPlaying(unknown));
    audio->Update();
    EXPECT_FALSE(audio->IsPlaying(unknown));
    for (int i = 0; i < 2000; ++i) audio->Update();
    EXPECT_TRUE(audio->IsPlaying(music)) << "a loop never ends by itself";
    // More than 2000 updates have passed since the pause, far beyond the clip's 21 frames. It can
    // play again only if paused voices do not age.
    audio->Resume(paused);
    EXPECT_TRUE(audio->IsPlaying(paused)) << "a paused voice keeps its place";
    audio->SetListenerEnabled(false);
    EXPECT_TRUE(audio->IsPlaying(music)) << "a silent listener stops nothing";
    audio->Stop(music);
    EXPECT_FALSE(audio->IsPlaying(music));
    // Ids without a live voice must be accepted quietly, and 0 never counts as playing.
    audio->Stop(12345);
    audio->Pause(0);
    EXPECT_FALSE(audio->IsPlaying(0));
}

TEST(NullAudio, WavDurationReadsHeadersAndRefusesJunk) {
    // Builds a WAV file in memory. `dataBytes` is the length the header claims and `actual` the
    // number of bytes that really follow, so the two can disagree.
    auto wav = [](uint32_t byteRate, uint32_t dataBytes, size_t actual) {
        // The low `n` bytes of `v`, least significant first, as RIFF stores numbers: 44100
        // (0xAC44) in four bytes gives 44 AC 00 00.
        auto le = [](uint32_t v, int n) {
            std::string s;
            for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
            return s;
        };
        std::string s = "RIFF" + le(36 + dataBytes, 4) + "WAVE";
        // The reader has to step over this chunk and its pad byte to find "fmt " at offset 24;
        // without counting the pad it would look at 23.
        s += "LIST" + le(3, 4) + "abc" + std::string(1, '\0'); // an odd-sized chunk, padded
        // PCM, one channel, 16 bits: two bytes per sample, so the sample rate is half the byte
        // rate (88200 gives 44100 Hz).
        s += "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(byteRate / 2, 4) + le(byteRate, 4) + le(2, 2) + le(16, 2);
        s += "data" + le(dataBytes, 4) + std::string(actual, '\0');
        return s;
    };
    double seconds = 0;
    // 44100 bytes at 88200 bytes a second last 0.5 s.
    ASSERT_TRUE(audio::WavDuration(wav(88200, 44100, 44100), seconds));
    EXPECT_DOUBLE_EQ(seconds, 0.5);
    // The header claims 88200 bytes, a full second, but 8820 are there: 8820 / 88200 = 0.1 s.
    ASSERT_TRUE(audio::WavDuration(wav(88200, 88200, 8820), seconds));
    EXPECT_DOUBLE_EQ(seconds, 0.1) << "a truncated file lasts as long as what it holds";
    // A byte rate of 0 would mean dividing by zero, so the file is refused.
    EXPECT_FALSE(audio::WavDuration(wav(0, 100, 100), seconds));
    EXPECT_FALSE(audio::WavDuration("RIFF", seconds));
    EXPECT_FALSE(audio::WavDuration(std::string(64, '\xff'), seconds));
    std::string endless = wav(88200, 10, 10);
    // Offset 16 is the size field of the LIST chunk, after the 12-byte RIFF header and the 4-byte
    // chunk name. The new size is 0x7fffffff, which must not carry the reader outside the string.
    endless.replace(16, 4, "\xff\xff\xff\x7f"); // a chunk size past the end of the file
    EXPECT_FALSE(audio::WavDuration(endless, seconds));
}

TEST(NullBackend, DrawsNothingAndLeavesInputAlone) {
    auto backend = MakeNullBackend();
    InputState input;
    input.pointerHeld = true;
    input.pointerPosition = {12, 34};
    // Polling must keep what is already in the state, since tests on this backend write their
    // input there by hand.
    backend->PollInput(input);
    EXPECT_TRUE(input.pointerHeld);
    EXPECT_EQ(input.pointerPosition, glm::vec2(12, 34));
    backend->Present(render::FrameData{});
    EXPECT_FALSE(backend->HasWindow());
    std::string error;
    // With no picture to save, the call has to fail and also give a reason.
    EXPECT_FALSE(backend->Screenshot(TempPath("none.png"), error));
    EXPECT_FALSE(error.empty());
    // Game code still gets a usable voice id from the silent backend.
    EXPECT_NE(backend->Audio().Play("audio/ButtonAudio.wav", false, 1.0f), 0u);
}

#ifdef TORNADO_HAVE_SDL

// ---- OpenAL, on OpenAL Soft's silent output (no sound card needed) ------------------------------

TEST(OpenAlAudio, PlaysPausesAndEndsClipsAndSharesItsSources) {
    // OpenAL Soft reads this variable when it starts up. It is set just around the creation of the
    // device, so later tests do not inherit it.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    auto audio = MakeOpenAlAudioDevice(&error);
    unsetenv("ALSOFT_DRIVERS");
    // A machine on which OpenAL cannot open skips the test instead of failing it.
    if (!audio) GTEST_SKIP() << error;
    // Unlike the null device, which plays an unknown clip for one second, this one returns 0,
    // meaning no voice.
    EXPECT_EQ(audio->Play("audio/NoSuchClip.wav", false, 1.0f), 0u);
    const VoiceId music = audio->Play("audio/Background.wav", true, 0.5f);
    // A volume that is not a number must still give a voice that plays and ends.
    const VoiceId click = audio->Play("audio/ButtonAudio.wav", false, NAN); // 0.09 s
    ASSERT_NE(music, 0u);
    ASSERT_NE(click, 0u);
    EXPECT_TRUE(audio->IsPlaying(click));
    audio->Pause(music);
    EXPECT_FALSE(audio->IsPlaying(music));
    audio->Resume(music);
    EXPECT_TRUE(audio->IsPlaying(music));
    // The one-shot ends by itself (waited for in real time, generously).
    for (int i = 0; i < 300 && audio->IsPlaying(click); ++i) {
        // 300 waits of 10 ms allow up to 3 s for a 0.09 s clip; the loop stops as soon as the clip
        // has ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio->Update();
    }
    EXPECT_FALSE(audio->IsPlaying(click));
    // More cues than sources: the oldest one-shots give way, the music keeps playing.
    VoiceId last = 0;
    // The newest cue must always get a source, so `last` has to be valid and playing after 40
    // overlapping requests.
    for (int i = 0; i < 40; ++i) last = audio->Play("audio/RoolAudio.wav", false, 1.0f);
    EXPECT_NE(last, 0u);
    EXPECT_TRUE(audio->IsPlaying(last));
    EXPECT_TRUE(audio->IsPlaying(music));
    audio->SetListenerEnabled(false);
    EXPECT_TRUE(audio->IsPlaying(music)) << "a silent listener stops nothing";
    audio->Stop(music);
    EXPECT_FALSE(audio->IsPlaying(music));
    audio->Resume(music); // a stopped voice stays stopped
    EXPECT_FALSE(audio->IsPlaying(music));
}

// Held while the game is out of sight, every voice stands where it is and goes on from there; a
// voice the game had paused stays paused.
TEST(OpenAlAudio, HeldVoicesStandStillAndGoOnWhereTheyWere) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    auto audio = MakeOpenAlAudioDevice(&error);
    unsetenv("ALSOFT_DRIVERS");
    if (!audio) GTEST_SKIP() << error;
    const VoiceId music = audio->Play("audio/Background.wav", true, 0.5f);
    const VoiceId click = audio->Play("audio/ButtonAudio.wav", false, 1.0f); // 0.09 s
    const VoiceId paused = audio->Play("audio/RoolAudio.wav", true, 1.0f);
    audio->Pause(paused);
    // A hold is separate from the game's own pause: both voices below report not playing, though
    // the game paused neither.
    audio->Hold(true);
    EXPECT_FALSE(audio->IsPlaying(music));
    EXPECT_FALSE(audio->IsPlaying(click));
    for (int i = 0; i < 30; ++i) { // three times the click's length
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio->Update();
    }
    audio->Resume(paused); // the game lets it go on while held: it waits for the hold to end
    EXPECT_FALSE(audio->IsPlaying(paused));
    // A pause made during the hold must outlast it, so ending the hold may not simply start
    // whatever was sounding before.
    audio->Pause(paused);
    audio->Hold(false);
    EXPECT_TRUE(audio->IsPlaying(music));
    EXPECT_TRUE(audio->IsPlaying(click)) << "the one-shot was held, not played out";
    EXPECT_FALSE(audio->IsPlaying(paused)) << "paused by the game before and after the hold";
    audio->Resume(paused);
    EXPECT_TRUE(audio->IsPlaying(paused));
}

// ---- SDL input translation (no display needed: events are built by hand) ----------------------

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Finger positions run from 0 to 1 and are multiplied by this size; mouse positions are in
        // points and are multiplied by the pixel scale.
        in.SetDrawableSize({800, 600});
        in.SetPixelScale({2, 2}); // a high-DPI window of 400 x 300 points
    }
    void Send(SDL_Event e) { in.Handle(e, state); }
    // Clears what belongs to one frame, such as pointerDown and ended touches, while held state
    // carries over.
    void NextFrame() { state.BeginFrame(); }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // SDL keeps motion and button data in different members of its event union, so the type
    // decides which one is filled. `which` tells a real mouse from SDL_TOUCH_MOUSEID, the mouse
    // SDL imitates for touches.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    SdlInput in;
    InputState state;
};

TEST_F(SdlInputTest, FirstFingerIsThePointerAndSyntheticMouseEventsAreIgnored) {
    Send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 150, SDL_TOUCH_MOUSEID)); // SDL's copy of the same touch
    EXPECT_TRUE(state.pointerDown);
    EXPECT_TRUE(state.pointerHeld);
    // 0.25 x 800 = 200 and 0.5 x 600 = 300.
    EXPECT_EQ(state.pointerPosition, glm::vec2(200, 300));
    ASSERT_EQ(state.touches.size(), 1u);
    EXPECT_TRUE(state.touches[0].began);

    NextFrame();
    Send(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)); // a second finger: a touch, not the pointer
    // 0.375 x 800 = 300, so the pointer moves 100 pixels from 200. The delta check would fail if
    // the second finger or either mouse event were let through.
    Send(Finger(SDL_FINGERMOTION, 7, 0.375f, 0.5f));
    Send(Mouse(SDL_MOUSEMOTION, 500, 500, SDL_TOUCH_MOUSEID));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)); // a real mouse while a finger leads: ignored
    EXPECT_FALSE(state.pointerDown);
    EXPECT_EQ(state.pointerPosition, glm::vec2(300, 300));
    EXPECT_EQ(state.pointerDelta, glm::vec2(100, 0));
    EXPECT_EQ(state.touches.size(), 2u);

    NextFrame();
    // Fingers are told apart by id: lifting 8 must not end the press that finger 7 began.
    Send(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    EXPECT_FALSE(state.pointerUp) << "lifting the second finger leaves the pointer held";
    EXPECT_TRUE(state.pointerHeld);
    // The lifted touch stays listed until the next frame begins, so game code can still see it
    // end.
    Send(Finger(SDL_FINGERUP, 7, 0.375f, 0.5f));
    EXPECT_TRUE(state.pointerUp);
    EXPECT_FALSE(state.pointerHeld);
    NextFrame();
    EXPECT_TRUE(state.touches.empty());

    // With no finger down the mouse leads again, in drawable pixels.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    EXPECT_TRUE(state.pointerDown);
    EXPECT_EQ(state.pointerPosition, glm::vec2(20, 40));
}

TEST_F(SdlInputTest, KeysTextAndFocusLoss) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    Send(key);
    EXPECT_TRUE(state.keyDown[static_cast<int>(KeyCode::W)]);
    NextFrame();
    key.key.repeat = 1;
    Send(key);
    EXPECT_FALSE(state.keyDown[static_cast<int>(KeyCode::W)]) << "auto-repeat is not a new press";
    key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    Send(key);
    EXPECT_TRUE(state.keyDown[static_cast<int>(KeyCode::Backspace)]) << "a held Backspace keeps deleting";

    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "long");
    Send(edit);
    EXPECT_EQ(state.textComposition, "long");
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "龙卷风");
    // Committed text replaces the unfinished composition, which therefore has to be cleared.
    Send(text);
    EXPECT_EQ(state.textInput, "龙卷风");
    EXPECT_TRUE(state.textComposition.empty());

    // No key-up event was sent for W. On losing focus the held key must be let go and reported as
    // released, or it would stay down for good.
    in.ReleaseAll(state);
    EXPECT_FALSE(state.keyHeld[static_cast<int>(KeyCode::W)]);
    EXPECT_TRUE(state.keyUp[static_cast<int>(KeyCode::W)]);

    const std::vector<std::pair<SDL_Scancode, KeyCode>> keys = {
        {SDL_SCANCODE_KP_ENTER, KeyCode::Return}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
        {SDL_SCANCODE_F11, KeyCode::F11},         {SDL_SCANCODE_Q, KeyCode::None}};
    for (const auto& [code, expected] : keys) EXPECT_EQ(KeyFromScancode(code), expected) << code;
}

TEST(SdlStick, DeadZoneAndRescale) {
    // The length of (0.1, 0.1) is about 0.14, inside the dead zone of 0.2.
    EXPECT_EQ(ApplyDeadZone({0.1f, 0.1f}, 0.2f), glm::vec2(0.0f));
    EXPECT_EQ(ApplyDeadZone({NAN, 0.5f}, 0.2f), glm::vec2(0.0f));
    // What lies beyond the dead zone is stretched back to 0..1: (0.6 - 0.2) / (1 - 0.2) = 0.5.
    const glm::vec2 half = ApplyDeadZone({0.6f, 0.0f}, 0.2f);
    EXPECT_NEAR(half.x, 0.5f, 1e-5f);
    // A diagonal of length 1.41 is cut to 1, so moving diagonally is no faster.
    const glm::vec2 full = ApplyDeadZone({1.0f, 1.0f}, 0.2f);
    EXPECT_NEAR(glm::length(full), 1.0f, 1e-5f);
    EXPECT_NEAR(full.x, full.y, 1e-6f) << "the direction is kept";
}

#endif  // TORNADO_HAVE_SDL

}  // namespace
