#include "platform/backend/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/OpenAlAudio.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/WebPage.h"
#include "platform/device/Log.h"
#include "platform/render/Textures.h"

namespace {

using Clock = std::chrono::steady_clock;

// Said once per process, however many backends come and go (tests open several).
void LogOnce(bool& said, const std::string& line) {
    if (said) return;
    said = true;
    Debug::Log(line);
}
bool saidNoAudio = false;

// A renderer on the CPU (Mesa's llvmpipe and softpipe, SwiftShader) pays for every pixel.
bool SoftwareRenderer(const std::string& rendererName) {
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (rendererName.find(software) != std::string::npos) return true;
    return false;
}

// A GPU draws the scene at full resolution; a software renderer draws it at a smaller size,
// scaled up. TORNADO_RENDER_SCALE (0.25 .. 1) in the environment overrides the choice.
float AutoRenderScale(const std::string& rendererName) {
    if (const char* forced = std::getenv("TORNADO_RENDER_SCALE"); forced && *forced) {
        char* end = nullptr;
        const float v = std::strtof(forced, &end);
        if (end && *end == '\0' && v >= 0.25f && v <= 1.0f) return v;
        Debug::LogWarning(std::string("renderer: TORNADO_RENDER_SCALE=") + forced + " is not a scale from 0.25 to 1, ignored");
    }
    return SoftwareRenderer(rendererName) ? kSoftwareRenderScale : 1.0f;
}

}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    glr::GlRenderer renderer;
    SdlInput input;
    std::unique_ptr<AudioDevice> audio;
    render::FrameData lastFrame; // what the window shows, for screenshots
    bool presented = false;
    bool minimised = false;
    bool hidden = false; // hidden after it was shown
    bool audioHeld = false;
    bool vsync = false;
    int refreshRate = 0;
    Clock::time_point nextFrame = Clock::now();

    ~Impl() {
        audio.reset();
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            renderer.Shutdown();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        // SDL's video and controller systems stay up until the process ends: shutting video down
        // unloads the GL driver, and a later window (tests and benchmarks open several) would
        // load it again for nothing.
    }

    void Drawable(int& w, int& h) const {
        SDL_GL_GetDrawableSize(window, &w, &h);
    }

    void UpdateScales() {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        Drawable(pw, ph);
        input.SetDrawableSize(glm::vec2(static_cast<float>(pw), static_cast<float>(ph)));
        input.SetPixelScale(glm::vec2(w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f,
                                      h > 0 ? static_cast<float>(ph) / static_cast<float>(h) : 1.0f));
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window);
        refreshRate = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) ? mode.refresh_rate : 0;
    }

    bool Fullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

    void SetFullscreen(bool on) {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        UpdateScales();
    }
};

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlBackend::~SdlBackend() = default;

std::unique_ptr<SdlBackend> MakeSdlBackend(const SdlBackendOptions& options, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    auto impl = std::make_unique<SdlBackend::Impl>();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no display: ") + SDL_GetError());
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the scene has its own depth buffer, offscreen
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!impl->window) return fail(std::string("cannot open a window: ") + SDL_GetError());
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) return fail(std::string("no OpenGL ES 3.0: ") + SDL_GetError());
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // Adaptive vsync where the driver has it, else plain vsync.
    impl->vsync = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    const std::string rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glr::RendererSettings settings;
    settings.shadows = options.shadows;
    settings.frustumCulling = options.frustumCulling;
    if (!options.standIns) settings.standInPixels = 0.0f;
    settings.renderScale = options.renderScale > 0.0f ? options.renderScale : AutoRenderScale(rendererName);
    settings.roundParticlesAsPoints = SoftwareRenderer(rendererName);
    settings.presentNextFrame = SoftwareRenderer(rendererName);
    std::string why;
    if (!impl->renderer.Init(settings, &why)) return fail("renderer: " + why);
    Debug::Log("renderer: " + rendererName + ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    if (options.audio) {
        std::string audioError;
        impl->audio = MakeOpenAlAudioDevice(&audioError);
        if (!impl->audio) LogOnce(saidNoAudio, "audio: " + audioError + ", sounds are off");
    }
    if (!impl->audio) impl->audio = MakeNullAudioDevice();

    SDL_StopTextInput(); // until a text field asks for it
    impl->UpdateScales();
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

void SdlBackend::PollInput(InputState& input) {
    Impl& m = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED: m.minimised = true; break;
            case SDL_WINDOWEVENT_HIDDEN: m.hidden = true; break;
            case SDL_WINDOWEVENT_SHOWN: m.hidden = m.minimised = false; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED: m.minimised = false; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED: m.UpdateScales(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: m.input.ReleaseAll(input); break;
            default: break;
            }
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            const SDL_Scancode code = e.key.keysym.scancode;
            const bool altEnter = (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
                                  (e.key.keysym.mod & KMOD_ALT);
            if (altEnter) { // the game never sees this Return
                m.SetFullscreen(!m.Fullscreen());
                continue;
            }
            if (code == SDL_SCANCODE_F11) m.SetFullscreen(!m.Fullscreen());
        }
        m.input.Handle(e, input);
    }
    m.input.FinishFrame(input);
    // Out of sight the game stands still, and so does its sound.
    if (Paused() != m.audioHeld) {
        m.audioHeld = Paused();
        m.audio->Hold(m.audioHeld);
    }
    int w = 0, h = 0;
    m.Drawable(w, h);
    if (w > 0 && h > 0) input.windowSize = glm::vec2(static_cast<float>(w), static_cast<float>(h));
}

