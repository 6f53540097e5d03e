#pragma once
// The back panel, in either scene: return to the start screen, or close it. The Esc key (and the
// Android or browser back key, which arrives as Esc) opens it and closes it again; EscKey, on the
// persistent "ManagerClass", listens for it.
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

/// Opens the back panel ("UI/EscPanel") on Esc, over everything of the scene ("Canvas_Overlay",
/// or "Canvas" where there is none), and closes it on the next Esc. An Esc that ends typing in a
/// text field only ends the typing.
class EscKey : public Behaviour {
public:
    COMPONENT(EscKey)
    /// Opens the panel, or closes the one that is open.
    static void Toggle();

protected:
    void Update() override;
    void LateUpdate() override;

private:
    bool typing_ = false;  ///< a text field had the keyboard at the end of the last frame
};
