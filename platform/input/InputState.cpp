#include "platform/input/InputState.h"

void InputState::BeginFrame() {
    pointerDown = false;
    if (pointerUp) pointerOnUI = false;
    pointerUp = false;
    pointerDelta = glm::vec2(0.0f);
    keyDown.fill(false);
    keyUp.fill(false);
    textInput.clear();
    gamepadA = false;
    for (auto it = touches.begin(); it != touches.end();) {
        if (it->ended) {
            it = touches.erase(it);
        } else {
            it->began = false;
            ++it;
        }
    }
}
