#pragma once
// The windowed backend: an SDL2 window with an OpenGL ES 3.0 context, the GL renderer, OpenAL
// sound (or silence when there is no sound device) and input from mouse, touch, keyboard and game
// controllers. F11 and Alt+Enter switch full screen. A minimised or hidden window pauses the
// game (Paused), draws nothing and WaitForNextFrame sleeps; a window opened hidden (tests,
// benchmarks) plays on.
#include <memory>
#include <string>
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/Backend.h"

/// The render scale picked for a software renderer (Mesa's llvmpipe), where pixels are the cost.
inline constexpr float kSoftwareRenderScale = 0.5f;

struct SdlBackendOptions {
    int width = 1280;            ///< window size in screen points
    int height = 720;
    bool fullscreen = false;     ///< start in desktop full screen
    bool vsync = true;           ///< wait for the display's refresh when presenting
    bool hidden = false;         ///< no visible window (tests, benchmarks); frames are still drawn
    bool audio = true;           ///< false: the silent device, even when a sound card exists
    bool shadows = true;         ///< soft shadows under the objects
    bool frustumCulling = true;  ///< off only to measure what culling saves
    bool standIns = true;        ///< tiny things drawn as boxes (glr::RendererSettings); off only to measure
    /// The 3D scene's resolution relative to the window (0.25 .. 1; the UI is always sharp).
    /// 0 picks for the device: 1 on a GPU, kSoftwareRenderScale on a software renderer.
    float renderScale = 0.0f;
    std::string title = "Tornado";
};

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override;
    void PollInput(InputState& input) override;
    void Present(const render::FrameData& frame) override;
    AudioDevice& Audio() override;
    bool HasWindow() const override { return true; }
    bool Paused() const override;
    bool Screenshot(const std::string& path, std::string& error) override;
    bool Rumble(int milliseconds) override;
    void WaitForNextFrame(int targetFrameRate) override;
    void SetTextInput(bool on) override;

    /// Draw calls of the last presented frame.
    int LastDrawCalls() const;
    /// What the last presented frame drew (items after culling, shadow casters, particles).
    const glr::FrameStats& LastFrameStats() const;
    /// Switches between a window and desktop full screen.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    /// Drawable size in pixels (larger than the window size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    /// Resizes the window (in screen points), as a user dragging its border would.
    void SetWindowSize(int width, int height);

    struct Impl;

private:
    friend std::unique_ptr<SdlBackend> MakeSdlBackend(const SdlBackendOptions&, std::string*);
    explicit SdlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// Opens the window; nullptr with the reason in `error` when there is no display or no GL ES 3.
std::unique_ptr<SdlBackend> MakeSdlBackend(const SdlBackendOptions& options = {}, std::string* error = nullptr);
