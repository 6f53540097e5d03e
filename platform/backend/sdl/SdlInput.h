#pragma once
// Turns SDL events into InputState: mouse and touch as one primary pointer, keys, text entry,
// game controllers (hot-plugged) and the window's state.
#include <SDL2/SDL.h>
#include <map>
#include "platform/input/InputState.h"

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Scale from window coordinates to drawable pixels (high-DPI screens have more pixels than points).
    void SetPixelScale(glm::vec2 scale) { pixelScale_ = scale; }
    /// Drawable size, for touch positions (SDL gives them as 0..1 of the window).
    void SetDrawableSize(glm::vec2 size) { drawable_ = size; }
    /// Applies one event. Returns false for events the input doesn't use.
    bool Handle(const SDL_Event& e, InputState& input);
    /// After the events of a frame: reads the stick of the active controller.
    void FinishFrame(InputState& input);
    /// The controller used last, or nullptr.
    SDL_GameController* ActiveController() const;
    /// Releases everything held (the window lost focus).
    void ReleaseAll(InputState& input);

    static constexpr float kStickDeadZone = 0.2f;

private:
    enum class Primary { None, Mouse, Finger };
    void PointerTo(InputState& input, glm::vec2 p);

    Primary primary_ = Primary::None;
    SDL_FingerID primaryFinger_ = 0;
    glm::vec2 pixelScale_{1.0f};
    glm::vec2 drawable_{1.0f};
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    SDL_JoystickID active_ = -1;
};

/// The game's key for an SDL scancode (KeyCode::None for keys the game doesn't use).
KeyCode KeyFromScancode(SDL_Scancode code);
/// Radial dead zone: inside `deadZone` gives 0, outside rescales to 0..1 keeping the direction.
glm::vec2 ApplyDeadZone(glm::vec2 stick, float deadZone);
