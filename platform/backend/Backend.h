#pragma once
// The seam between the runtime and the machine: a window with a GPU, or nothing at all.
// The engine calls BeginFrame once at the start of each frame and Present once at its end.
#include <memory>
#include <string>
#include "platform/audio/AudioDevice.h"
#include "platform/input/InputState.h"
#include "platform/render/RenderList.h"

class Backend {
public:
    virtual ~Backend() = default;
    /// Reads the machine's events into `input` (after input.BeginFrame()).
    virtual void PollInput(InputState& input) = 0;
    /// Draws the frame (null backend: nothing).
    virtual void Present(const render::FrameData& frame) = 0;
    virtual AudioDevice& Audio() = 0;
    /// True when frames are really drawn (a window exists).
    virtual bool HasWindow() const { return false; }
    /// True while the window is out of sight (minimised, or hidden after it was shown). The engine
    /// then runs no frame: the game stands still until it is back, as a phone's game does while
    /// its app is in the background.
    virtual bool Paused() const { return false; }
    /// Writes the last presented frame as a PNG. False (with a reason) when there is no window.
    virtual bool Screenshot(const std::string& path, std::string& error) {
        (void)path;
        error = "no window";
        return false;
    }
    /// Vibrates a connected controller; false when there is none.
    virtual bool Rumble(int milliseconds) { (void)milliseconds; return false; }
    /// Blocks until the next frame is due (windowed play at the target frame rate). Never blocks
    /// in headless runs; a browser build drives frames from its animation callback instead.
    virtual void WaitForNextFrame(int targetFrameRate) { (void)targetFrameRate; }
    /// Starts or stops text entry (IME) for a focused input field.
    virtual void SetTextInput(bool on) { (void)on; }
};

std::unique_ptr<Backend> MakeNullBackend();
