#pragma once
// Raw input of one frame, filled by the backend (or by the driver) before the frame runs.
#include <array>
#include <string>
#include <string_view>
#include <vector>
#include <glm/glm.hpp>

/// Keys the game and the runtime know about.
enum class KeyCode : int {
    None = 0,
    W, A, S, D, Up, Down, Left, Right,
    Space, Return, Escape, Backspace, Delete, Tab, Home, End, F11,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F12,
    Count
};

/// The key of an SDL key name ("Escape", "F3", "Return", "AC Back" for the Android and browser
/// back key, which the game treats as Escape), or KeyCode::None. Case-insensitive.
KeyCode KeyFromName(std::string_view sdlName);

struct TouchPoint {
    long long id = 0;
    glm::vec2 position{0.0f}; ///< window pixels, origin top left
    bool began = false;
    bool ended = false;
};

struct InputState {
    // primary pointer (mouse button 0 or the first touch)
    bool pointerDown = false;     ///< went down this frame
    bool pointerHeld = false;     ///< is down now
    bool pointerUp = false;       ///< went up this frame
    glm::vec2 pointerPosition{0}; ///< window pixels, origin top left
    glm::vec2 pointerDelta{0};    ///< movement this frame in window pixels
    std::vector<TouchPoint> touches;

    std::array<bool, static_cast<int>(KeyCode::Count)> keyHeld{};
    std::array<bool, static_cast<int>(KeyCode::Count)> keyDown{};
    std::array<bool, static_cast<int>(KeyCode::Count)> keyUp{};

    std::string textInput;     ///< UTF-8 typed this frame
    std::string textComposition; ///< IME composition in progress (not yet committed)

    glm::vec2 gamepadStick{0.0f}; ///< left stick, -1..1, y up
    bool gamepadA = false;        ///< A went down this frame

    glm::vec2 windowSize{1920.0f, 1080.0f}; ///< drawable size in pixels
    /// Set by the UI event system when the current press began on a UI element: the world (the
    /// joystick) must not take it.
    bool pointerOnUI = false;
    bool quitRequested = false;

    /// Clears the per-frame edges (down/up/delta/text) and keeps what is held.
    void BeginFrame();
};