bool SdlBackend::Paused() const { return impl_->minimised || impl_->hidden; }

void SdlBackend::Present(const render::FrameData& frame) {
    Impl& m = *impl_;
    if (Paused()) return;
    int w = 0, h = 0;
    m.Drawable(w, h);
    if (w <= 0 || h <= 0) return;
    const bool sameScene = m.presented && render::SameScene(frame, m.lastFrame);
    m.renderer.Render(frame, w, h, [&m] { SDL_GL_SwapWindow(m.window); }, sameScene);
    m.lastFrame = frame; // copies into kept capacity: no allocation once the scene has settled
    m.presented = true;
}

AudioDevice& SdlBackend::Audio() { return *impl_->audio; }

bool SdlBackend::Screenshot(const std::string& path, std::string& error) {
    Impl& m = *impl_;
    if (!m.presented) {
        error = "no frame has been drawn yet";
        return false;
    }
    // The window's own pixels are gone after the swap (and a hidden window may have none): the
    // last frame is drawn once more offscreen and read back.
    int w = 0, h = 0;
    m.Drawable(w, h);
    render::TextureData image;
    if (!m.renderer.Capture(m.lastFrame, w, h, image)) {
        error = "cannot read the frame back";
        return false;
    }
    return render::WritePng(path, image, &error);
}

bool SdlBackend::Rumble(int milliseconds) {
    SDL_GameController* pad = impl_->input.ActiveController();
    if (!pad) return false;
    const Uint32 ms = static_cast<Uint32>(std::clamp(milliseconds, 0, 10000));
    return SDL_GameControllerRumble(pad, 0xC000, 0xC000, ms) == 0;
}

void SdlBackend::WaitForNextFrame(int targetFrameRate) {
    Impl& m = *impl_;
    if (Paused()) { // nothing to show: keep the machine cool until the window comes back
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m.nextFrame = Clock::now();
        return;
    }
    if (targetFrameRate <= 0) return;
    // With vsync at the target rate the swap already paces the frames; the sleep limiter covers
    // faster displays and drivers without vsync.
    if (m.vsync && m.refreshRate > 0 && m.refreshRate <= targetFrameRate + 2) return;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    const auto now = Clock::now();
    m.nextFrame += period;
    if (m.nextFrame < now - period) m.nextFrame = now; // far behind: don't race to catch up
    std::this_thread::sleep_until(m.nextFrame);
}

void SdlBackend::SetTextInput(bool on) {
#ifdef __EMSCRIPTEN__
    webpage::ShowKeyboard(on);
#endif
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

int SdlBackend::LastDrawCalls() const { return impl_->renderer.LastDrawCalls(); }
const glr::FrameStats& SdlBackend::LastFrameStats() const { return impl_->renderer.LastStats(); }
void SdlBackend::SetFullscreen(bool on) { impl_->SetFullscreen(on); }
bool SdlBackend::IsFullscreen() const { return impl_->Fullscreen(); }
void SdlBackend::DrawableSize(int& width, int& height) const { impl_->Drawable(width, height); }
void SdlBackend::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
    impl_->UpdateScales();
}
