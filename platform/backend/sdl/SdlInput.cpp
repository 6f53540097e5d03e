/*
 * Turns SDL events into changes of InputState, one event per Handle call, and samples the active
 * controller's stick in FinishFrame once the frame's events are in. Mouse and touch share one
 * pointer: whichever presses first owns it through primary_ until that button or finger is
 * released or ReleaseAll runs, and other presses leave it alone. Positions are converted to
 * drawable pixels, so the scale and drawable size must be set before events are handled. One-shot
 * flags such as keyDown and pointerUp are only raised here; clearing them is left to the caller.
 */
#include "platform/backend/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>

// Scancodes name physical key positions, so W, A, S and D keep their places on the keyboard
// whatever the layout. Both Enter keys map to Return.
KeyCode KeyFromScancode(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_W: return KeyCode::W;
    case SDL_SCANCODE_A: return KeyCode::A;
    case SDL_SCANCODE_S: return KeyCode::S;
    case SDL_SCANCODE_D: return KeyCode::D;
    case SDL_SCANCODE_UP: return KeyCode::Up;
    case SDL_SCANCODE_DOWN: return KeyCode::Down;
    case SDL_SCANCODE_LEFT: return KeyCode::Left;
    case SDL_SCANCODE_RIGHT: return KeyCode::Right;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape; // Android's back button arrives as AC_BACK
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_F11: return KeyCode::F11;
    case SDL_SCANCODE_F1: return KeyCode::F1;
    case SDL_SCANCODE_F2: return KeyCode::F2;
    case SDL_SCANCODE_F3: return KeyCode::F3;
    case SDL_SCANCODE_F4: return KeyCode::F4;
    case SDL_SCANCODE_F5: return KeyCode::F5;
    case SDL_SCANCODE_F6: return KeyCode::F6;
    case SDL_SCANCODE_F7: return KeyCode::F7;
    case SDL_SCANCODE_F8: return KeyCode::F8;
    case SDL_SCANCODE_F9: return KeyCode::F9;
    case SDL_SCANCODE_F10: return KeyCode::F10;
    case SDL_SCANCODE_F12: return KeyCode::F12;
    default: return KeyCode::None;
    }
}

// Rescales the stick along its own direction, so only its length changes. With a dead zone of 0.2,
// (0.6, 0) has length 0.6 and becomes (0.4 / 0.8, 0) = (0.5, 0). deadZone must be at least 0 and
// below 1, which also keeps length above 0 for the division.
glm::vec2 ApplyDeadZone(glm::vec2 stick, float deadZone) {
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (!(length > deadZone)) return glm::vec2(0.0f); // NaN too
    // The cap matters on diagonals: (1, 1) has length 1.41, which would give 1.52; capped, the
    // result is (0.71, 0.71).
    const float scaled = std::min((length - deadZone) / (1.0f - deadZone), 1.0f);
    return stick * (scaled / length);
}

SdlInput::SdlInput() = default;

SdlInput::~SdlInput() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
}

// Falls back to the lowest instance id, which the sorted map keeps first, when active_ names no
// open controller.
SDL_GameController* SdlInput::ActiveController() const {
    if (auto it = controllers_.find(active_); it != controllers_.end()) return it->second;
    return controllers_.empty() ? nullptr : controllers_.begin()->second;
}

// The step is added before the position is overwritten, so several moves sum up: from x 100 to 110
// and then 115 gives a delta of 15.
void SdlInput::PointerTo(InputState& input, glm::vec2 p) {
    input.pointerDelta += p - input.pointerPosition;
    input.pointerPosition = p;
}

void SdlInput::ReleaseAll(InputState& input) {
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
        if (input.keyHeld[k]) input.keyUp[k] = true;
        input.keyHeld[k] = false;
    }
    if (input.pointerHeld) input.pointerUp = true;
    input.pointerHeld = false;
    // With no owner left, the late release of the interrupted mouse button or finger is ignored
    // and raises no second pointerUp.
    primary_ = Primary::None;
    for (TouchPoint& t : input.touches) t.ended = true;
    input.textComposition.clear();
}

