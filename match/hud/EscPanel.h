#pragma once
// A small back panel that can sit in either scene: return to the start screen, or close itself.
#include "platform/core/GameObject.h"

class EscPanel : public Behaviour {
public:
    /// In a match: the HUD's return to the start screen. On the start screen: reload it at once,
    /// unless a loading panel is already up.
    void OnReturnButton();
    /// Removes the panel.
    void OnCloseButton();

    COMPONENT(EscPanel)
    CALLS(OnReturnButton, OnCloseButton)
};
