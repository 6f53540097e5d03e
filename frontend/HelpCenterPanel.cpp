/*
 * Turns the help pages by writing the animator integer "Help", which HelpPages polls every frame,
 * so the buttons never touch the pages themselves.
 */
#include "frontend/HelpCenterPanel.h"

#include "frontend/StartUI.h"
#include "platform/bridge/HostBridge.h"
#include "services/AudioManager.h"

namespace {
AudioManager* Audio() { return AudioManager::_instance.get(); }

// The page number is written separately from "Help", so each caller must pass a matching pair.
void Turn(HelpCenterPanel& p, int help, const char* number) {
    if (Audio()) Audio()->ButtonAudio_Play();
    if (p.helpAtr) p.helpAtr->SetInteger("Help", help);
    if (p.yeNum_Text) p.yeNum_Text->text = number;
}
}  // namespace

void HelpCenterPanel::OnRightButton() { Turn(*this, 1, "2"); }

void HelpCenterPanel::OnLeftButton() { Turn(*this, 2, "1"); }

// "Help" keeps its value on closing.
void HelpCenterPanel::OnCloseButton() {
    if (StartUI::_instance) StartUI::_instance->ShowEffects();
    if (Audio()) Audio()->ButtonAudio_Play();
    gameObject->SetActive(false);
    HostBridge::Notice("HelpCenterPanelOnCloseButton");
}

void HelpPages::Update() {
    // A missing animator counts as page one, like any value other than 1.
    const int shown = helpAtr && helpAtr->GetInteger("Help") == 1 ? 1 : 0;
    for (int i = 0; i < transform->childCount(); ++i) {
        GameObject* page = transform->GetChild(i)->gameObject;
        if (page->activeSelf() != (i == shown)) page->SetActive(i == shown);
    }
}