bool SdlInput::Handle(const SDL_Event& e, InputState& input) {
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || primary_ == Primary::Finger) return true; // touch counted as touch
        PointerTo(input, glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * pixelScale_);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
        if (primary_ != Primary::None) return true;
        primary_ = Primary::Mouse;
        PointerTo(input, glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixelScale_);
        input.pointerDown = true;
        input.pointerHeld = true;
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
        if (primary_ != Primary::Mouse) return true;
        primary_ = Primary::None;
        PointerTo(input, glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixelScale_);
        input.pointerUp = true;
        input.pointerHeld = false;
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const glm::vec2 p(e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y);
        const long long id = static_cast<long long>(e.tfinger.fingerId);
        // Touches that already ended are skipped, so a finger id used again while its old entry is
        // still listed gets a new entry.
        auto it = std::find_if(input.touches.begin(), input.touches.end(),
                               [&](const TouchPoint& t) { return t.id == id && !t.ended; });
        if (e.type == SDL_FINGERDOWN) {
            if (it == input.touches.end()) input.touches.push_back(TouchPoint{id, p, true, false});
            if (primary_ == Primary::None) {
                primary_ = Primary::Finger;
                primaryFinger_ = e.tfinger.fingerId;
                PointerTo(input, p);
                input.pointerDown = true;
                input.pointerHeld = true;
            }
            return true;
        }
        if (it != input.touches.end()) {
            it->position = p;
            if (e.type == SDL_FINGERUP) it->ended = true;
        }
        // Other fingers never inherit the pointer: once the first one lifts, the next new press
        // takes it.
        if (primary_ == Primary::Finger && primaryFinger_ == e.tfinger.fingerId) {
            PointerTo(input, p);
            if (e.type == SDL_FINGERUP) {
                primary_ = Primary::None;
                input.pointerUp = true;
                input.pointerHeld = false;
            }
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Paste into the text field that has the keyboard: Ctrl+V (Cmd+V) or Shift+Insert.
        const SDL_Keymod mod = static_cast<SDL_Keymod>(e.key.keysym.mod);
        const SDL_Scancode sc = e.key.keysym.scancode;
        // Pasting works only while text input is on and ignores the repeat flag, so holding the
        // keys pastes again.
        if (e.type == SDL_KEYDOWN && SDL_IsTextInputActive() &&
            ((sc == SDL_SCANCODE_V && (mod & (KMOD_CTRL | KMOD_GUI))) || (sc == SDL_SCANCODE_INSERT && (mod & KMOD_SHIFT)))) {
            if (char* clip = SDL_GetClipboardText()) {
                input.textInput += clip;
                SDL_free(clip);
            }
            return true;
        }
        const KeyCode key = KeyFromScancode(e.key.keysym.scancode);
        if (key == KeyCode::None) return true;
        const int k = static_cast<int>(key);
        if (e.type == SDL_KEYDOWN) {
            // Held editing keys repeat, so a held Backspace keeps deleting.
            const bool repeats = key == KeyCode::Backspace || key == KeyCode::Delete || key == KeyCode::Left ||
                                 key == KeyCode::Right;
            if (!e.key.repeat || repeats) input.keyDown[k] = true;
            input.keyHeld[k] = true;
        } else {
            input.keyUp[k] = true;
            input.keyHeld[k] = false;
        }
        return true;
    }
    case SDL_TEXTINPUT:
        input.textInput += e.text.text;
        input.textComposition.clear();
        return true;
    case SDL_TEXTEDITING:
        input.textComposition = e.edit.text;
        return true;
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) return true;
        // An added event carries a device index, while the later controller events carry the
        // instance id, so the map is keyed by the id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (controllers_.count(id)) {
            SDL_GameControllerClose(pad); // already open (SDL announces connected pads at start-up too)
        } else {
            controllers_[id] = pad;
            active_ = id;
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            if (active_ == e.cdevice.which) active_ = controllers_.empty() ? -1 : controllers_.begin()->first;
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        active_ = e.cbutton.which;
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.gamepadA = true;
        return true;
    case SDL_CONTROLLERAXISMOTION:
        // About half of full travel (16000 of 32767), so a drifting or barely touched stick
        // doesn't take over as the active controller.
        if (std::abs(e.caxis.value) > 16000) active_ = e.caxis.which;
        return true;
    case SDL_QUIT:
        input.quitRequested = true;
        return true;
    default: return false;
    }
}

// Reads the stick's current state rather than its events, so active_ must first be settled by the
// frame's events. Without a controller the stick goes to 0, so an unplugged pad doesn't leave its
// last value behind.
void SdlInput::FinishFrame(InputState& input) {
    SDL_GameController* pad = ActiveController();
    if (!pad) {
        input.gamepadStick = glm::vec2(0.0f);
        return;
    }
    // The axis range is -32768 to 32767, so full left gives slightly less than -1; the clamp below
    // trims it.
    const float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    const float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    // SDL's y grows downwards; the game's stick has y up.
    input.gamepadStick = ApplyDeadZone(glm::clamp(glm::vec2(x, -y), -1.0f, 1.0f), kStickDeadZone);
}
