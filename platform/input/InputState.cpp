/*
 * Translates key names to key codes and clears the input that lasts a single frame. Engine::Frame
 * calls BeginFrame as its last step, after the hooks and behaviours have read the edges, so an
 * edge set between two frames is still there for the next one. Held keys, the pointer position and
 * the stick stay as they are.
 */
#include "platform/input/InputState.h"

#include <cctype>

KeyCode KeyFromName(std::string_view name) {
    struct Entry {
        const char* name;
        KeyCode key;
    };
    static constexpr Entry kNames[] = {
        {"W", KeyCode::W},           {"A", KeyCode::A},           {"S", KeyCode::S},
        {"D", KeyCode::D},           {"Up", KeyCode::Up},         {"Down", KeyCode::Down},
        {"Left", KeyCode::Left},     {"Right", KeyCode::Right},   {"Space", KeyCode::Space},
        {"Return", KeyCode::Return}, {"Keypad Enter", KeyCode::Return}, {"Escape", KeyCode::Escape},
        {"AC Back", KeyCode::Escape}, {"Backspace", KeyCode::Backspace}, {"Delete", KeyCode::Delete},
        {"Tab", KeyCode::Tab},       {"Home", KeyCode::Home},     {"End", KeyCode::End},
        {"F1", KeyCode::F1},         {"F2", KeyCode::F2},         {"F3", KeyCode::F3},
        {"F4", KeyCode::F4},         {"F5", KeyCode::F5},         {"F6", KeyCode::F6},
        {"F7", KeyCode::F7},         {"F8", KeyCode::F8},         {"F9", KeyCode::F9},
        {"F10", KeyCode::F10},       {"F11", KeyCode::F11},       {"F12", KeyCode::F12},
    };
    // The sizes are compared first because the loop indexes both strings by the length of a;
    // tolower needs the unsigned cast for bytes above 0x7F.
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    for (const Entry& e : kNames)
        if (same(name, e.name)) return e.key;
    return KeyCode::None;
}

void InputState::BeginFrame() {
    pointerDown = false;
    // Has to run before pointerUp is cleared: the mark lasts through the frame of the release, so
    // the whole press belongs to the UI.
    if (pointerUp) pointerOnUI = false;
    pointerUp = false;
    pointerDelta = glm::vec2(0.0f);
    keyDown.fill(false);
    keyUp.fill(false);
    textInput.clear();
    gamepadA = false;
    for (auto it = touches.begin(); it != touches.end();) {
        // An ended touch has been seen for one frame and goes now; erase already returns the next
        // element.
        if (it->ended) {
            it = touches.erase(it);
        } else {
            it->began = false;
            ++it;
        }
    }
}
